/*
 * Runs the slideshow service and the migrator of legacy slideshows against a real SQLite file in a
 * temporary folder, with hand-driven fakes for the tabs, the camera bars and, in some tests, the
 * migrator. Legacy rows go through the migrator, which checks their channels against a camera bar
 * per space and emits the result; the service stores it in the persisted settings, and reads are
 * filtered by the published tabs. The tests look at the service's getters, the settings message
 * and the captured Qt messages. Services hold plain pointers to the fixture's settings and tabs,
 * so a simulated restart destroys the service before the settings.
 */
#include "videowall/services/slideshow_service/slideshow_migrator_impl.h"
#include "videowall/services/slideshow_service/slideshow_service_impl.h"

#include "videowall/services/settings_service/settings_service_impl.h"
#include "videowall/services/stream_cambar_service/stream_cambar_service.h"
#include "videowall/services/tabs_service/tabs_service.h"
#include "videowall/support/qt_message_capture.h"
#include "videowall/support/settings_saved_at_once.h"

#include "orvo/desktop/videowall/v1/settings/settings.pb.h"

#include <main_thread_test.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <boost/property_tree/ptree.hpp>

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace desktop::videowall {
namespace {

using orvo::desktop::videowall::v1::types::SessionContext;
using orvo::desktop::videowall::v1::types::Tab;
using StoredSlideshow = orvo::desktop::videowall::v1::types::Slideshow;
using Slideshows = google::protobuf::RepeatedPtrField<StoredSlideshow>;
using test::QtMessageCapture;

// Tabs stay not ready until a test calls publish(), which lets a test select a user before the
// tabs are known. The mutating overrides do nothing; a test changes the public list and emits the
// signals itself.
class ScriptedTabs : public TabsService {
public:
  using TabsService::TabsService;
  void addTab(const Tab&) override {}
  void removeTab(QString) override {}
  void changeTab(const Tab&) override {}
  void moveTab(int, int) override {}
  QList<Tab> getTabs() const override { return tabs; }
  bool isReady() const override { return ready; }
  model::UserKey owner() const override { return key; }
  // The list and the ready flag are set before the signal, so a slot that reads the tabs while it
  // is being notified already sees the new state.
  void publish(QList<Tab> value) {
    tabs = std::move(value);
    ready = true;
    Q_EMIT tabsUpdated();
  }
  QList<Tab> tabs;
  bool ready = false;
  // Matches slideshowUserContext("u1") with no company. A test that selects another user or
  // company has to change this key too, before it calls setContext().
  model::UserKey key{"u1", {}};
};

// Records what the service asks; completes only when the test says so.
class ScriptedMigrator : public SlideshowMigrator {
public:
  using SlideshowMigrator::SlideshowMigrator;
  // Only records the request, repeats included. The test then emits migrationCompleted or
  // migrationFailed on this object, or neither, to hold the migration open for as long as it
  // needs.
  void requestSlideshowsMigration(const std::string& userId) override { requests.push_back(userId); }
  // Differs from the default interval of 5, so a test that reads 7 from the service or the
  // settings knows that the value came from the migrator.
  int migratedInterval(const std::string&) override { return 7; }
  void cancel() override { ++cancels; }
  std::vector<std::string> requests;
  int cancels = 0;
};

// Starts without data; the timer set in ScriptedCambars::subscribe() fills the public cambar, ends
// the loading state and emits updated().
class ScriptedCambar : public CamBarSubscription {
public:
  explicit ScriptedCambar(QString id) : _id(std::move(id)) {}
  Cambar getCambar() const override { return cambar; }
  QString spaceId() const override { return _id; }
  void setSessionContext(const SessionContext&) override {}
  Cambar cambar;

private:
  QString _id;
};

// Camera bars by space id, delivered a moment after subscribing; unknown spaces never load.
class ScriptedCambars : public StreamCambarService {
public:
  using StreamCambarService::StreamCambarService;
  // Three outcomes: a space with silences left uses one up and gets a subscription that never
  // loads, a space in cambars loads after 5 ms, and any other space stays loading for good. With
  // silent["s1"] = 1 the first subscription to s1 stalls and the second one loads.
  std::shared_ptr<CamBarSubscription> subscribe(QString spaceId) override {
    subscribed.push_back(spaceId.toStdString());
    auto subscription = std::make_shared<ScriptedCambar>(spaceId);
    const auto found = cambars.find(spaceId.toStdString());
    // The index operator adds a zero entry for a space that was not listed, which counts as not
    // silent. It is checked before the camera bar found above, so a known space can stall as well.
    if (silent[spaceId.toStdString()] > 0) {
      --silent[spaceId.toStdString()];  // this subscription never loads
    } else if (found != cambars.end()) {
      // The delay gives the caller time to connect to updated() first. The subscription is also
      // the timer's context object, so the lambda with its raw pointer runs only while that object
      // exists.
      QTimer::singleShot(5, subscription.get(), [raw = subscription.get(), value = found->second] {
        // Data first, then the loading flag, then the signal: a listener of updated() finds the
        // subscription loaded and filled.
        raw->cambar = value;
        raw->setIsLoading(false);
        Q_EMIT raw->updated();
      });
    }
    // Keeps every subscription alive until the fixture goes, even if the caller drops its own
    // pointer.
    live.push_back(subscription);
    return subscription;
  }
  std::map<std::string, Cambar> cambars;
  // Subscriptions of that space that stay silent before one loads.
  std::map<std::string, int> silent;
  // One entry per call, in order and with repeats, so its length tells how many times the camera
  // bars were asked for.
  std::vector<std::string> subscribed;
  std::vector<std::shared_ptr<ScriptedCambar>> live;
};

// Each pair becomes a video edge of its own with a single channel, named after the channel id:
// {"e1", "c1"} gives edge e1 with channel c1 called "Cam c1". An empty list gives a camera bar
// that loads but knows no channels.
Cambar cambarOf(const QString& spaceName, const std::vector<std::pair<QString, QString>>& channels) {
  Cambar cambar;
  cambar.spaceName = spaceName;
  for (const auto& [edge, channel] : channels) {
    Cambar::VideoEdge videoEdge;
    videoEdge.id = edge;
    Cambar::Channel entry;
    entry.id = channel;
    entry.name = "Cam " + channel;
    videoEdge.channels.push_back(entry);
    cambar.videoEdges.push_back(videoEdge);
  }
  return cambar;
}

SessionContext slideshowUserContext(const std::string& userId, const std::string& companyId = {}) {
  SessionContext context;
  context.set_user_id(userId);
  if (companyId.empty()) {
    // The call is made for its side effect: it marks the empty user context as present in the
    // message.
    context.mutable_user_context();
  } else {
    context.mutable_company_context()->set_company_id(companyId);
  }
  return context;
}

Tab savedTab(const std::string& id) {
  Tab tab;
  tab.set_id(id);
  tab.set_name("Tab " + id);
  return tab;
}

// Carries a whole Tab, but only its id matters once stored: the tests find it again as tab_id in
// the stored layout.
SlideshowTab layoutSlide(const std::string& tabId) {
  return SlideshowTab{"layout", savedTab(tabId), {}};
}

// The tab has no id; its single cell holds the three ids that name the channel. Read back from the
// service, such a slide has the joined ids as its tab id, so e1, c1 and s1 come back as "e1c1s1".
SlideshowTab channelSlide(const std::string& edge, const std::string& channel, const std::string& space) {
  Tab tab;
  tab.set_name("Cam");
  auto* cell = tab.add_cells();
  cell->set_video_edge_id(edge);
  cell->set_channel_guid(channel);
  cell->set_space_id(space);
  return SlideshowTab{"channel", tab, "Space"};
}

// Flattens slides to "type:id" so that one comparison covers kind, identity and order, for
// instance "layout:t1" or "channel:e1c7s2". A slide with neither type nor id becomes ":".
std::vector<std::string> slideIds(const SlideshowService::Slideshow& slideshow) {
  std::vector<std::string> result;
  for (const auto& slide : slideshow.tabs) {
    result.push_back(slide.type.toStdString() + ":" + slide.tab.id());
  }
  return result;
}

// A migration's result: one slideshow, Lobby, showing tab t1.
Slideshows lobbyOfT1() {
  Slideshows migrated;
  auto* lobby = migrated.Add();
  lobby->set_id("lobby");
  lobby->set_name("Lobby");
  lobby->add_layouts()->set_tab_id("t1");
  return migrated;
}

class SlideshowTest : public MainThreadTest {
protected:
  // The database has to be open before startSettings(), which passes it on. The legacy tables are
  // not created here, so a test that skips createLegacyTables() runs against a database without
  // them.
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    db = std::make_shared<SQLite::Database>(folder.filePath("videowall_settings.db3").toStdString(),
                                            SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    settings = startSettings();
  }

  // A settings service reading the test's database as at a start of the program.
  std::unique_ptr<SettingsServiceImpl> startSettings() { return test::settingsSavedAtOnce(db); }

  void createLegacyTables() {
    db->exec("CREATE TABLE slideshows (id TEXT, space_id TEXT, name TEXT, tabs TEXT, user_id TEXT)");
    db->exec("CREATE TABLE slideshow_settings (interval INTEGER, user_id TEXT)");
  }

  // Takes the tabs as raw JSON text, so a test can pass malformed content. The values are bound
  // rather than pasted into the SQL, which lets the quotes in the JSON through unchanged; SQLite
  // numbers the parameters from 1.
  void legacySlideshow(const std::string& id, const std::string& spaceId, const std::string& name,
                       const std::string& tabs, const std::string& userId = "u1") {
    SQLite::Statement insert(*db, "INSERT INTO slideshows (id, space_id, name, tabs, user_id) VALUES (?, ?, ?, ?, ?)");
    insert.bind(1, id);
    insert.bind(2, spaceId);
    insert.bind(3, name);
    insert.bind(4, tabs);
    insert.bind(5, userId);
    insert.exec();
  }

  // Each call builds a new migrator over the same database and the same fake camera bars, with the
  // default timeouts.
  std::shared_ptr<SlideshowMigratorImpl> migrator() {
    return std::make_shared<SlideshowMigratorImpl>(db, &cambars, nullptr);
  }

  // The result of one migration of u1, or nothing when none was emitted in time.
  std::optional<Slideshows> migrate(SlideshowMigratorImpl& subject) {
    std::optional<Slideshows> result;
    // Connected before the request, so a result emitted during the call itself is caught too.
    QObject::connect(&subject, &SlideshowMigrator::migrationCompleted, [&](Slideshows list) { result = list; });
    subject.requestSlideshowsMigration("u1");
    // The outcome of the wait is not checked here: after a timeout the optional is still empty,
    // and the callers assert that it has a value.
    waitFor([&] { return result.has_value(); });
    return result;
  }

  // A service with u1 selected and an empty stored list, the tabs already known.
  std::unique_ptr<SlideshowServiceImpl> readyService(QList<Tab> tabList = {}) {
    // Added before setContext(), so the service finds a stored list when u1 is selected. It is the
    // first entry, which is why tests reach it as user_slideshows(0).
    auto* entry = settings->persistedSettings()->mutable_slideshows()->add_user_slideshows();
    entry->set_user_id("u1");
    tabs.publish(std::move(tabList));
    auto service = std::make_unique<SlideshowServiceImpl>(migrator(), settings.get(), &tabs, nullptr);
    service->setContext(slideshowUserContext("u1"));
    return service;
  }

  // Members are destroyed in reverse order: the fakes and the settings go first, then the database
  // handle, and the folder with the database file is removed last.
  QTemporaryDir folder;
  std::shared_ptr<SQLite::Database> db;
  std::unique_ptr<SettingsServiceImpl> settings;
  ScriptedTabs tabs{nullptr};
  ScriptedCambars cambars{nullptr};
};

// Six legacy rows go in and two slideshows come out. Each of the other four is left out for a
// reason of its own: no channel left, tabs that are not an array, no space, another user.
TEST_F(SlideshowTest, LegacySlideshowsKeepWhatTheCameraBarStillHas) {
  createLegacyTables();
  db->exec("INSERT INTO slideshow_settings (interval, user_id) VALUES (12, 'u1')");
  // Five entries, two survivors: channel c1 is in the camera bar, and layout t1 is kept without
  // being looked up. Channel c9 is missing from the bar, "unknown" is no known type, and 7 is not
  // an object.
  legacySlideshow("lobby", "s1", "Lobby",
                  R"([{"type":"channel","edgeId":"e1","channelGuid":"c1"},)"
                  R"({"type":"channel","edgeId":"e9","channelGuid":"c9"},{"type":"layout","id":"t1"},)"
                  R"({"type":"unknown"},7])");
  // Its only channel is missing from the camera bar, so no layouts remain and the whole slideshow
  // is dropped.
  legacySlideshow("gone", "s1", "Gone", R"([{"type":"channel","edgeId":"e9","channelGuid":"c9"}])");
  legacySlideshow("broken", "s1", "Broken", R"({"type":"layout"})");
  legacySlideshow("plain", "s2", "Plain", R"([{"type":"layout","id":"t2"}])");
  legacySlideshow("nospace", "", "No space", R"([{"type":"layout","id":"t3"}])");
  legacySlideshow("other", "s1", "Other user", R"([{"type":"layout","id":"t4"}])", "u2");
  cambars.cambars["s1"] = cambarOf("East Wing", {{"e1", "c1"}});
  // The camera bar of s2 loads without a name, so "Plain" keeps its name with no suffix in
  // parentheses.
  cambars.cambars["s2"] = cambarOf("", {});

  auto subject = migrator();
  EXPECT_EQ(subject->migratedInterval("u1"), 12);
  // u3 has no row in the settings table and gets the default.
  EXPECT_EQ(subject->migratedInterval("u3"), 5);
  QtMessageCapture capture;
  const auto result = migrate(*subject);
  ASSERT_TRUE(result.has_value());

  // Indexed by id, so the test does not depend on the order in which the migrator returns the
  // slideshows.
  std::map<std::string, StoredSlideshow> byId;
  for (const auto& slideshow : *result) {
    byId[slideshow.id()] = slideshow;
  }
  // Has to stop the test on failure: the lookups with byId[] below would quietly insert empty
  // slideshows for missing ids.
  ASSERT_EQ(byId.size(), 2u);
  const StoredSlideshow& lobby = byId["lobby"];
  EXPECT_EQ(lobby.name(), "Lobby (East Wing)");
  ASSERT_EQ(lobby.layouts_size(), 2);
  EXPECT_EQ(lobby.layouts(0).channel().channel_name(), "Cam c1");
  EXPECT_EQ(lobby.layouts(0).channel().space_name(), "East Wing");
  EXPECT_EQ(lobby.layouts(0).channel().space_id(), "s1");
  EXPECT_EQ(lobby.layouts(1).tab_id(), "t1");
  EXPECT_EQ(byId["plain"].name(), "Plain");
  const auto has = [&](const QString& text) {
    return std::any_of(capture.messages().begin(), capture.messages().end(),
                       [&](const auto& m) { return m.text == text; });
  };
  EXPECT_TRUE(has("Slideshow with ID nospace has empty space ID and will be skipped"));
  EXPECT_TRUE(has("tabs should be an array"));
  EXPECT_TRUE(has("Slideshow gone has no layouts and will be skipped"));
  // The old tables are only read.
  SQLite::Statement count(*db, "SELECT COUNT(*) FROM slideshows");
  ASSERT_TRUE(count.executeStep());
  // All six rows are still there, including those that were skipped.
  EXPECT_EQ(count.getColumn(0).getInt(), 6);
}

// Missing tables are not a failure: the migration completes with an empty list, so migrate()
// returns a value. Without any database the interval still falls back to the default.
TEST_F(SlideshowTest, WithoutLegacyTablesOrDatabaseNothingIsMigrated) {
  auto subject = migrator();
  EXPECT_EQ(subject->migratedInterval("u1"), 5);
  QtMessageCapture capture;
  const auto result = migrate(*subject);
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(result->empty());
  EXPECT_TRUE(std::any_of(capture.messages().begin(), capture.messages().end(),
                          [](const auto& m) { return m.text == "No slideshows to migrate found"; }));

  SlideshowMigratorImpl withoutDb(nullptr, &cambars, nullptr);
  EXPECT_EQ(withoutDb.migratedInterval("u1"), 5);
}

TEST_F(SlideshowTest, ANewUserGetsTheMigratedSlideshowsAndInterval) {
  createLegacyTables();
  db->exec("INSERT INTO slideshow_settings (interval, user_id) VALUES (9, 'u1')");
  legacySlideshow("lobby", "s1", "Lobby", R"([{"type":"channel","edgeId":"e1","channelGuid":"c1"}])");
  cambars.cambars["s1"] = cambarOf("East Wing", {{"e1", "c1"}});

  // No entry is stored for u1 here, so setContext() starts the real migrator, and the call returns
  // before the camera bar has loaded.
  SlideshowServiceImpl service(migrator(), settings.get(), &tabs, nullptr);
  QSignalSpy updated(&service, &SlideshowService::slideshowsUpdated);
  service.setContext(slideshowUserContext("u1"));
  // The legacy interval is readable at once, while the slideshows have to wait for the camera bar.
  EXPECT_EQ(service.interval(), 9);
  EXPECT_TRUE(service.getSlideshows().empty());
  ASSERT_TRUE(waitFor([&] { return updated.count() > 0; }));
  // The service lists nothing until the tabs are known. An empty list is enough here, because a
  // channel slide does not refer to a saved tab.
  tabs.publish({});
  const auto list = service.getSlideshows();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, "Lobby (East Wing)");
  EXPECT_EQ(slideIds(list[0]), (std::vector<std::string>{"channel:e1c1s1"}));

  // Stored: the next selection of the same user does not migrate again.
  db->exec("DELETE FROM slideshows");
  service.setContext(slideshowUserContext("u1"));
  EXPECT_EQ(service.getSlideshows().size(), 1u);
}

TEST_F(SlideshowTest, AStalledCameraBarFailsTheAttemptAndTheMigrationIsRetried) {
  createLegacyTables();
  legacySlideshow("lobby", "s1", "Lobby", R"([{"type":"channel","edgeId":"e1","channelGuid":"c1"}])");
  cambars.cambars["s1"] = cambarOf("East Wing", {{"e1", "c1"}});
  // The first attempt gets a subscription that never loads; the second finds no silences left and
  // succeeds.
  cambars.silent["s1"] = 1;
  // The extra argument limits the wait for a camera bar to 200 ms. The pause before a retry keeps
  // its default, so the test needs a wait of its own, longer than that pause.
  SlideshowMigratorImpl subject(db, &cambars, nullptr, std::chrono::milliseconds(200));
  QtMessageCapture capture;
  std::optional<Slideshows> result;
  QObject::connect(&subject, &SlideshowMigrator::migrationCompleted, [&](Slideshows list) { result = list; });
  subject.requestSlideshowsMigration("u1");
  // The retry comes after three seconds.
  ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, std::chrono::seconds(10)));
  ASSERT_EQ(result->size(), 1);
  EXPECT_EQ(result->Get(0).layouts_size(), 1);
  // Exactly two: the stalled attempt and the retry.
  EXPECT_EQ(cambars.subscribed, (std::vector<std::string>{"s1", "s1"}));
  EXPECT_TRUE(std::any_of(capture.messages().begin(), capture.messages().end(), [](const auto& m) {
    return m.text.startsWith("Migration failed:") && m.text.contains("did not load");
  }));
}

