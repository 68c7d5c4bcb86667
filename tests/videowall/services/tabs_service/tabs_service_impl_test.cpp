#include "videowall/services/tabs_service/tabs_service_impl.h"

#include "videowall/model/user_settings_entries.h"

#include "videowall/services/desktop_ipc_service/desktop_ipc_service.h"
#include "videowall/services/settings_service/settings_service_impl.h"
#include "videowall/services/space_service/space_service.h"
#include "videowall/support/qt_message_capture.h"
#include "videowall/support/settings_saved_at_once.h"

#include "orvo/desktop/videowall/v1/settings/settings.pb.h"

#include <main_thread_test.h>
#include <qt_asio/sleep.h>
#include <rpc_client/grpc_status_exception.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <set>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace desktop::videowall {
namespace {

using orvo::desktop::videowall::v1::ipc::FetchTabsResponse;
using orvo::desktop::videowall::v1::types::SessionContext;
using orvo::desktop::videowall::v1::types::Tab;
using test::QtMessageCapture;
using CloudSpace = systems::orvo::api::desktop::v2::common::space::Space;

// The desktop application's answers, one per call, in order; a missing answer is a failed call.
class ScriptedDesktopIpc : public DesktopIpcService {
public:
  using DesktopIpcService::DesktopIpcService;
  bool isConnected() const override { return true; }
  void setHostname(const std::string&) override {}
  void openVideoEdgeSettings(std::string, std::string, std::string) override {}
  boost::asio::awaitable<void> openSpace(std::string) override { co_return; }
  boost::asio::awaitable<FetchTabsResponse> fetchTabs() override {
    ++calls;
    callTimes.push_back(std::chrono::steady_clock::now());
    co_await QtAsio::sleep(std::chrono::milliseconds(delayMs));
    if (!statuses.empty()) {
      const grpc::StatusCode code = statuses.front();
      statuses.pop_front();
      throw orvo::desktop::GrpcStatusException(grpc::Status(code, "scripted status"));
    }
    if (answers.empty()) {
      throw std::runtime_error("desktop application unreachable");
    }
    FetchTabsResponse response = answers.front();
    answers.pop_front();
    co_return response;
  }
  std::deque<FetchTabsResponse> answers;
  // Statuses the desktop application ends its next calls with, before any answer.
  std::deque<grpc::StatusCode> statuses;
  std::vector<std::chrono::steady_clock::time_point> callTimes;
  int calls = 0;
  int delayMs = 5;
};

class ScriptedSpace : public SpaceSubscription {
public:
  CloudSpace getSpace() override { return space; }
  QString getRoomName(const QString&) const override { return {}; }
  bool isLoading() override { return loading; }
  void deliver(const CloudSpace& value) {
    space = value;
    loading = false;
    Q_EMIT updated();
  }
  CloudSpace space;
  bool loading = true;
};

// Spaces by id; a subscription is loading until the test delivers it (or deliverAt says so).
class ScriptedSpaces : public SpaceService {
public:
  using SpaceService::SpaceService;
  std::shared_ptr<SpaceSubscription> subscribe(const QString& spaceId) override {
    subscribed.push_back(spaceId.toStdString());
    auto subscription = std::make_shared<ScriptedSpace>();
    const auto found = spaces.find(spaceId.toStdString());
    if (failures[spaceId.toStdString()] > 0) {
      // This time the space does not load: its stream fails, or stays silent.
      --failures[spaceId.toStdString()];
      if (!silent) {
        QTimer::singleShot(5, subscription.get(),
                           [raw = subscription.get()] { Q_EMIT raw->errorOccurred(Server::Error{}); });
      }
    } else if (found != spaces.end()) {
      // Arrives from the cloud a little later, as a real subscription's first message.
      QTimer::singleShot(5, subscription.get(), [raw = subscription.get(), space = found->second] {
        raw->deliver(space);
      });
    }
    live.push_back(subscription);
    return subscription;
  }
  std::map<std::string, CloudSpace> spaces;
  // Subscriptions of that space that fail before one loads.
  std::map<std::string, int> failures;
  bool silent = false;
  std::vector<std::string> subscribed;
  std::vector<std::shared_ptr<ScriptedSpace>> live;
};

CloudSpace spaceWithProfile(const std::string& name) {
  CloudSpace space;
  space.mutable_profile()->set_name(name);
  return space;
}

Tab tab(const std::string& id, const std::string& name = {}, const std::string& spaceId = {}) {
  Tab result;
  result.set_id(id);
  result.set_name(name.empty() ? id : name);
  if (!spaceId.empty()) {
    auto* cell = result.add_cells();
    cell->set_space_id(spaceId);
    cell->set_channel_guid("c-" + id);
  }
  return result;
}

SessionContext userContext(const std::string& userId) {
  SessionContext context;
  context.set_user_id(userId);
  context.mutable_user_context();
  return context;
}

SessionContext companyContext(const std::string& userId, const std::string& companyId) {
  SessionContext context;
  context.set_user_id(userId);
  context.mutable_company_context()->set_company_id(companyId);
  return context;
}

std::vector<std::string> names(const QList<Tab>& tabs) {
  std::vector<std::string> result;
  for (const Tab& t : tabs) {
    result.push_back(t.name());
  }
  return result;
}

std::vector<std::string> ids(const QList<Tab>& tabs) {
  std::vector<std::string> result;
  for (const Tab& t : tabs) {
    result.push_back(t.id());
  }
  return result;
}

class TabsServiceImplTest : public MainThreadTest {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    settings = startSettings();
  }

