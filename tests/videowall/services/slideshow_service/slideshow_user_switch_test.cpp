#include "videowall/services/slideshow_service/slideshow_service_impl.h"

#include "videowall/services/desktop_ipc_service/desktop_ipc_service.h"
#include "videowall/services/settings_service/settings_service_impl.h"
#include "videowall/services/space_service/space_service.h"
#include "videowall/services/tabs_service/tabs_service_impl.h"
#include "videowall/support/settings_saved_at_once.h"

#include "orvo/desktop/videowall/v1/settings/settings.pb.h"

#include <main_thread_test.h>
#include <rpc_client/grpc_status_exception.h>

#include <QTemporaryDir>
#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <boost/property_tree/ptree.hpp>

#include <memory>
#include <string>
#include <vector>

// The settings, tabs and slideshow services of the program over one settings database, a window's
// reader of the slideshow list connected, the user switching between companies.
namespace desktop::videowall {
namespace {

using orvo::desktop::videowall::v1::settings::PersistedSettings;
using orvo::desktop::videowall::v1::types::SessionContext;
using orvo::desktop::videowall::v1::types::Tab;
using StoredSlideshow = orvo::desktop::videowall::v1::types::Slideshow;

// An older desktop application: it cannot hand over tabs at all.
class TabsRefusingDesktop : public DesktopIpcService {
public:
  using DesktopIpcService::DesktopIpcService;
  bool isConnected() const override { return true; }
  void setHostname(const std::string&) override {}
  void openVideoEdgeSettings(std::string, std::string, std::string) override {}
  boost::asio::awaitable<void> openSpace(std::string) override { co_return; }
  boost::asio::awaitable<orvo::desktop::videowall::v1::ipc::FetchTabsResponse> fetchTabs() override {
    ++calls;
    throw orvo::desktop::GrpcStatusException(grpc::Status(grpc::StatusCode::UNIMPLEMENTED, "unknown method"));
    co_return orvo::desktop::videowall::v1::ipc::FetchTabsResponse{};
  }
  int calls = 0;
};

class SpacesNeverAsked : public SpaceService {
public:
  using SpaceService::SpaceService;
  std::shared_ptr<SpaceSubscription> subscribe(const QString&) override { return nullptr; }
};

constexpr const char* kSwitchUser = "u1";

SessionContext switchCompany(const std::string& companyId) {
  SessionContext context;
  context.set_user_id(kSwitchUser);
  context.mutable_company_context()->set_company_id(companyId);
  return context;
}

// Company A and B each with their layouts and slideshows of layouts and channels; company C with
// slideshows of layouts that its tabs do not hold yet (they are still the desktop application's).
PersistedSettings switchSeed() {
  PersistedSettings seed;
  const auto addTabs = [&](const std::string& company, const std::vector<std::string>& ids) {
    auto* entry = seed.mutable_tabs()->add_user_tabs();
    entry->set_user_id(kSwitchUser);
    entry->set_company_id(company);
    for (const std::string& id : ids) {
      Tab* tab = entry->add_tabs();
      tab->set_id(id);
      tab->set_name("Layout " + id);
    }
  };
  addTabs("A", {"a1", "a2"});
  addTabs("B", {"b1"});
  const auto addSlideshows = [&](const std::string& company,
                                 const std::vector<std::pair<std::string, std::vector<std::string>>>& shows) {
    auto* entry = seed.mutable_slideshows()->add_user_slideshows();
    entry->set_user_id(kSwitchUser);
    entry->set_company_id(company);
    entry->set_interval_seconds(10);
    for (const auto& [id, slides] : shows) {
      StoredSlideshow* show = entry->add_slideshows();
      show->set_id(id);
      show->set_name("Show " + id);
      for (const std::string& slide : slides) {
        if (slide.starts_with("cam")) {
          auto* channel = show->add_layouts()->mutable_channel();
          channel->set_video_edge_id("e-" + company);
          channel->set_channel_id(slide);
          channel->set_space_id("s-" + company);
        } else {
          show->add_layouts()->set_tab_id(slide);
        }
      }
    }
  };
  addSlideshows("A", {{"A-mixed", {"a1", "cam1", "a2"}}, {"A-layout", {"a2"}}});
  addSlideshows("B", {{"B-mixed", {"b1", "cam2"}}, {"B-layout", {"b1"}}});
  addSlideshows("C", {{"C-layout", {"c1"}}, {"C-mixed", {"c1", "cam3", "c2"}}});
  return seed;
}

// The slideshows and slides a list shows, as "id:slide,slide".
std::vector<std::string> switchListed(const std::vector<SlideshowService::Slideshow>& list) {
  std::vector<std::string> result;
  for (const auto& show : list) {
    std::string line = show.id.toStdString() + ":";
    for (const SlideshowTab& slide : show.tabs) {
      line += slide.tab.id() + ",";
    }
    result.push_back(line);
  }
  return result;
}

class SlideshowUserSwitchTest : public MainThreadTest {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    auto seeding = openSettings();
    *seeding->persistedSettings() = switchSeed();
    seeding->save();
  }

  std::unique_ptr<SettingsServiceImpl> openSettings() {
    return test::settingsSavedAtOnce(test::openSettingsDatabase(folder.filePath("videowall_settings.db3").toStdString()));
  }