TEST_F(SlideshowTest, AMigrationWhoseAttemptsAllFailGivesUpAndSaysSo) {
  createLegacyTables();
  legacySlideshow("lobby", "s1", "Lobby", R"([{"type":"channel","edgeId":"e1","channelGuid":"c1"}])");
  cambars.cambars["s1"] = cambarOf("East Wing", {{"e1", "c1"}});
  // Matches the number of attempts the migrator makes. With fewer silences a later attempt would
  // load the camera bar and complete the migration instead of failing it.
  cambars.silent["s1"] = 5;
  // Five waits of 100 ms with pauses of 50 ms between them come to roughly 0.7 seconds, short
  // enough for the plain waitFor() below.
  SlideshowMigratorImpl subject(db, &cambars, nullptr, std::chrono::milliseconds(100), std::chrono::milliseconds(50));
  int failures = 0;
  int completions = 0;
  QObject::connect(&subject, &SlideshowMigrator::migrationFailed, [&] { ++failures; });
  QObject::connect(&subject, &SlideshowMigrator::migrationCompleted, [&](const Slideshows&) { ++completions; });
  subject.requestSlideshowsMigration("u1");
  ASSERT_TRUE(waitFor([&] { return failures > 0; }));
  // Failure is reported once for the whole migration, not once per attempt.
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(cambars.subscribed.size(), 5u);
}