  std::unique_ptr<SettingsServiceImpl> startSettings() {
    return test::settingsSavedAtOnce(test::openSettingsDatabase(folder.filePath("videowall_settings.db3").toStdString()));
  }

  std::unique_ptr<TabsServiceImpl> startTabs() {
    return std::make_unique<TabsServiceImpl>(settings.get(), &ipc, &spaces, nullptr);
  }

  // A service whose user already has [a, b, c] stored.
  std::unique_ptr<TabsServiceImpl> readyWithThreeTabs() {
    auto* entry = settings->persistedSettings()->mutable_tabs()->add_user_tabs();
    entry->set_user_id("u1");
    for (const char* id : {"a", "b", "c"}) {
      *entry->add_tabs() = tab(id);
    }
    auto service = startTabs();
    service->setContext(userContext("u1"));
    return service;
  }

  QTemporaryDir folder;
  std::unique_ptr<SettingsServiceImpl> settings;
  ScriptedDesktopIpc ipc{nullptr};
  ScriptedSpaces spaces{nullptr};
};

TEST_F(TabsServiceImplTest, FirstSessionImportsTheDesktopTabsNamedAfterTheirSpaces) {
  FetchTabsResponse response;
  *response.add_tabs() = tab("t1", "Entrance", "A");
  *response.add_tabs() = tab("t2", "Hall", "A");
  *response.add_tabs() = tab("t3", "Yard", "B");
  *response.add_tabs() = tab("t4", "No cells");
  ipc.answers.push_back(response);
  spaces.spaces["A"] = spaceWithProfile("Office");
  spaces.spaces["B"] = spaceWithProfile("");

  auto service = startTabs();
  QSignalSpy updated(service.get(), &TabsService::tabsUpdated);
  service->setContext(userContext("u1"));
  EXPECT_FALSE(service->isReady());
  EXPECT_EQ(updated.count(), 1);
  ASSERT_TRUE(waitFor([&] { return service->isReady(); }));

  EXPECT_EQ(updated.count(), 2);
  EXPECT_EQ(names(service->getTabs()),
            (std::vector<std::string>{"Entrance (Office)", "Hall (Office)", "Yard ()"}));
  EXPECT_EQ(service->getTabs()[0].cells(0).channel_guid(), "c-t1");
  // One subscription per run of tabs of the same space.
  EXPECT_EQ(spaces.subscribed, (std::vector<std::string>{"A", "B"}));

  // Stored: a restarted program finds the list without asking the desktop application again.
  service.reset();
  settings.reset();
  settings = startSettings();
  auto restarted = startTabs();
  restarted->setContext(userContext("u1"));
  EXPECT_TRUE(restarted->isReady());
  EXPECT_EQ(restarted->getTabs().size(), 3);
  EXPECT_EQ(ipc.calls, 1);
}

