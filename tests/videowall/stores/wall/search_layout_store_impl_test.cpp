/*
 * Checks a store that offers a user's saved tabs as a list model narrowed by a text filter. The
 * tests feed tabs through a test tabs service, set the filter, and read the model back as a list
 * of names in row order. They then change the service while a filter is active and expect the same
 * model to follow row by row, without a reset. Since the store reads from the service, the service
 * is created first and outlives it.
 */
#include "../saved_tabs.h"
#include "window_stores_fixture.h"

#include "videowall/stores/wall/search_layout_store_impl.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>

#include <memory>

namespace desktop::videowall {
namespace {

using test::column;
using test::savedTab;

class SearchLayoutStoreImplTest : public test::WindowStoresTest {
protected:
  void open() {
    store = std::make_unique<SearchLayoutStoreImpl>(tabs.service, &root);
    // In Fatal mode the tester aborts as soon as the model breaks the item model contract, for
    // example with wrong row signals, so each test checks this as well as its own expectations.
    tester = std::make_unique<QAbstractItemModelTester>(store->getTabs(),
                                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
  }

  QStringList names() { return column(store->getTabs(), "name"); }

  test::StoreTreeRoot root{context};
  test::SavedTabs tabs;
  // Members are destroyed in reverse order: first the tester, then the store whose model it
  // watches, then the service and the root that the store was given. Keep this order of
  // declaration.
  std::unique_ptr<SearchLayoutStoreImpl> store;
  std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(SearchLayoutStoreImplTest, FiltersNamesByCaseInsensitiveSubstring) {
  tabs.signIn({savedTab("{1}", "FRONT DOOR"), savedTab("{2}", "Back yard"), savedTab("{3}", "D o o r"),
               savedTab("{4}", "Doorbell")});
  open();
  EXPECT_EQ(names(), (QStringList{"FRONT DOOR", "Back yard", "D o o r", "Doorbell"}));
  EXPECT_EQ(column(store->getTabs(), "id"), (QStringList{"{1}", "{2}", "{3}", "{4}"}));

  struct Case {
    QString filter;
    QStringList expected;
  };
  const Case cases[] = {
      // A lower-case filter inside an upper-case name; blanks between letters do not match.
      {"door", {"FRONT DOOR", "Doorbell"}},
      {"YARD", {"Back yard"}},
      {"o o", {"D o o r"}},
      {"nothing", {}},
      // Back to empty: every tab, in the service's order.
      {"", {"FRONT DOOR", "Back yard", "D o o r", "Doorbell"}},
  };
  // The filters run one after another on a single store, so each starts from the rows its
  // predecessor left: "YARD" has to bring back a row that "door" had hidden.
  for (const Case& c : cases) {
    store->setFilter(c.filter);
    EXPECT_EQ(store->getFilter(), c.filter);
    EXPECT_EQ(names(), c.expected) << c.filter.toStdString();
  }
}

TEST_F(SearchLayoutStoreImplTest, TheSameFilterTwiceEmitsOnce) {
  tabs.signIn({savedTab("{1}", "Office")});
  open();
  QSignalSpy changed(store.get(), &SearchLayoutStore::filterChanged);
  store->setFilter("off");
  store->setFilter("off");
  EXPECT_EQ(changed.count(), 1);
}

TEST_F(SearchLayoutStoreImplTest, FollowsTheTabsServiceInPlace) {
  tabs.signIn({savedTab("{1}", "Office"), savedTab("{2}", "Hall"), savedTab("{3}", "Back office")});
  open();
  store->setFilter("office");
  ASSERT_EQ(names(), (QStringList{"Office", "Back office"}));
  // The spy starts after the filter is set, so it counts only resets caused by the service changes
  // below.
  QSignalSpy resets(store->getTabs(), &QAbstractItemModel::modelReset);
  const QPersistentModelIndex office(store->getTabs()->index(0));

  tabs.service.addTab(savedTab("{4}", "Office 2"));
  EXPECT_EQ(names(), (QStringList{"Office", "Back office", "Office 2"}));
  tabs.service.addTab(savedTab("{5}", "Garage"));
  EXPECT_EQ(names(), (QStringList{"Office", "Back office", "Office 2"}));

  auto renamed = savedTab("{3}", "Back room");
  tabs.service.changeTab(renamed);
  EXPECT_EQ(names(), (QStringList{"Office", "Office 2"}));
  // Matching again, {3} returns between "Office" and "Office 2", its place in the service's order,
  // not at the end.
  renamed.set_name("Back OFFICE");
  tabs.service.changeTab(renamed);
  EXPECT_EQ(names(), (QStringList{"Office", "Back OFFICE", "Office 2"}));

  tabs.service.removeTab("{1}");
  EXPECT_EQ(names(), (QStringList{"Back OFFICE", "Office 2"}));
  EXPECT_FALSE(office.isValid());

  // Row 1 is "Office 2". "Lobby" does not match the filter, so adding it must not move this index.
  const QPersistentModelIndex second(store->getTabs()->index(1));
  tabs.service.addTab(savedTab("{6}", "Lobby"));
  EXPECT_EQ(second.row(), 1);
  EXPECT_EQ(resets.count(), 0);
}

TEST_F(SearchLayoutStoreImplTest, ATabsServiceWithoutTabsGivesAnEmptyList) {
  // The store is opened before sign-in here, so the tabs have to reach a model that already exists
  // and is empty.
  open();
  EXPECT_EQ(store->getTabs()->rowCount(), 0);
  // Roles exist before the first row, for views that attach early.
  const auto roles = store->getTabs()->roleNames();
  EXPECT_TRUE(roles.values().contains("name"));
  EXPECT_TRUE(roles.values().contains("id"));
  tabs.signIn({savedTab("{1}", "Office")});
  EXPECT_EQ(names(), (QStringList{"Office"}));
}

}  // namespace
}  // namespace desktop::videowall