TEST_F(SlideshowTest, AUserIsMarkedMigratedOnlyWhenTheMigrationCompletes) {
  // This local hides the fixture's migrator() method for the rest of the test.
  auto migrator = std::make_shared<ScriptedMigrator>();
  tabs.publish({savedTab("t1")});
  SlideshowServiceImpl service(migrator, settings.get(), &tabs, nullptr);
  service.setContext(slideshowUserContext("u1"));
  ASSERT_EQ(migrator->requests, (std::vector<std::string>{"u1"}));
  // The legacy interval holds while the migration runs.
  EXPECT_EQ(service.interval(), 7);

  // Never completed: the next selection migrates again.
  service.setContext(slideshowUserContext("u1"));
  EXPECT_EQ(migrator->requests, (std::vector<std::string>{"u1", "u1"}));

  // The settings are read right after the emit, with no event loop in between, so the service has
  // to store the result while the signal is being delivered.
  Q_EMIT migrator->migrationCompleted(lobbyOfT1());
  // Selecting the user twice still leaves one entry, written with the interval the migrator
  // reported.
  ASSERT_EQ(settings->persistedSettings()->slideshows().user_slideshows_size(), 1);
  const auto& stored = settings->persistedSettings()->slideshows().user_slideshows(0);
  EXPECT_EQ(stored.user_id(), "u1");
  EXPECT_EQ(stored.interval_seconds(), 7);
  EXPECT_EQ(stored.slideshows_size(), 1);
  ASSERT_EQ(service.getSlideshows().size(), 1u);

  // Stored now: selected again, the user is not migrated again.
  service.setContext(slideshowUserContext("u1"));
  EXPECT_EQ(migrator->requests.size(), 2u);
  EXPECT_EQ(service.getSlideshows().size(), 1u);
}