TEST_F(TabsServiceImplTest, ATabWhoseSpaceHasNoProfileKeepsItsOwnName) {
  FetchTabsResponse response;
  *response.add_tabs() = tab("t1", "Lost", "A");
  *response.add_tabs() = tab("t2", "Kept", "B");
  ipc.answers.push_back(response);
  spaces.spaces["A"] = CloudSpace{};
  spaces.spaces["B"] = spaceWithProfile("Home");

  auto service = startTabs();
  QtMessageCapture capture;
  service->setContext(userContext("u1"));
  ASSERT_TRUE(waitFor([&] { return service->isReady(); }));
  EXPECT_EQ(names(service->getTabs()), (std::vector<std::string>{"Lost", "Kept (Home)"}));
  EXPECT_TRUE(std::any_of(capture.messages().begin(), capture.messages().end(), [](const auto& m) {
    return m.category == "tab_service" && m.text.contains("has no profile in space");
  }));
}

TEST_F(TabsServiceImplTest, ASpaceThatDoesNotLoadIsAskedForAgain) {
  for (const bool silent : {false, true}) {
    SCOPED_TRACE(silent ? "no answer within the limit" : "the space's stream fails");
    FetchTabsResponse response;
    *response.add_tabs() = tab("t1", "Door", "A");
    ipc.answers = {response, response};
    ipc.calls = 0;
    spaces.spaces["A"] = spaceWithProfile("Shop");
    spaces.failures["A"] = 1;
    spaces.silent = silent;
    spaces.subscribed.clear();

    auto service = std::make_unique<TabsServiceImpl>(settings.get(), &ipc, &spaces, nullptr,
                                                     std::chrono::milliseconds(200));
    service->setContext(userContext(silent ? "u2" : "u3"));
    ASSERT_TRUE(waitFor([&] { return service->isReady(); }));
    EXPECT_EQ(names(service->getTabs()), (std::vector<std::string>{"Door (Shop)"}));
    EXPECT_EQ(spaces.subscribed, (std::vector<std::string>{"A", "A"}));
  }
}

TEST_F(TabsServiceImplTest, TabsOfASpaceThatNeverLoadsKeepTheirOwnNamesAfterTheLastAttempt) {
  for (const bool silent : {false, true}) {
    SCOPED_TRACE(silent ? "no answer within the limit" : "the space's stream fails");
    FetchTabsResponse response;
    *response.add_tabs() = tab("t1", "Door", "never");
    *response.add_tabs() = tab("t2", "Gate", "never");
    *response.add_tabs() = tab("t3", "Yard", "A");
    ipc.answers.assign(TabsServiceImpl::kSpaceLoadAttempts + 2, response);
    spaces.spaces["A"] = spaceWithProfile("Shop");
    spaces.failures["never"] = 1000;
    spaces.silent = silent;
    spaces.subscribed.clear();

    const std::string user = silent ? "u2" : "u3";
    auto service = std::make_unique<TabsServiceImpl>(settings.get(), &ipc, &spaces, nullptr,
                                                     std::chrono::milliseconds(200));
    service->setContext(userContext(user));
    ASSERT_TRUE(QTest::qWaitFor([&] { return service->isReady(); }, std::chrono::seconds(60)));
    EXPECT_EQ(names(service->getTabs()), (std::vector<std::string>{"Door", "Gate", "Yard (Shop)"}));
    EXPECT_EQ(std::count(spaces.subscribed.begin(), spaces.subscribed.end(), "never"),
              TabsServiceImpl::kSpaceLoadAttempts);

    // Stored so: a new start finds the list and does not ask again.
    service.reset();
    settings.reset();
    settings = startSettings();
    const int calls = ipc.calls;
    auto restarted = startTabs();
    restarted->setContext(userContext(user));
    EXPECT_TRUE(restarted->isReady());
    EXPECT_EQ(names(restarted->getTabs()), (std::vector<std::string>{"Door", "Gate", "Yard (Shop)"}));
    EXPECT_EQ(ipc.calls, calls);
  }
}

