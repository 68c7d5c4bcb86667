#include "videowall/stores/events/alarm_event_root_store.h"

#include "../alarm_event_test_kit.h"
#include "videowall/stores/events/i_alarm_event_error_store.h"
#include "videowall/stores/gui_application.h"

#include <QAbstractItemModelTester>
#include <QPointer>

#include <gtest/gtest.h>

#include <vector>

namespace desktop::videowall {
namespace {

using test::AlarmEventKit;
using test::alarmEvent;

struct Row {
  double id;
  bool error;
  bool operator==(const Row&) const = default;
};

void PrintTo(const Row& row, std::ostream* os) {
  *os << "{" << row.id << (row.error ? ", error}" : ", event}");
}

class AlarmEventRootStoreTest : public ::testing::Test, protected AlarmEventKit {
protected:
  AlarmEventRootStoreTest() { root.setCompanyID(QStringLiteral("company-1")); }
  void TearDown() override { runDeferredDeletes(); }

  std::vector<Row> rows() const {
    std::vector<Row> result;
    QAbstractItemModel* model = const_cast<AlarmEventRootStore&>(root).windows();
    const QHash<int, QByteArray> roles = model->roleNames();
    for (int index = 0; index < model->rowCount(); ++index) {
      const QModelIndex at = model->index(index, 0);
      result.push_back({model->data(at, roles.key("id")).toDouble(), model->data(at, roles.key("error")).toBool()});
    }
    return result;
  }

  QObject* storeOfRow(int index) {
    QAbstractItemModel* model = root.windows();
    return model->data(model->index(index, 0), model->roleNames().key("store")).value<QObject*>();
  }

  AlarmEventRootStore root{context, 5};
  QAbstractItemModelTester tester{root.windows(), QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(AlarmEventRootStoreTest, TheSixthEventClosesTheFirstAndIdsAreNeverReused) {
  for (int i = 0; i < 5; ++i) {
    root.openEvent(alarmEvent());
  }
  QPointer<QObject> first = storeOfRow(0);
  ASSERT_NE(first, nullptr);

  root.openEvent(alarmEvent());
  runDeferredDeletes();

  EXPECT_EQ(rows(), (std::vector<Row>{{1, false}, {2, false}, {3, false}, {4, false}, {5, false}}));
  EXPECT_EQ(first, nullptr);
  // Each row's store is a child of the root store and the event store the factory made.
  EXPECT_EQ(storeOfRow(0)->parent(), &root);
  EXPECT_NE(qobject_cast<IAlarmEventStore*>(storeOfRow(0)), nullptr);
}

TEST_F(AlarmEventRootStoreTest, ErrorWindowsCloseNothingButTheNextEventClosesTheOldestOfEitherKind) {
  for (int i = 0; i < 5; ++i) {
    root.openEvent(alarmEvent());
  }
  root.openInvalidEvent(Alarm::kBrokenLink);
  root.openInvalidEvent(Alarm::kNotLoggedIn);
  EXPECT_EQ(rows().size(), 7u);

  root.openEvent(alarmEvent());

  EXPECT_EQ(rows(), (std::vector<Row>{{3, false}, {4, false}, {5, true}, {6, true}, {7, false}}));
  auto* error = qobject_cast<IAlarmEventErrorStore*>(storeOfRow(2));
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->errorDesc(), QStringLiteral("wrong_broken_video_link"));
}

TEST_F(AlarmEventRootStoreTest, AnEventOfAnotherCompanyOpensError7) {
  root.openEvent(alarmEvent("company-2"));

  EXPECT_EQ(rows(), (std::vector<Row>{{0, true}}));
  auto* error = qobject_cast<IAlarmEventErrorStore*>(storeOfRow(0));
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->errorDesc(), QStringLiteral("wrong_company_context_video_link"));
  EXPECT_TRUE(eventStores.empty());
}

TEST_F(AlarmEventRootStoreTest, WithoutACompanyEveryEventOpensError7) {
  AlarmEventRootStore fresh(context, 5);
  fresh.openEvent(alarmEvent());
  auto* model = fresh.windows();
  ASSERT_EQ(model->rowCount(), 1);
  EXPECT_TRUE(model->data(model->index(0, 0), model->roleNames().key("error")).toBool());
}

TEST_F(AlarmEventRootStoreTest, ANewCompanyClosesEveryWindowTheSameCompanyNothing) {
  root.openEvent(alarmEvent());
  root.openInvalidEvent(Alarm::kBrokenLink);

  root.setCompanyID(QStringLiteral("company-1"));
  EXPECT_EQ(rows().size(), 2u);

  root.setCompanyID(QStringLiteral("company-2"));
  EXPECT_TRUE(rows().empty());
  root.openEvent(alarmEvent("company-2"));
  EXPECT_EQ(rows(), (std::vector<Row>{{2, false}}));
}

TEST_F(AlarmEventRootStoreTest, CloseEventRemovesItsRowAndDeletesItsStoreLaterUnknownIdsDoNothing) {
  root.openEvent(alarmEvent());
  root.openEvent(alarmEvent());
  QPointer<QObject> second = storeOfRow(1);

  root.closeEvent(7);
  EXPECT_EQ(rows().size(), 2u);

  root.closeEvent(1);
  EXPECT_EQ(rows(), (std::vector<Row>{{0, false}}));
  EXPECT_NE(second, nullptr);
  runDeferredDeletes();
  EXPECT_EQ(second, nullptr);
}

TEST_F(AlarmEventRootStoreTest, CloseAllEmptiesTheModel) {
  root.openEvent(alarmEvent());
  root.openInvalidEvent(Alarm::kNotLoggedIn);

  root.closeAll();

  EXPECT_TRUE(rows().empty());
}

TEST_F(AlarmEventRootStoreTest, WithoutALimitNothingIsClosed) {
  AlarmEventRootStore unlimited(context, -1);
  unlimited.setCompanyID(QStringLiteral("company-1"));
  for (int i = 0; i < 8; ++i) {
    unlimited.openEvent(alarmEvent());
  }
  EXPECT_EQ(unlimited.windows()->rowCount(), 8);
}

}  // namespace
}  // namespace desktop::videowall