TEST_F(SlideshowTest, ASlideshowSavedWhileTheMigrationRunsIsKeptWithTheMigratedOnes) {
  auto migrator = std::make_shared<ScriptedMigrator>();
  tabs.publish({savedTab("t1"), savedTab("t2")});
  auto service = std::make_unique<SlideshowServiceImpl>(migrator, settings.get(), &tabs, nullptr);
  service->setContext(slideshowUserContext("u1"));
  ASSERT_EQ(migrator->requests, (std::vector<std::string>{"u1"}));

  // Passes no id, so the service assigns one and returns it. Nothing has been migrated yet, so
  // this slideshow must outlive the result that arrives below.
  const QString id = service->saveSlideshow({{}, "Made meanwhile", {layoutSlide("t2")}});
  ASSERT_FALSE(id.isEmpty());

  Q_EMIT migrator->migrationCompleted(lobbyOfT1());

  // Read back from the database by the settings service of a new start.
  service.reset();
  settings.reset();
  settings = startSettings();
  ASSERT_EQ(settings->persistedSettings()->slideshows().user_slideshows_size(), 1);
  const auto& stored = settings->persistedSettings()->slideshows().user_slideshows(0);
  ASSERT_EQ(stored.slideshows_size(), 2);
  // Migrated slideshows come first and those saved meanwhile follow, although they were saved
  // earlier.
  EXPECT_EQ(stored.slideshows(0).id(), "lobby");
  EXPECT_EQ(stored.slideshows(1).id(), id.toStdString());
  EXPECT_EQ(stored.slideshows(1).name(), "Made meanwhile");
  ASSERT_EQ(stored.slideshows(1).layouts_size(), 1);
  EXPECT_EQ(stored.slideshows(1).layouts(0).tab_id(), "t2");
}