TEST_F(TabsServiceImplTest, AnEmptyDesktopListIsStoredAndNotAskedForAgain) {
  ipc.answers.push_back(FetchTabsResponse{});
  auto service = startTabs();
  QtMessageCapture capture;
  service->setContext(userContext("u1"));
  ASSERT_TRUE(waitFor([&] { return service->isReady(); }));
  EXPECT_TRUE(service->getTabs().isEmpty());
  EXPECT_TRUE(std::any_of(capture.messages().begin(), capture.messages().end(),
                          [](const auto& m) { return m.text == "No tabs to migrate found"; }));

  service->setContext(userContext("u1"));
  EXPECT_TRUE(service->isReady());
  EXPECT_EQ(ipc.calls, 1);
}

TEST_F(TabsServiceImplTest, AnUnreachableDesktopApplicationIsAskedAgainAfterASecond) {
  auto service = startTabs();
  QtMessageCapture capture;
  service->setContext(userContext("u1"));
  ASSERT_TRUE(waitFor([&] { return ipc.calls == 1; }));
  spin(std::chrono::milliseconds(300));
  EXPECT_FALSE(service->isReady());
  FetchTabsResponse response;
  *response.add_tabs() = tab("t1", "Door", "A");
  spaces.spaces["A"] = spaceWithProfile("Shop");
  ipc.answers.push_back(response);
  ASSERT_TRUE(waitFor([&] { return service->isReady(); }));
  EXPECT_EQ(ipc.calls, 2);
  EXPECT_EQ(names(service->getTabs()), (std::vector<std::string>{"Door (Shop)"}));
  EXPECT_TRUE(std::any_of(capture.messages().begin(), capture.messages().end(), [](const auto& m) {
    return m.text.startsWith("Migration failed:") && m.text.endsWith("Retrying in 1 second");
  }));
}

// Another instance on the settings file, before a desktop application of its own, takes over the same
// layout and stores it with one the user made there, while this instance still waits for its hand-over;
// this instance's next save takes the list in. The hand-over goes into that list, the user's one list,
// rather than into a second list beside it that hides the first; the layout it holds already is not
// added again.
TEST_F(TabsServiceImplTest, AHandOverFillsTheListAnotherInstanceStoredMeanwhile) {
  FetchTabsResponse response;
  *response.add_tabs() = tab("t1", "Door", "A");
  spaces.spaces["A"] = spaceWithProfile("Shop");
  auto service = startTabs();
  service->setContext(userContext("u1"));
  ASSERT_TRUE(waitFor([&] { return ipc.calls == 1; }));
  {
    auto otherSettings = startSettings();
    ScriptedDesktopIpc otherIpc{nullptr};
    otherIpc.answers.push_back(response);
    TabsServiceImpl other(otherSettings.get(), &otherIpc, &spaces, nullptr);
    other.setContext(userContext("u1"));
    ASSERT_TRUE(waitFor([&] { return other.isReady(); }));
    other.addTab(tab("made-elsewhere"));
  }
  settings->save();
  ipc.answers.push_back(response);
  ASSERT_TRUE(waitFor([&] { return service->isReady(); }));
  EXPECT_EQ(ids(service->getTabs()), (std::vector<std::string>{"t1", "made-elsewhere"}));

  service.reset();
  settings.reset();
  settings = startSettings();
  const auto& entries = settings->persistedSettings()->tabs().user_tabs();
  ASSERT_EQ(entries.size(), 1);
  EXPECT_EQ(entries.Get(0).tabs_size(), 2);
}