  // A start of the program: the services in the roster's order, and a window listing the slideshows
  // whenever they may have changed, as the slideshow store does.
  void start() {
    listed.clear();
    settings = openSettings();
    tabs = std::make_unique<TabsServiceImpl>(settings.get(), &desktop, &spaces, nullptr);
    slideshows = std::make_unique<SlideshowServiceImpl>(nullptr, settings.get(), tabs.get(), nullptr);
    QObject::connect(slideshows.get(), &SlideshowService::slideshowsUpdated, slideshows.get(),
                     [this] { listed = switchListed(slideshows->getSlideshows()); });
  }

  // As the roster connects the cloud service's context signal: the tabs service first.
  void select(const std::string& company) {
    const SessionContext context = switchCompany(company);
    tabs->setContext(context);
    slideshows->setContext(context);
    ASSERT_TRUE(waitFor([&] { return tabs->isReady(); }));
  }

  // The program's end, then what the settings database holds.
  PersistedSettings stopAndReadBack() {
    settings->shutdown();
    slideshows.reset();
    tabs.reset();
    settings.reset();
    return *openSettings()->persistedSettings();
  }

  QTemporaryDir folder;
  TabsRefusingDesktop desktop{nullptr};
  SpacesNeverAsked spaces{nullptr};
  std::unique_ptr<SettingsServiceImpl> settings;
  std::unique_ptr<TabsServiceImpl> tabs;
  std::unique_ptr<SlideshowServiceImpl> slideshows;
  std::vector<std::string> listed;
};

TEST_F(SlideshowUserSwitchTest, SwitchingCompanyKeepsEverySlideshowOfEach) {
  struct Case {
    const char* name;
    std::vector<std::string> companies;
  };
  const std::vector<Case> cases{
      {"A, B, A", {"A", "B", "A"}},
      {"A, B, A, B, A", {"A", "B", "A", "B", "A"}},
      {"through a company whose tabs the desktop cannot hand over", {"A", "C", "A"}},
  };
  const PersistedSettings seed = switchSeed();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    start();
    for (const std::string& company : c.companies) {
      select(company);
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"A-mixed:a1,e-Acam1s-A,a2,", "A-layout:a2,"}));
    EXPECT_EQ(settings->persistedSettings()->slideshows().DebugString(), seed.slideshows().DebugString());
    const PersistedSettings stored = stopAndReadBack();
    EXPECT_EQ(stored.slideshows().DebugString(), seed.slideshows().DebugString());
  }
  EXPECT_EQ(desktop.calls, 1);
}

TEST_F(SlideshowUserSwitchTest, ALayoutTheUserRemovesLeavesTheSlideshowsOfItsOwnCompanyAlone) {
  start();
  select("A");
  tabs->removeTab("a2");
  EXPECT_EQ(listed, (std::vector<std::string>{"A-mixed:a1,e-Acam1s-A,"}));
  select("B");
  EXPECT_EQ(listed, (std::vector<std::string>{"B-mixed:b1,e-Bcam2s-B,", "B-layout:b1,"}));

  PersistedSettings expected = switchSeed();
  auto* companyA = expected.mutable_slideshows()->mutable_user_slideshows(0);
  companyA->mutable_slideshows(0)->mutable_layouts()->DeleteSubrange(2, 1);
  companyA->mutable_slideshows()->DeleteSubrange(1, 1);
  const PersistedSettings stored = stopAndReadBack();
  EXPECT_EQ(stored.slideshows().DebugString(), expected.slideshows().DebugString());
}

// A slideshow edited while some of its layouts are not in the user's list (still the desktop
// application's) keeps them where they were: the user never saw them, so the edit did not remove them.
TEST_F(SlideshowUserSwitchTest, EditingASlideshowKeepsTheSlidesItCouldNotShow) {
  struct Case {
    const char* name;
    // The listed slides as the user saves them, by index into those listed.
    std::vector<int> saved;
    // The stored slides afterwards, as ids.
    std::vector<std::string> stored;
  };
  const std::vector<Case> cases{
      {"renamed", {0}, {"c1", "cam3", "c2"}},
      {"its one shown slide twice", {0, 0}, {"c1", "cam3", "c2", "cam3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    start();
    select("C");
    ASSERT_EQ(listed, std::vector<std::string>{"C-mixed:e-Ccam3s-C,"});
    const SlideshowService::Slideshow shown = slideshows->getSlideshows().front();
    SlideshowService::Slideshow edited{shown.id, QStringLiteral("Renamed"), {}};
    for (const int index : c.saved) {
      edited.tabs.append(shown.tabs.at(index));
    }
    EXPECT_EQ(slideshows->saveSlideshow(edited), shown.id);
    const PersistedSettings stored = stopAndReadBack();
    const auto& companyC = stored.slideshows().user_slideshows(2);
    ASSERT_EQ(companyC.company_id(), "C");
    ASSERT_EQ(companyC.slideshows_size(), 2);
    const StoredSlideshow& show = companyC.slideshows(1);
    EXPECT_EQ(show.name(), "Renamed");
    std::vector<std::string> slides;
    for (const auto& layout : show.layouts()) {
      slides.push_back(layout.has_tab_id() ? layout.tab_id() : layout.channel().channel_id());
    }
    EXPECT_EQ(slides, c.stored);
  }
}

}  // namespace
}  // namespace desktop::videowall