// A migration that fails or never ends leaves the user unmigrated: the next start asks for it
// again, also when slideshows the user saved meanwhile or afterwards are stored; once it completes
// the migrated slideshows come first, those saved follow, and none is migrated a second time.
TEST_F(SlideshowTest, ASlideshowSavedAroundAnUnfinishedMigrationIsStoredAndTheMigrationAskedAgain) {
  // Each case combines when the user saves, if at all, with how the first migration ends. No case
  // saves at both points, so at most one slideshow is expected besides the migrated one.
  struct Case {
    const char* name;
    bool saveBeforeFailure;
    bool fails;  // else the program ends while the migration still runs
    bool saveAfterFailure;
  };
  const std::vector<Case> cases{
      {"saved while it ran", true, true, false},
      {"saved after it failed", false, true, true},
      {"nothing saved", false, true, false},
      {"saved, then the program ended while it ran", true, false, false},
      {"nothing saved, the program ended while it ran", false, false, false},
  };
  // A new start of the program: a settings service reading the database, a service over it.
  const auto restart = [&](std::unique_ptr<SlideshowServiceImpl>& service, std::shared_ptr<ScriptedMigrator>& asked) {
    service.reset();
    settings.reset();
    settings = startSettings();
    asked = std::make_shared<ScriptedMigrator>();
    service = std::make_unique<SlideshowServiceImpl>(asked, settings.get(), &tabs, nullptr);
    service->setContext(slideshowUserContext("u1"));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one database, so the previous case's entry is removed and the removal saved;
    // otherwise u1 would already count as migrated.
    settings->persistedSettings()->clear_slideshows();
    settings->save();
    auto migrator = std::make_shared<ScriptedMigrator>();
    tabs.publish({savedTab("t1"), savedTab("t2")});
    auto service = std::make_unique<SlideshowServiceImpl>(migrator, settings.get(), &tabs, nullptr);
    service->setContext(slideshowUserContext("u1"));
    ASSERT_EQ(migrator->requests, (std::vector<std::string>{"u1"}));
    // Reaches the service through the captured pointer variable. It is called only before the
    // first restart, so it saves on the service whose migration is unfinished.
    const auto save = [&] { return service->saveSlideshow({{}, "Made meanwhile", {layoutSlide("t2")}}); };
    QString id;
    if (c.saveBeforeFailure) {
      id = save();
    }
    if (c.fails) {
      Q_EMIT migrator->migrationFailed();
    }
    if (c.saveAfterFailure) {
      id = save();
    }
    // saveSlideshow() returns an empty id when nothing was stored, and the id stays empty if the
    // case never saves, so this one flag drives the expectations below.
    const bool saved = !id.isEmpty();
    EXPECT_EQ(saved, c.saveBeforeFailure || c.saveAfterFailure);
    // The list is checked only after a failure; what is shown while a migration still runs is not
    // pinned down here.
    if (c.fails) {
      EXPECT_EQ(service->getSlideshows().size(), saved ? 1u : 0u);
    }

    std::shared_ptr<ScriptedMigrator> again;
    restart(service, again);
    // Asked again even when a saved slideshow is already stored, so stored slideshows alone do not
    // mark a user as migrated.
    EXPECT_EQ(again->requests, (std::vector<std::string>{"u1"}));
    Q_EMIT again->migrationCompleted(lobbyOfT1());
    std::vector<std::string> expected{"lobby"};
    if (saved) {
      expected.push_back(id.toStdString());
    }
    // Goes through the service variable rather than one object, so the same lambda also reads the
    // service created by the second restart.
    const auto listed = [&] {
      std::vector<std::string> ids;
      for (const auto& slideshow : service->getSlideshows()) {
        ids.push_back(slideshow.id.toStdString());
      }
      return ids;
    };
    EXPECT_EQ(listed(), expected);

    // Completed now: stored in that order, and the next start migrates nothing again.
    std::shared_ptr<ScriptedMigrator> last;
    restart(service, last);
    EXPECT_TRUE(last->requests.empty());
    // Taken after the restart, because the settings object from before it has been destroyed.
    const auto& all = settings->persistedSettings()->slideshows();
    ASSERT_EQ(all.user_slideshows_size(), 1);
    const auto& stored = all.user_slideshows(0);
    EXPECT_EQ(stored.user_id(), "u1");
    EXPECT_EQ(stored.interval_seconds(), 7);
    ASSERT_EQ(stored.slideshows_size(), static_cast<int>(expected.size()));
    for (size_t index = 0; index < expected.size(); ++index) {
      EXPECT_EQ(stored.slideshows(static_cast<int>(index)).id(), expected[index]);
    }
    if (saved) {
      // Index 0 is the migrated "lobby", so the user's own slideshow sits at 1.
      EXPECT_EQ(stored.slideshows(1).name(), "Made meanwhile");
      ASSERT_EQ(stored.slideshows(1).layouts_size(), 1);
      EXPECT_EQ(stored.slideshows(1).layouts(0).tab_id(), "t2");
    }
    EXPECT_EQ(listed(), expected);
  }
}