// A grid of the desktop application beyond what the wall shows is stored within 10 x 10: a 30 x 30
// tab would otherwise make 900 cells.
// The service knows a tab by its id alone: a desktop application that hands over one id twice, or none,
// would leave a tab that no change, removal or selection can reach. Such a tab comes over under a new
// id; the first tab of an id keeps it.
TEST_F(TabsServiceImplTest, AMigratedTabWhoseIdIsTakenOrEmptyGetsANewOne) {
  FetchTabsResponse response;
  *response.add_tabs() = tab("t1", "Entrance", "A");
  *response.add_tabs() = tab("t1", "Hall", "A");
  *response.add_tabs() = tab("", "Yard", "A");
  *response.add_tabs() = tab("t1", "Entrance", "A");
  *response.add_tabs() = tab("t2", "Garage", "A");
  ipc.answers.push_back(response);
  spaces.spaces["A"] = spaceWithProfile("Office");
  auto service = startTabs();
  service->setContext(userContext("u1"));
  ASSERT_TRUE(waitFor([&] { return service->isReady(); }));

  const QList<Tab> tabs = service->getTabs();
  EXPECT_EQ(names(tabs), (std::vector<std::string>{"Entrance (Office)", "Hall (Office)", "Yard (Office)",
                                                   "Entrance (Office)", "Garage (Office)"}));
  const std::vector<std::string> stored = ids(tabs);
  EXPECT_EQ(stored[0], "t1");
  EXPECT_EQ(stored[4], "t2");
  EXPECT_EQ(std::set<std::string>(stored.begin(), stored.end()).size(), stored.size());
  for (const std::string& id : stored) {
    EXPECT_FALSE(id.empty());
  }

  // Each tab is now its own: a change of the second leaves the first alone.
  Tab hall = tabs[1];
  hall.set_name("Lobby");
  service->changeTab(hall);
  EXPECT_EQ(names(service->getTabs())[0], "Entrance (Office)");
  EXPECT_EQ(names(service->getTabs())[1], "Lobby");
}

TEST_F(TabsServiceImplTest, AMigratedGridIsStoredWithinTenByTen) {
  struct Case {
    int rows;
    int columns;
    int cells;
    int storedRows;
    int storedColumns;
    int storedCells;
  };
  const std::vector<Case> cases{{30, 30, 900, 10, 10, 100}, {3, 40, 120, 3, 10, 30}, {2, 2, 4, 2, 2, 4}};
  FetchTabsResponse response;
  for (const Case& c : cases) {
    Tab big = tab("t" + std::to_string(c.rows), "Grid", "A");
    big.set_rows(c.rows);
    big.set_columns(c.columns);
    while (big.cells_size() < c.cells) {
      *big.add_cells() = big.cells(0);
    }
    *response.add_tabs() = big;
  }
  ipc.answers.push_back(response);
  spaces.spaces["A"] = spaceWithProfile("Shop");
  auto service = startTabs();
  service->setContext(userContext("u1"));
  ASSERT_TRUE(waitFor([&] { return service->isReady(); }));
  const auto& stored = settings->persistedSettings()->tabs().user_tabs(0).tabs();
  ASSERT_EQ(stored.size(), static_cast<int>(cases.size()));
  for (int i = 0; i < stored.size(); ++i) {
    const Case& c = cases[static_cast<size_t>(i)];
    SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns));
    EXPECT_EQ(stored.Get(i).rows(), c.storedRows);
    EXPECT_EQ(stored.Get(i).columns(), c.storedColumns);
    EXPECT_EQ(stored.Get(i).cells_size(), c.storedCells);
    EXPECT_EQ(stored.Get(i).cells(0).channel_guid(), "c-t" + std::to_string(c.rows));
  }
}