// What the user's tabs do not hold now (a layout not migrated yet, a channel without its space) is
// not shown, and stays stored: only the user's removal of a layout takes slides away.
TEST_F(SlideshowTest, SlidesThatCannotBeShownAreLeftOutAndStayStored) {
  auto service = readyService({savedTab("t1")});
  // Points into the live settings message, so the slideshows added here are visible to the service
  // without saving or reloading.
  auto* stored = settings->persistedSettings()->mutable_slideshows()->mutable_user_slideshows(0)->mutable_slideshows();
  // Elements of a RepeatedPtrField stay where they are when more are added, so the returned
  // pointers remain usable after later calls.
  auto add = [&](const std::string& id) {
    auto* slideshow = stored->Add();
    slideshow->set_id(id);
    slideshow->set_name(id);
    return slideshow;
  };
  // Three layouts, two shown: t1 is a known tab and the channel names its space, while "elsewhere"
  // is not among the user's tabs.
  auto* mixed = add("mixed");
  mixed->add_layouts()->set_tab_id("t1");
  mixed->add_layouts()->set_tab_id("elsewhere");
  auto* channel = mixed->add_layouts()->mutable_channel();
  channel->set_video_edge_id("e1");
  channel->set_channel_id("c7");
  channel->set_space_id("s2");
  auto* onlyElsewhere = add("only-elsewhere");
  onlyElsewhere->add_layouts()->set_tab_id("elsewhere");
  // Its only layout is a channel without a space id, so the whole slideshow is left out.
  auto* noSpace = add("no-space");
  auto* noSpaceChannel = noSpace->add_layouts()->mutable_channel();
  noSpaceChannel->set_video_edge_id("e1");
  noSpaceChannel->set_channel_id("c1");
  auto* unknown = add("unknown");
  // A layout with neither a tab nor a channel. Unlike the slides that are left out, it is still
  // listed, as a blank slide, and a message is logged.
  unknown->add_layouts();
  // A copy, not a reference, so that the comparison after reading would show any change made to
  // the stored list.
  const auto before = *stored;

  QtMessageCapture capture;
  const auto list = service->getSlideshows();
  // Of the four stored, "mixed" and "unknown" are listed; the other two have nothing to show.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(slideIds(list[0]), (std::vector<std::string>{"layout:t1", "channel:e1c7s2"}));
  EXPECT_EQ(list[1].id, "unknown");
  EXPECT_EQ(slideIds(list[1]), (std::vector<std::string>{":"}));
  ASSERT_EQ(stored->size(), before.size());
  for (int index = 0; index < before.size(); ++index) {
    EXPECT_EQ(stored->Get(index).SerializeAsString(), before.Get(index).SerializeAsString());
  }
  EXPECT_TRUE(std::any_of(capture.messages().begin(), capture.messages().end(), [](const auto& m) {
    return m.text == "Unknown layout type in slideshow \"unknown\"";
  }));
}

// A removed layout's slides go from every slideshow of the tabs' owner, a slideshow left without any
// with them; another company's slideshows that show a tab of the same id stay.
TEST_F(SlideshowTest, RemovingALayoutTakesItsSlidesAwayFromItsOwnersSlideshows) {
  auto service = readyService({savedTab("t1"), savedTab("t2")});
  // Shows t1 twice, so the removal has to take every matching slide and not just the first; only
  // t2 remains.
  const QString both = service->saveSlideshow({{}, "Both", {layoutSlide("t1"), layoutSlide("t2"), layoutSlide("t1")}});
  const QString onlyT1 = service->saveSlideshow({{}, "Only t1", {layoutSlide("t1")}});
  // Same user and same tab id, but another company: the match has to be on the full owner key,
  // which for these tabs is u1 without a company.
  auto* other = settings->persistedSettings()->mutable_slideshows()->add_user_slideshows();
  other->set_user_id("u1");
  other->set_company_id("c1");
  auto* otherShow = other->add_slideshows();
  otherShow->set_id("other");
  otherShow->add_layouts()->set_tab_id("t1");

  // The list changes before the signals, so a slot sees the tabs without t1. The tabRemoved signal
  // is what deletes slides; a tab that is merely absent from the list only hides them.
  tabs.tabs = {savedTab("t2")};
  Q_EMIT tabs.tabRemoved("t1");
  Q_EMIT tabs.tabsUpdated();
  const auto list = service->getSlideshows();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].id, both);
  EXPECT_EQ(slideIds(list[0]), (std::vector<std::string>{"layout:t2"}));
  const auto& own = settings->persistedSettings()->slideshows().user_slideshows(0);
  ASSERT_EQ(own.slideshows_size(), 1);
  ASSERT_EQ(own.slideshows(0).layouts_size(), 1);
  EXPECT_EQ(own.slideshows(0).layouts(0).tab_id(), "t2");
  EXPECT_FALSE(onlyT1.isEmpty());
  ASSERT_EQ(other->slideshows_size(), 1);
  EXPECT_EQ(other->slideshows(0).layouts_size(), 1);
}