// A desktop application that refuses its tabs: the user works with a list of the session meanwhile.
// One still loading its user (a refusal that may pass) is asked again within the session; one that
// never will, in the next session. A layout the user makes is stored, still pending: a later session
// asks again and puts the desktop application's tabs after the user's own.
TEST_F(TabsServiceImplTest, ARefusedHandOverIsAskedForAgainAndMergedAfterTheUsersOwnTabs) {
  struct Case {
    grpc::StatusCode code;
    bool askedAgainInTheSession;
  };
  const std::vector<Case> cases{
      {grpc::StatusCode::FAILED_PRECONDITION, true}, {grpc::StatusCode::UNAUTHENTICATED, true},
      {grpc::StatusCode::NOT_FOUND, true},           {grpc::StatusCode::UNIMPLEMENTED, false},
      {grpc::StatusCode::PERMISSION_DENIED, false},  {grpc::StatusCode::INVALID_ARGUMENT, false},
      {grpc::StatusCode::OUT_OF_RANGE, false},
  };
  spaces.spaces["A"] = spaceWithProfile("Shop");
  FetchTabsResponse first;
  *first.add_tabs() = tab("d0", "Hall", "A");
  FetchTabsResponse later;
  *later.add_tabs() = tab("d1", "Door", "A");
  *later.add_tabs() = tab("own", "Gate", "A");  // an id the user's own tab already has
  const auto& entries = [&]() -> const auto& { return settings->persistedSettings()->tabs().user_tabs(); };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    settings->persistedSettings()->clear_tabs();
    settings->save();

    // Refused once, then answered.
    ipc.calls = 0;
    ipc.callTimes.clear();
    ipc.statuses = {c.code};
    ipc.answers = {first};
    auto service = startTabs();
    service->setContext(userContext("u1"));
    ASSERT_TRUE(waitFor([&] { return service->isReady(); }));
    if (c.askedAgainInTheSession) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return service->getTabs().size() == 1; }, std::chrono::seconds(60)))
          << ipc.calls << " calls, " << spaces.subscribed.size() << " subscriptions";
      EXPECT_EQ(names(service->getTabs()), std::vector<std::string>{"Hall (Shop)"});
      ASSERT_EQ(ipc.callTimes.size(), 2u);
      EXPECT_LT(ipc.callTimes[1] - ipc.callTimes[0], std::chrono::minutes(1));
      ASSERT_EQ(entries().size(), 1);
      EXPECT_FALSE(entries().Get(0).migration_pending());
    } else {
      spin(std::chrono::milliseconds(1200));
      EXPECT_EQ(ipc.calls, 1);
      EXPECT_TRUE(service->getTabs().isEmpty());
      EXPECT_EQ(entries().size(), 0);
    }

    // Another user, refused all session long, makes a layout meanwhile.
    ipc.statuses.assign(100, c.code);
    ipc.answers.clear();
    service->setContext(userContext("u2"));
    ASSERT_TRUE(waitFor([&] { return service->isReady(); }));
    service->addTab(tab("own"));
    const auto* own = model::findUserTabs(settings->persistedSettings()->tabs(), {"u2", {}});
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->migration_pending());

    // A later session: the desktop application answers now.
    service.reset();
    settings.reset();
    settings = startSettings();
    ipc.statuses.clear();
    ipc.answers = {later};
    const int asked = ipc.calls;
    auto next = startTabs();
    next->setContext(userContext("u2"));
    EXPECT_TRUE(next->isReady());
    EXPECT_EQ(ids(next->getTabs()), std::vector<std::string>{"own"});
    ASSERT_TRUE(waitFor([&] { return next->getTabs().size() == 3; }));
    EXPECT_EQ(ipc.calls, asked + 1);
    EXPECT_EQ(names(next->getTabs()), (std::vector<std::string>{"own", "Door (Shop)", "Gate (Shop)"}));
    const std::vector<std::string> merged = ids(next->getTabs());
    EXPECT_EQ(merged[1], "d1");
    EXPECT_NE(merged[2], "own");

    // Handed over, and stored so.
    next.reset();
    settings.reset();
    settings = startSettings();
    const auto* stored = model::findUserTabs(settings->persistedSettings()->tabs(), {"u2", {}});
    ASSERT_NE(stored, nullptr);
    EXPECT_FALSE(stored->migration_pending());
    EXPECT_EQ(stored->tabs_size(), 3);
  }
}

// A desktop application that fails for a while is asked again ever later, with one line for a run of
// failures rather than one per attempt.
TEST_F(TabsServiceImplTest, ATransientFailureIsRetriedWithAGrowingPause) {
  ipc.statuses = {grpc::StatusCode::UNAVAILABLE, grpc::StatusCode::DEADLINE_EXCEEDED};
  FetchTabsResponse response;
  *response.add_tabs() = tab("t1", "Door", "A");
  spaces.spaces["A"] = spaceWithProfile("Shop");
  ipc.answers.push_back(response);
  auto service = startTabs();
  QtMessageCapture capture;
  service->setContext(userContext("u1"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return service->isReady(); }, std::chrono::seconds(60)));
  EXPECT_EQ(names(service->getTabs()), std::vector<std::string>{"Door (Shop)"});
  ASSERT_EQ(ipc.callTimes.size(), 3u);
  using std::chrono::milliseconds;
  EXPECT_GE(ipc.callTimes[1] - ipc.callTimes[0], milliseconds(1000));
  EXPECT_GE(ipc.callTimes[2] - ipc.callTimes[1], milliseconds(2000));
  std::vector<std::string> lines;
  for (const auto& m : capture.messages()) {
    if (m.category == "tab_service" && m.text.startsWith("Migration failed:")) {
      lines.push_back(m.text.toStdString());
    }
  }
  EXPECT_EQ(lines, std::vector<std::string>{"Migration failed: scripted status Retrying in 1 second"});
}