TEST_F(SlideshowTest, ReadingBeforeTheTabsAreKnownGivesNothing) {
  auto* entry = settings->persistedSettings()->mutable_slideshows()->add_user_slideshows();
  entry->set_user_id("u1");
  auto* slideshow = entry->add_slideshows();
  slideshow->set_id("a");
  slideshow->add_layouts()->set_tab_id("t1");
  SlideshowServiceImpl service(migrator(), settings.get(), &tabs, nullptr);
  service.setContext(slideshowUserContext("u1"));
  // Created after setContext(), so it counts only what the read and the arrival of the tabs cause.
  QSignalSpy updated(&service, &SlideshowService::slideshowsUpdated);
  EXPECT_TRUE(service.getSlideshows().empty());
  EXPECT_EQ(updated.count(), 0);
  tabs.publish({savedTab("t1")});
  // One publish gives one update, which tells listeners that the list they read as empty can be
  // read again.
  EXPECT_EQ(updated.count(), 1);
  EXPECT_EQ(service.getSlideshows().size(), 1u);
}

TEST_F(SlideshowTest, SavingCreatingAndDeleting) {
  auto service = readyService({savedTab("t1"), savedTab("t2")});
  QtMessageCapture capture;
  // A slideshow without slides is refused, shown by the empty id, whatever name and id it is
  // given.
  EXPECT_TRUE(service->saveSlideshow({"x", "Empty", {}}).isEmpty());

  // An id the service does not know is not taken over: the slideshow is stored as new under a
  // generated id, and callers must go on with the returned one.
  const QString id = service->saveSlideshow({"not-stored", "Morning", {layoutSlide("t1"), channelSlide("e1", "c1", "s1")}});
  EXPECT_EQ(id.size(), 38);
  EXPECT_NE(id, "not-stored");
  // With a known id the entry is replaced in place: same id, new name, and the two old slides give
  // way to the single new one.
  EXPECT_EQ(service->saveSlideshow({id, "Evening", {layoutSlide("t2")}}), id);
  auto list = service->getSlideshows();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, "Evening");
  EXPECT_EQ(slideIds(list[0]), (std::vector<std::string>{"layout:t2"}));

  // Deleting an unknown id only logs a message.
  service->deleteSlideshow("missing");
  EXPECT_TRUE(std::any_of(capture.messages().begin(), capture.messages().end(), [](const auto& m) {
    return m.text == "Slideshow with ID \"missing\" not found.";
  }));
  service->deleteSlideshow(id.toStdString());
  EXPECT_TRUE(service->getSlideshows().empty());
}

TEST_F(SlideshowTest, Interval) {
  auto service = readyService();
  QSignalSpy changed(&service.operator*(), &SlideshowService::intervalUpdated);
  struct Step {
    int set;
    // A running total since the spy was created, not a count per step.
    int emitted;
    int read;
  };
  // 5 is what an unset interval already reads as; 0 is stored and reads back as 5.
  const std::vector<Step> steps{{5, 0, 5}, {8, 1, 8}, {8, 1, 8}, {0, 2, 5}, {5, 2, 5}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.set);
    service->setInterval(step.set);
    EXPECT_EQ(changed.count(), step.emitted);
    EXPECT_EQ(service->interval(), step.read);
  }
}

// Intervals as the settings or the legacy tables hold them are read as a user can choose them, 5 to
// 120 seconds.
TEST_F(SlideshowTest, AStoredOrMigratedIntervalIsReadWithinFiveToHundredTwentySeconds) {
  createLegacyTables();
  // Pairs of stored and expected values. 2147484 times 1000 no longer fits in a signed 32-bit
  // integer, and 4294968 times 1000 not even in an unsigned one, so a conversion to milliseconds
  // in 32 bits would wrap unless the value is limited first.
  const std::vector<std::pair<int64_t, int>> rows{
      {0, 5}, {5, 5}, {120, 120}, {2147484, 120}, {4294968, 120}, {10000000000, 120}};
  auto service = readyService();
  auto* entry = settings->persistedSettings()->mutable_slideshows()->mutable_user_slideshows(0);
  for (const auto& [stored, read] : rows) {
    SCOPED_TRACE(stored);
    // 10000000000 does not fit the settings field, so it is tried only through the legacy table,
    // whose column takes 64-bit values.
    if (stored <= std::numeric_limits<int32_t>::max()) {
      // Written straight into the message, past setInterval(), so the limit has to be applied when
      // the interval is read.
      entry->set_interval_seconds(static_cast<int32_t>(stored));
      EXPECT_EQ(service->interval(), read);
    }
    // Leaves exactly one row for u1 in each round, so the value read is the one just inserted.
    db->exec("DELETE FROM slideshow_settings");
    SQLite::Statement insert(*db, "INSERT INTO slideshow_settings (interval, user_id) VALUES (?, 'u1')");
    insert.bind(1, static_cast<int64_t>(stored));
    insert.exec();
    EXPECT_EQ(migrator()->migratedInterval("u1"), read);
  }
}

TEST_F(SlideshowTest, TheSameUserKeepsOneListPerCompany) {
  auto service = readyService({savedTab("t1")});
  service->saveSlideshow({{}, "Own", {layoutSlide("t1")}});
  service->setInterval(11);
  auto* entry = settings->persistedSettings()->mutable_slideshows()->add_user_slideshows();
  entry->set_user_id("u1");
  entry->set_company_id("c1");
  // The tabs' owner changes together with the selected user, so an empty list below comes from the
  // company's own entry and not from tabs that belong to someone else.
  tabs.key = {"u1", "c1"};
  service->setContext(slideshowUserContext("u1", "c1"));
  EXPECT_TRUE(service->getSlideshows().empty());
  // The default, not the 11 set for the same user without a company.
  EXPECT_EQ(service->interval(), 5);
  tabs.key = {"u1", {}};
  service->setContext(slideshowUserContext("u1"));
  EXPECT_EQ(service->getSlideshows().size(), 1u);
  EXPECT_EQ(service->interval(), 11);
}

// Another instance on the settings file changes the user's slideshows (their interval is enough); the
// edit saved here then takes that change in while it is stored, and both are kept.
TEST_F(SlideshowTest, AnEditSavedAfterAnotherInstanceChangedTheSlideshowsKeepsBothChanges) {
  auto service = readyService({savedTab("t1"), savedTab("t2")});
  const QString id = service->saveSlideshow({{}, "Morning", {layoutSlide("t1")}});
  ASSERT_FALSE(id.isEmpty());

  // A second settings service over its own connection to the same file, standing in for another
  // running instance.
  const auto other = test::settingsSavedAtOnce(test::openSettingsDatabase(folder.filePath("videowall_settings.db3").toStdString()));
  auto* otherEntry = other->persistedSettings()->mutable_slideshows()->mutable_user_slideshows(0);
  ASSERT_EQ(otherEntry->user_id(), "u1");
  // Touches only the interval, while the edit below touches only the slideshows, so the two
  // changes can be merged without either one winning.
  otherEntry->set_interval_seconds(40);
  other->save();

  EXPECT_EQ(service->saveSlideshow({id, "Evening", {layoutSlide("t2")}}), id);
  const auto list = service->getSlideshows();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, "Evening");
  // This instance did not set 40 itself; it came in with the save above.
  EXPECT_EQ(service->interval(), 40);

  // A third settings service reads the file afresh, which shows that the merged result was stored
  // and not just held in memory.
  const auto restarted = startSettings();
  const auto& stored = restarted->persistedSettings()->slideshows().user_slideshows(0);
  EXPECT_EQ(stored.interval_seconds(), 40);
  ASSERT_EQ(stored.slideshows_size(), 1);
  EXPECT_EQ(stored.slideshows(0).name(), "Evening");
  ASSERT_EQ(stored.slideshows(0).layouts_size(), 1);
  EXPECT_EQ(stored.slideshows(0).layouts(0).tab_id(), "t2");
}

// An instance with nothing of its own to save takes in the interval another instance stored: its
// listeners are told, and not again for a change taken in that leaves the interval as it is.
TEST_F(SlideshowTest, AnIntervalAnotherInstanceStoredIsAnnouncedOnceTakenIn) {
  auto service = readyService({savedTab("t1")});
  ASSERT_EQ(service->interval(), 5);
  // readyService() adds the entry only in memory. It has to be in the file before the other
  // instance opens it, or there would be no entry 0 to change.
  settings->save();
  QSignalSpy updates(service.get(), &SlideshowService::intervalUpdated);
  QSignalSpy takenIn(settings.get(), &SettingsService::storedChangesTakenIn);

  const auto other = test::settingsSavedAtOnce(test::openSettingsDatabase(folder.filePath("videowall_settings.db3").toStdString()));
  other->persistedSettings()->mutable_slideshows()->mutable_user_slideshows(0)->set_interval_seconds(60);
  other->save();
  // Nothing was changed here, yet saving is what makes this instance take in what the other one
  // stored.
  settings->save();
  ASSERT_EQ(takenIn.size(), 1);
  // The announcement may arrive through the event loop, so it is waited for instead of being
  // expected right after save().
  ASSERT_TRUE(QTest::qWaitFor([&] { return !updates.isEmpty(); }, 5000)) << "the interval taken in is not announced";
  // Also removes the signal from the spy, so the check at the end starts from an empty one.
  EXPECT_EQ(updates.takeFirst().at(0).toInt(), 60);
  EXPECT_EQ(service->interval(), 60);

  // A change to another part of the settings: it is taken in as well, but leaves the interval at
  // 60.
  other->persistedSettings()->mutable_tabs()->add_user_tabs()->set_user_id("u2");
  other->save();
  settings->save();
  ASSERT_EQ(takenIn.size(), 2);
  // Lets an announcement that might be queued arrive before the spy is checked; without it the
  // check could pass too early.
  QCoreApplication::processEvents();
  EXPECT_TRUE(updates.isEmpty());
}

TEST_F(SlideshowTest, OperationsBeforeAnyUserAreRefused) {
  // setContext() is not called, so there is no user whose list could be read or changed.
  SlideshowServiceImpl service(migrator(), settings.get(), &tabs, nullptr);
  QtMessageCapture capture;
  EXPECT_TRUE(service.getSlideshows().empty());
  EXPECT_TRUE(service.saveSlideshow({{}, "A", {layoutSlide("t1")}}).isEmpty());
  EXPECT_EQ(service.interval(), 5);
  const auto count = std::count_if(capture.messages().begin(), capture.messages().end(), [](const auto& m) {
    return m.type == QtCriticalMsg && m.text == "User slideshows are not initialized";
  });
  // One critical message from each of the three calls above. The interval still returns its
  // default, and the other two return empty values.
  EXPECT_EQ(count, 3);
}

}  // namespace
}  // namespace desktop::videowall