TEST_F(TabsServiceImplTest, ANewContextCancelsTheRunningMigration) {
  FetchTabsResponse first;
  *first.add_tabs() = tab("t1", "Never", "slow");  // its space never loads
  ipc.answers.push_back(first);
  FetchTabsResponse second;
  *second.add_tabs() = tab("t2", "Fresh", "A");
  ipc.answers.push_back(second);
  spaces.spaces["A"] = spaceWithProfile("Office");

  auto service = startTabs();
  service->setContext(userContext("u1"));
  ASSERT_TRUE(waitFor([&] { return spaces.subscribed.size() == 1; }));
  service->setContext(userContext("u2"));
  ASSERT_TRUE(waitFor([&] { return service->isReady(); }));
  spin(std::chrono::milliseconds(1200));
  EXPECT_EQ(names(service->getTabs()), (std::vector<std::string>{"Fresh (Office)"}));
  // Only u2 has an entry; nothing of u1's cancelled run was stored.
  const auto& entries = settings->persistedSettings()->tabs().user_tabs();
  ASSERT_EQ(entries.size(), 1);
  EXPECT_EQ(entries.Get(0).user_id(), "u2");
}

TEST_F(TabsServiceImplTest, TheSameUserHasOneListPerCompany) {
  ipc.answers.push_back(FetchTabsResponse{});
  ipc.answers.push_back(FetchTabsResponse{});
  auto service = startTabs();
  service->setContext(companyContext("u1", "c1"));
  ASSERT_TRUE(waitFor([&] { return service->isReady(); }));
  service->addTab(tab("company-tab"));
  service->setContext(userContext("u1"));
  ASSERT_TRUE(waitFor([&] { return service->isReady(); }));
  EXPECT_TRUE(service->getTabs().isEmpty());
  service->addTab(tab("own-tab"));
  service->setContext(companyContext("u1", "c1"));
  EXPECT_EQ(ids(service->getTabs()), (std::vector<std::string>{"company-tab"}));
  EXPECT_EQ(ipc.calls, 2);
}

struct MoveCase {
  int from;
  int to;
  std::vector<std::string> expected;
};

TEST_F(TabsServiceImplTest, MovingTabs) {
  const std::vector<MoveCase> cases{
      {0, 2, {"b", "c", "a"}}, {2, 0, {"c", "a", "b"}}, {1, 1, {"a", "b", "c"}},
      {-1, 0, {"a", "b", "c"}}, {0, 3, {"a", "b", "c"}}, {0, -1, {"a", "b", "c"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    settings->persistedSettings()->clear_tabs();
    auto service = readyWithThreeTabs();
    QSignalSpy updated(service.get(), &TabsService::tabsUpdated);
    service->moveTab(c.from, c.to);
    EXPECT_EQ(ids(service->getTabs()), c.expected);
    EXPECT_EQ(updated.count(), 0);
  }
}

// A save of this instance takes in a layout another instance on the settings file stored, before the
// others where that one put it: the list is signalled as changed, and a move by the places the list
// shows then moves the layout shown there.
TEST_F(TabsServiceImplTest, ALayoutAnotherInstanceStoredIsShownAndMovesWhereItIsShown) {
  auto service = readyWithThreeTabs();
  settings->save();
  std::vector<std::string> shown = ids(service->getTabs());
  QObject::connect(service.get(), &TabsService::tabsUpdated, [&] { shown = ids(service->getTabs()); });
  {
    auto otherSettings = startSettings();
    TabsServiceImpl other(otherSettings.get(), &ipc, &spaces, nullptr);
    other.setContext(userContext("u1"));
    ASSERT_TRUE(other.isReady());
    other.addTab(tab("made-elsewhere"));
    other.moveTab(3, 0);
  }
  // Whatever this instance saves next (here a path of its interface settings) reads the stored row.
  settings->persistedSettings()->mutable_ui()->set_screenshot_save_path("/saved/here");
  settings->save();
  const std::vector<std::string> merged{"made-elsewhere", "a", "b", "c"};
  ASSERT_TRUE(waitFor([&] { return shown == merged; })) << "the list shows " << ::testing::PrintToString(shown);

  const auto c = std::find(shown.begin(), shown.end(), "c");
  service->moveTab(static_cast<int>(c - shown.begin()), 0);
  EXPECT_EQ(ids(service->getTabs()), (std::vector<std::string>{"c", "made-elsewhere", "a", "b"}));
}

TEST_F(TabsServiceImplTest, AddChangeAndRemoveAreStoredAndSignalled) {
  auto service = readyWithThreeTabs();
  QSignalSpy updated(service.get(), &TabsService::tabsUpdated);
  QtMessageCapture capture;

  service->addTab(tab("b", "second b"));
  EXPECT_EQ(ids(service->getTabs()), (std::vector<std::string>{"a", "b", "c", "b"}));
  service->changeTab(tab("c", "renamed"));
  EXPECT_EQ(names(service->getTabs()), (std::vector<std::string>{"a", "b", "renamed", "second b"}));
  service->removeTab("b");  // only the first of the two
  EXPECT_EQ(names(service->getTabs()), (std::vector<std::string>{"a", "renamed", "second b"}));
  EXPECT_EQ(updated.count(), 3);

  service->removeTab("missing");
  EXPECT_EQ(updated.count(), 3);
  // A tab changed after it was deleted (elsewhere, while the user edited it) is the later: it comes back.
  service->changeTab(tab("missing", "edited"));
  EXPECT_EQ(names(service->getTabs()), (std::vector<std::string>{"a", "renamed", "second b", "edited"}));
  EXPECT_EQ(updated.count(), 4);
  const auto warnings = std::count_if(capture.messages().begin(), capture.messages().end(), [](const auto& m) {
    return m.type == QtWarningMsg && m.category == "tab_service" && m.text == "Tab with ID \"missing\" not found.";
  });
  EXPECT_EQ(warnings, 2);

  // Every change went to the database at once.
  service.reset();
  settings.reset();
  settings = startSettings();
  auto restarted = startTabs();
  restarted->setContext(userContext("u1"));
  EXPECT_EQ(names(restarted->getTabs()), (std::vector<std::string>{"a", "renamed", "second b", "edited"}));
}

TEST_F(TabsServiceImplTest, ChangesBeforeTheListIsKnownAreIgnored) {
  auto service = startTabs();
  QSignalSpy updated(service.get(), &TabsService::tabsUpdated);
  service->addTab(tab("a"));
  service->removeTab("a");
  service->changeTab(tab("a"));
  service->moveTab(0, 1);
  EXPECT_TRUE(service->getTabs().isEmpty());
  EXPECT_FALSE(service->isReady());
  EXPECT_EQ(updated.count(), 0);
  EXPECT_EQ(settings->persistedSettings()->tabs().user_tabs_size(), 0);
}

// A service that goes while its migration waits for the desktop application, or between two attempts,
// asks no more: the next attempt would run through the freed service.
TEST_F(TabsServiceImplTest, ADestroyedServiceEndsItsMigration) {
  for (const int answerMs : {5, 600}) {
    SCOPED_TRACE(answerMs);
    ipc.calls = 0;
    ipc.delayMs = 5;
    ipc.statuses = {grpc::StatusCode::FAILED_PRECONDITION};
    auto service = startTabs();
    service->setContext(userContext("u1"));
    ASSERT_TRUE(waitFor([&] { return service->isReady(); }));
    // The second attempt, a second later, is slow to be answered.
    ipc.delayMs = answerMs;
    if (answerMs > 5) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return ipc.calls == 2; }, std::chrono::seconds(5)));
    }
    const int asked = ipc.calls;
    service.reset();
    // Past the slow answer and the pause of two seconds that would follow it.
    spin(std::chrono::milliseconds(3500));
    EXPECT_EQ(ipc.calls, asked);
  }
  ipc.delayMs = 5;
}

}  // namespace
}  // namespace desktop::videowall
