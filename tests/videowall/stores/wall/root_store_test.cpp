#include "root_store_services.h"
#include "support/test_paths.h"
#include "../saved_tabs.h"
#include "../window_store_fakes.h"

#include "videowall/services/service_container.h"
#include "videowall/services/settings_service/settings_service_impl.h"
#include "videowall/stores/wall/root_store.h"
#include "videowall/stores/wall/toolbar_store.h"
#include "videowall/stores/wall/window_store.h"
#include "videowall/support/fake_user_settings_service.h"
#include "videowall/support/offscreen_screens.h"
#include "videowall/support/qt_message_capture.h"

#include "orvo/desktop/videowall/v1/settings/settings.pb.h"

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>


#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <boost/property_tree/ptree.hpp>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace desktop::videowall {
namespace {

using orvo::desktop::videowall::v1::settings::PersistedSettings;
using orvo::desktop::videowall::v1::settings::PersistedUI;
using test::savedTab;
using MonitorCommand = MonitorsService::MonitorControlCommand;

// Runs a program with the given input; its standard output, or nullopt when it fails.
std::optional<QByteArray> run(const QString& program, const QStringList& arguments, const QByteArray& input = {}) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForStarted(30000)) {
    return std::nullopt;
  }
  process.write(input);
  process.closeWriteChannel();
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    ADD_FAILURE() << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return std::nullopt;
  }
  return process.readAllStandardOutput();
}

// A saved window as text: "tab <id> active <0|1> space <id>".
std::string describe(const PersistedUI::Window& window) {
  return "tab " + window.tab_id() + " active " + (window.is_active() ? "1" : "0") + " space " +
         window.cambar_space_id();
}

class RootStoreTest : public ::testing::Test {
protected:
  explicit RootStoreTest(const QStringList& screens = {QStringLiteral("A"), QStringLiteral("B")},
                         const std::vector<orvo::desktop::videowall::v1::types::Tab>& userTabs = {
                             savedTab("t1", "One"), savedTab("t2", "Two")})
      : platform(screens) {
    EXPECT_TRUE(dir.isValid());
    settings = new SettingsServiceImpl(
        std::make_shared<SQLite::Database>(databasePath().toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE),
        &owner);
    boost::property_tree::ptree configuration;
    configuration.put("settings_service.save_timeout_seconds", 0);
    settings->init(configuration);
    cloud->context.set_user_id("u1");
    cloud->context.mutable_company_context()->set_company_id("c1");
    tabs.signIn(userTabs);
    for (Service* service : std::initializer_list<Service*>{userSettings, settings, monitors, &tabs.service, &tabs.ipc,
                                                            preview, cloud, platformService}) {
      container.registerService(service);
    }
  }

  QString databasePath() const { return dir.filePath(QStringLiteral("videowall_settings.db3")); }

  // Test stores for what a window store creates: the root store only relays to them. The program's
  // own factories have tests of their own.
  RootStore::WindowFactories windowFactories(bool withSlideshow = true) {
    return [this, withSlideshow](StoreContext& context, const QString&) {
      registerStoreFactory<IToolbarStore>(
          context, [this](AbstractStore* parent) -> IToolbarStore* { return new ToolbarStore(&tabs.ipc, parent); });
      registerStoreFactory<ITabStore>(context, [this](AbstractStore* parent) -> ITabStore* {
        auto* store = new test::RecordingTabStore(parent);
        tabStores.emplace_back(store);
        return store;
      });
      if (withSlideshow) {
        registerStoreFactory<SlideshowStore>(
            context, [](AbstractStore* parent) -> SlideshowStore* { return new test::FakeSlideshowStore(parent); });
      }
      // The user has spaces, so the window shows the wall.
      registerStoreFactory<MultiSpaceCamBarStore>(context, [](AbstractStore* parent) -> MultiSpaceCamBarStore* {
        auto* camBar = new test::FakeCamBarStore(parent);
        camBar->spacesStore->spaces = 1;
        camBar->spacesStore->setIsLoading(false);
        return camBar;
      });
    };
  }

  // The root store after its first turn of the event loop.
  void start(bool withSlideshow = true, QQmlEngine* engine = nullptr) {
    store = std::make_unique<RootStore>(container, Application::kVideoWallApp, engine, windowFactories(withSlideshow),
                                        nullptr);
    QObject::connect(store.get(), &RootStore::openWindow, store.get(),
                     [this](WindowStore* windowStore, QScreen* screen, int) { windows[screen->name()] = windowStore; });
    settle();
  }

  // QML's part: the window goes on closeWindow, and its destruction is reported in a later turn.
  void answerAsQml() {
    QObject::connect(
        store.get(), &RootStore::closeWindow, store.get(),
        [this](WindowStore* windowStore, bool deactivate) { store->windowClosed(windowStore, deactivate); },
        Qt::QueuedConnection);
  }

  void settle() {
    for (int turn = 0; turn < 3; ++turn) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  QScreen* screen(const QString& name) const {
    for (QScreen* each : QGuiApplication::screens()) {
      if (each->name() == name) {
        return each;
      }
    }
    ADD_FAILURE() << "no screen " << name.toStdString();
    return nullptr;
  }

  void command(const QStringList& names, MonitorCommand command) {
    QList<QScreen*> targets;
    for (const QString& name : names) {
      targets << screen(name);
    }
    Q_EMIT monitors->monitorControl(targets, command);
  }

  WindowStore* window(const QString& name) const { return windows.value(name); }

  // The desktop application signs the user into another company, whose tabs are stored.
  void switchToCompany(const std::string& company,
                       const std::vector<orvo::desktop::videowall::v1::types::Tab>& companyTabs) {
    auto* entry = tabs.settings.settings.mutable_tabs()->add_user_tabs();
    entry->set_user_id("u1");
    entry->set_company_id(company);
    for (const auto& tab : companyTabs) {
      *entry->add_tabs() = tab;
    }
    cloud->context.mutable_company_context()->set_company_id(company);
    tabs.service.setContext(cloud->context);
  }
  test::RecordingTabStore* tabStoreOf(const QString& name) const {
    return static_cast<test::RecordingTabStore*>(window(name)->tabStore());
  }

  // The saved windows of a user key, by window id, from the live settings.
  std::map<std::string, std::string> savedWindows(const PersistedSettings& from, const std::string& key) const {
    std::map<std::string, std::string> described;
    const auto& all = from.ui().multi_space_windows();
    if (const auto entry = all.find(key); entry != all.end()) {
      for (const auto& [id, saved] : entry->second.windows_by_monitor_id()) {
        described[id] = describe(saved);
      }
    }
    return described;
  }

  // The stored row, read by sqlcipher, gunzipped and decoded by protoc, independently of the code.
  PersistedSettings stored() {
    PersistedSettings decoded;
    const auto hex = run("sqlcipher", {databasePath(), "SELECT hex(data) FROM settings_service WHERE id='persisted_settings'"});
    if (!hex) {
      return decoded;
    }
    const auto raw = run("gzip", {"-dc"}, QByteArray::fromHex(hex->trimmed()));
    if (!raw) {
      return decoded;
    }
    // protoc judges that the bytes are a valid message of the schema; the comparisons then read the same
    // bytes (parsing protoc's text form instead crashes inside libprotobuf under ThreadSanitizer).
    const auto text = run("protoc", {"--decode=orvo.desktop.videowall.v1.settings.PersistedSettings",
                                     "-I" + mosaiq::test::sourcePath("proto"),
                                     "orvo/desktop/videowall/v1/settings/settings.proto"},
                          *raw);
    EXPECT_TRUE(text.has_value());
    EXPECT_TRUE(decoded.ParseFromArray(raw->constData(), static_cast<int>(raw->size())));
    return decoded;
  }

  test::OffscreenScreens platform;
  QTemporaryDir dir;
  QObject owner;
  test::FakeUserSettingsService* userSettings = new test::FakeUserSettingsService(&owner);
  SettingsServiceImpl* settings = nullptr;
  test::FakeMonitorsService* monitors = new test::FakeMonitorsService(&owner);
  test::NoChannelPreviewService* preview = new test::NoChannelPreviewService(&owner);
  test::SessionCloudService* cloud = new test::SessionCloudService(&owner);
  test::CountingPlatformService* platformService = new test::CountingPlatformService(&owner);
  test::SavedTabs tabs;
  ServiceContainer container;
  std::vector<QPointer<test::RecordingTabStore>> tabStores;
  QHash<QString, QPointer<WindowStore>> windows;
  std::unique_ptr<RootStore> store;
};

TEST_F(RootStoreTest, CommandsOpenAndCloseWindowsAndTheLayoutIsSavedPerUserAndScreen) {
  start();
  answerAsQml();
  QSignalSpy opened(store.get(), &RootStore::openWindow);
  command({"A", "B"}, MonitorCommand::OpenWindows);
  ASSERT_EQ(opened.size(), 2);
  EXPECT_EQ(opened[0][2].toInt(), 0);
  EXPECT_EQ(opened[1][2].toInt(), 1);
  EXPECT_EQ(platformService->windowStores.size(), 2u);
  EXPECT_NE(window("A")->context(), window("B")->context());
  static_cast<test::FakeCamBarStore*>(window("B")->camBarStore())->openSpace("s9");
  EXPECT_EQ(window("B")->windowId(), "B");

  // Both in one command: each saves its changes and stays active.
  QPointer<test::RecordingTabStore> tabA = tabStoreOf("A");
  QPointer<test::RecordingTabStore> tabB = tabStoreOf("B");
  command({"A", "B"}, MonitorCommand::SaveAndClose);
  EXPECT_EQ(tabA->saves, 1);
  EXPECT_EQ(tabB->saves, 1);
  settle();
  EXPECT_TRUE(tabA.isNull());
  EXPECT_TRUE(tabB.isNull());
  EXPECT_EQ(savedWindows(*settings->persistedSettings(), "u1_c1"),
            (std::map<std::string, std::string>{{"A", "tab t1 active 1 space "}, {"B", "tab t1 active 1 space s9"}}));

  // A alone: closed by that one command, it is no longer active.
  command({"A"}, MonitorCommand::OpenWindows);
  ASSERT_EQ(opened.size(), 3);
  command({"A"}, MonitorCommand::SaveAndClose);
  settle();
  settings->save();
  EXPECT_EQ(savedWindows(stored(), "u1_c1"),
            (std::map<std::string, std::string>{{"A", "tab t1 active 0 space "}, {"B", "tab t1 active 1 space s9"}}));

  // Only the active window comes back, with its camera-bar space.
  command({"A", "B"}, MonitorCommand::RestoreWindows);
  ASSERT_EQ(opened.size(), 4);
  EXPECT_EQ(qvariant_cast<QScreen*>(opened[3][1]), screen("B"));
  EXPECT_EQ(window("B")->camBarStore()->spaceId(), "s9");
  EXPECT_EQ(window("B")->activeTabId(), std::optional<std::string>("t1"));
}

TEST_F(RootStoreTest, ARemovedScreensWindowIsSavedAndStaysActive) {
  start();
  answerAsQml();
  command({"B"}, MonitorCommand::OpenWindows);
  QPointer<test::RecordingTabStore> tab = tabStoreOf("B");
  QSignalSpy screens(store.get(), &RootStore::updateScreens);
  platform.change({QStringLiteral("A")});
  ASSERT_FALSE(screens.isEmpty());
  EXPECT_EQ(qvariant_cast<QList<QScreen*>>(screens.back()[0]), QList<QScreen*>{screen("A")});
  EXPECT_EQ(tab->saves, 1);
  settle();
  EXPECT_TRUE(tab.isNull());
  EXPECT_EQ(savedWindows(*settings->persistedSettings(), "u1_c1"),
            (std::map<std::string, std::string>{{"B", "tab t1 active 1 space "}}));

  // Back again, the screen gets its window from the next restore.
  platform.change({QStringLiteral("A"), QStringLiteral("B")});
  settle();
  QSignalSpy opened(store.get(), &RootStore::openWindow);
  command({"A", "B"}, MonitorCommand::RestoreWindows);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(qvariant_cast<QScreen*>(opened[0][1]), screen("B"));
}

// The program's end: its event loop runs and is asked to quit.
void endTheRootStoresEventLoop() {
  QTimer::singleShot(0, [] { QCoreApplication::quit(); });
  QCoreApplication::exec();
}

// A window last closed alone, opened again with another: both are open when the program ends, and
// both are stored at once as active with their tab and camera-bar space. QML's windows go with the
// engine afterwards, each reporting its end as a close by the user would: that changes nothing.
TEST_F(RootStoreTest, EveryWindowOpenWhenTheProgramEndsIsKeptActive) {
  start();
  answerAsQml();
  command({"A"}, MonitorCommand::OpenWindows);
  command({"A"}, MonitorCommand::SaveAndClose);
  settle();
  command({"A", "B"}, MonitorCommand::OpenWindows);
  static_cast<test::FakeCamBarStore*>(window("B")->camBarStore())->openSpace("s9");

  endTheRootStoresEventLoop();
  const std::map<std::string, std::string> kept{{"A", "tab t1 active 1 space "}, {"B", "tab t1 active 1 space s9"}};
  EXPECT_EQ(savedWindows(stored(), "u1_c1"), kept);
  store->windowClosed(window("A"), true);
  store->windowClosed(window("B"), true);
  settle();
  EXPECT_EQ(savedWindows(*settings->persistedSettings(), "u1_c1"), kept);
}

// An open window is in the settings as active from its opening on, and its tab and camera-bar space
// follow it, so that a periodic save stores it although the program never ends cleanly.
TEST_F(RootStoreTest, AnOpenWindowIsKeptActiveFromItsOpeningOnWithEachTabAndSpace) {
  start();
  command({"A", "B"}, MonitorCommand::OpenWindows);
  EXPECT_EQ(savedWindows(*settings->persistedSettings(), "u1_c1"),
            (std::map<std::string, std::string>{{"A", "tab t1 active 1 space "}, {"B", "tab t1 active 1 space "}}));

  window("A")->setSelectedTabIndex(1);
  static_cast<test::FakeCamBarStore*>(window("B")->camBarStore())->openSpace("s9");
  settings->save();
  EXPECT_EQ(savedWindows(stored(), "u1_c1"), (std::map<std::string, std::string>{
                                                 {"A", "tab t2 active 1 space "}, {"B", "tab t1 active 1 space s9"}}));
}

// The desktop application signs the user into another company with a window open: what the window
// showed stays kept under the first company, and from then on it is the second one's window.
TEST_F(RootStoreTest, AWindowOpenAcrossASessionSwitchIsKeptUnderEachSession) {
  start();
  answerAsQml();
  command({"A"}, MonitorCommand::OpenWindows);
  window("A")->setSelectedTabIndex(1);

  switchToCompany("c2", {savedTab("t3", "Three")});
  EXPECT_EQ(window("A")->userKey(), "u1_c2");
  EXPECT_EQ(savedWindows(*settings->persistedSettings(), "u1_c1"),
            (std::map<std::string, std::string>{{"A", "tab t2 active 1 space "}}));
  EXPECT_EQ(savedWindows(*settings->persistedSettings(), "u1_c2"),
            (std::map<std::string, std::string>{{"A", "tab t3 active 1 space "}}));

  command({"A"}, MonitorCommand::SaveAndClose);
  settle();
  EXPECT_EQ(savedWindows(*settings->persistedSettings(), "u1_c1"),
            (std::map<std::string, std::string>{{"A", "tab t2 active 1 space "}}));
  EXPECT_EQ(savedWindows(*settings->persistedSettings(), "u1_c2"),
            (std::map<std::string, std::string>{{"A", "tab t3 active 0 space "}}));
}

// The desktop application switches to another company and back, each with its own tabs: back in the
// first company the window shows the tab it had there, and that company's entry keeps it.
TEST_F(RootStoreTest, AWindowSwitchedToAnotherSessionAndBackShowsItsTabThere) {
  start();
  answerAsQml();
  command({"A"}, MonitorCommand::OpenWindows);
  window("A")->setSelectedTabIndex(1);

  const auto& firstTabs = tabs.settings.settings.tabs().user_tabs(0).tabs();
  const std::vector<orvo::desktop::videowall::v1::types::Tab> firstCompanyTabs(firstTabs.begin(), firstTabs.end());
  switchToCompany("c2", {savedTab("t3", "Three"), savedTab("t4", "Four")});
  window("A")->setSelectedTabIndex(0);
  // Back to the first company, whose tabs are the same two.
  switchToCompany("c1", firstCompanyTabs);

  EXPECT_EQ(window("A")->userKey(), "u1_c1");
  EXPECT_EQ(window("A")->activeTabId(), std::optional<std::string>("t2"));
  EXPECT_EQ(savedWindows(*settings->persistedSettings(), "u1_c1"),
            (std::map<std::string, std::string>{{"A", "tab t2 active 1 space "}}));
  EXPECT_EQ(savedWindows(*settings->persistedSettings(), "u1_c2"),
            (std::map<std::string, std::string>{{"A", "tab t3 active 1 space "}}));
}

TEST_F(RootStoreTest, ASecondCloseWhileTheFirstIsPendingDoesNothing) {
  start();
  command({"A"}, MonitorCommand::OpenWindows);
  QSignalSpy closing(store.get(), &RootStore::closeWindow);
  test::RecordingTabStore* tab = tabStoreOf("A");
  command({"A"}, MonitorCommand::SaveAndClose);
  command({"A"}, MonitorCommand::SaveAndClose);
  command({"A"}, MonitorCommand::DiscardAndClose);
  command({"A"}, MonitorCommand::SaveChanges);
  EXPECT_EQ(closing.size(), 1);
  EXPECT_TRUE(closing[0][1].toBool());
  EXPECT_EQ(tab->saves, 1);
  EXPECT_EQ(tab->resets, 0);
  // Still open, the window's status is reported.
  ASSERT_FALSE(monitors->reports.empty());
  EXPECT_EQ(monitors->reports.back().size(), 1u);
}

// Commands for screens whose windows are closing, before QML reports them gone: the last one decides,
// and an open is carried out once the window closed.
TEST_F(RootStoreTest, AnOpenWhileTheWindowClosesIsCarriedOutOnceItClosed) {
  struct Case {
    const char* name;
    QStringList screens;
    std::vector<MonitorCommand> commands;  // each for all the screens, in one turn of the event loop
    QStringList reopened;
  };
  const std::vector<Case> cases = {
      {"save and close, then open", {"A"}, {MonitorCommand::SaveAndClose, MonitorCommand::OpenWindows}, {"A"}},
      {"discard and close, then open", {"A"}, {MonitorCommand::DiscardAndClose, MonitorCommand::OpenWindows}, {"A"}},
      {"an open dropped by a later close",
       {"A"},
       {MonitorCommand::SaveAndClose, MonitorCommand::OpenWindows, MonitorCommand::DiscardAndClose},
       {}},
      {"an open after a close, twice", {"A"},
       {MonitorCommand::SaveAndClose, MonitorCommand::OpenWindows, MonitorCommand::OpenWindows}, {"A"}},
      // Closed alone, a window is stored as inactive, and a restore leaves it closed.
      {"one window closed, then restored", {"A"}, {MonitorCommand::SaveAndClose, MonitorCommand::RestoreWindows}, {}},
      {"two windows closed, then restored",
       {"A", "B"},
       {MonitorCommand::SaveAndClose, MonitorCommand::RestoreWindows},
       {"A", "B"}},
  };
  start();
  answerAsQml();
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    command(each.screens, MonitorCommand::OpenWindows);
    settle();
    QSignalSpy opened(store.get(), &RootStore::openWindow);
    for (const MonitorCommand sent : each.commands) {
      command(each.screens, sent);
    }
    EXPECT_TRUE(opened.isEmpty());
    settle();
    QStringList reopened;
    for (const QList<QVariant>& arguments : opened) {
      reopened << qvariant_cast<QScreen*>(arguments[1])->name();
    }
    EXPECT_EQ(reopened, each.reopened);
    ASSERT_FALSE(monitors->reports.empty());
    EXPECT_EQ(monitors->reports.back().size(), static_cast<std::size_t>(each.reopened.size()));
    command({"A", "B"}, MonitorCommand::DiscardAndClose);
    settle();
  }
}

TEST_F(RootStoreTest, RestoringWithoutSavedActiveWindowsDoesNothing) {
  start();
  QSignalSpy opened(store.get(), &RootStore::openWindow);
  QSignalSpy highlight(store.get(), &RootStore::resetHighlight);
  command({"A", "B"}, MonitorCommand::RestoreWindows);
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_TRUE(highlight.isEmpty());
  EXPECT_EQ(monitors->reports.size(), 1u);
}

// The window store gets the engine's root context, and QML's window reaches the platform service.
TEST_F(RootStoreTest, WindowStoresLiveInTheEnginesRootContext) {
  QQmlEngine engine;
  start(true, &engine);
  command({"A"}, MonitorCommand::OpenWindows);
  EXPECT_EQ(QQmlEngine::contextForObject(window("A")), engine.rootContext());
  QObject qmlWindow;
  store->onWindowCreated(&qmlWindow);
  EXPECT_EQ(platformService->windows, std::vector<QObject*>{&qmlWindow});
  EXPECT_EQ(platformService->windowStores, std::vector<QObject*>{window("A")});
  // The stores go before the engine.
  store.reset();
}

TEST_F(RootStoreTest, OpenOnAnOpenScreenStillRefreshesTheStatusAndTheHighlight) {
  start();
  ASSERT_EQ(monitors->reports.size(), 1u);
  EXPECT_TRUE(monitors->reports.front().empty());
  QSignalSpy opened(store.get(), &RootStore::openWindow);
  QSignalSpy highlight(store.get(), &RootStore::resetHighlight);
  command({"A"}, MonitorCommand::OpenWindows);
  command({"A"}, MonitorCommand::OpenWindows);
  EXPECT_EQ(opened.size(), 1);
  EXPECT_EQ(highlight.size(), 2);
  ASSERT_EQ(monitors->reports.size(), 3u);
  EXPECT_EQ(monitors->reports.back().size(), 1u);
}

TEST_F(RootStoreTest, StatusReportsCarryEachWindowsUnsavedChanges) {
  start();
  command({"A", "B"}, MonitorCommand::OpenWindows);
  tabStoreOf("A")->setUnsaved(true);
  std::map<QString, bool> reported;
  for (const MonitorsService::MonitorStatus& status : monitors->reports.back()) {
    reported[status.screen->name()] = status.hasUnsavedChanges;
  }
  EXPECT_EQ(reported, (std::map<QString, bool>{{"A", true}, {"B", false}}));

  // Save and Discard reach only open windows.
  command({"A", "B"}, MonitorCommand::SaveChanges);
  command({"B"}, MonitorCommand::DiscardChanges);
  EXPECT_EQ(tabStoreOf("A")->saves, 1);
  EXPECT_EQ(tabStoreOf("B")->saves, 1);
  EXPECT_EQ(tabStoreOf("B")->resets, 1);
}

TEST_F(RootStoreTest, TheHighlightNeedsTheRequestAndMoreThanOneScreen) {
  start();
  QSignalSpy highlight(store.get(), &RootStore::resetHighlight);
  Q_EMIT monitors->isHighlightActiveChanged(true);
  platform.change({QStringLiteral("A")});
  Q_EMIT monitors->isHighlightActiveChanged(true);
  Q_EMIT monitors->isHighlightActiveChanged(false);
  std::vector<bool> values;
  for (const QList<QVariant>& arguments : highlight) {
    values.push_back(arguments[0].toBool());
  }
  // With one screen left, every reset (the removal's among them) turns the highlight off.
  ASSERT_GE(values.size(), 3u);
  EXPECT_TRUE(values.front());
  EXPECT_EQ(std::vector<bool>(values.begin() + 1, values.end()), std::vector<bool>(values.size() - 1, false));
}

TEST_F(RootStoreTest, AWindowThatCannotBeBuiltIsReportedAndTheProgramGoesOn) {
  start(false);
  QSignalSpy opened(store.get(), &RootStore::openWindow);
  test::QtMessageCapture messages;
  command({"A"}, MonitorCommand::OpenWindows);
  EXPECT_TRUE(opened.isEmpty());
  bool reported = false;
  for (const auto& message : messages.messages()) {
    reported |= message.type == QtCriticalMsg && message.text.startsWith("Failed to open a window on screen \"A\"");
  }
  EXPECT_TRUE(reported);
  EXPECT_TRUE(monitors->reports.back().empty());
}

TEST_F(RootStoreTest, FeatureFlagIsExactlyTrueWithTheDefaultForUnset) {
  start();
  struct FlagCase {
    const char* value;  // null: unset
    bool defaultValue;
    bool expected;
  };
  const std::vector<FlagCase> cases{
      {nullptr, false, false}, {nullptr, true, true},  {"True", false, true}, {"True", true, true},
      {"true", false, false},  {"true", true, false},  {"", false, false},    {"", true, false},
  };
  const char* name = "VIDEOWALL_ROOT_STORE_TEST_FLAG";
  for (const FlagCase& row : cases) {
    SCOPED_TRACE(std::string(row.value ? row.value : "<unset>") + (row.defaultValue ? " default on" : " default off"));
    if (row.value) {
      qputenv(name, row.value);
    } else {
      qunsetenv(name);
    }
    EXPECT_EQ(store->featureFlag(QString::fromLatin1(name), row.defaultValue), row.expected);
  }
  qunsetenv(name);
}

// The three process-wide switches are read once, at construction, and logged.
TEST_F(RootStoreTest, TheSwitchesAreReadAndLoggedAtConstruction) {
  struct SwitchCase {
    std::vector<std::pair<const char*, const char*>> environment;
    QStringList lines;
  };
  const std::vector<SwitchCase> cases{
      {{},
       {"Win enhancements enabled: false", "Decoder initial pool size: 10", "D3d11 render path: copy"}},
      {{{"winEnhancements", "True"}, {"initialPoolSize", "70000"}, {"d3d11", "shared"}},
       {"Win enhancements enabled: true", "Decoder initial pool size: 4464", "D3d11 render path: shared"}},
      {{{"winEnhancements", "true"}, {"initialPoolSize", "ten"}, {"d3d11", ""}},
       {"Win enhancements enabled: false", "Decoder initial pool size: 0", "D3d11 render path: "}},
  };
  for (const SwitchCase& row : cases) {
    SCOPED_TRACE(row.lines.join(", ").toStdString());
    for (const char* name : {"winEnhancements", "initialPoolSize", "d3d11"}) {
      qunsetenv(name);
    }
    for (const auto& [name, value] : row.environment) {
      qputenv(name, value);
    }
    test::QtMessageCapture messages;
    RootStore root(container, Application::kVideoWallApp, nullptr, windowFactories(), nullptr);
    QStringList lines;
    for (const auto& message : messages.messages()) {
      if (message.type == QtDebugMsg) {
        lines << message.text;
      }
    }
    EXPECT_EQ(lines, row.lines);
  }
  for (const char* name : {"winEnhancements", "initialPoolSize", "d3d11"}) {
    qunsetenv(name);
  }
}

class NoTabsTest : public RootStoreTest {
protected:
  NoTabsTest() : RootStoreTest({QStringLiteral("A"), QStringLiteral("B")}, {}) {}
};

// A window without an active tab takes its saved entry away, and the user key goes with its last one.
TEST_F(NoTabsTest, AWindowWithoutATabRemovesItsSavedEntry) {
  auto& saved = (*settings->persistedSettings()->mutable_ui()->mutable_multi_space_windows())["u1_c1"];
  (*saved.mutable_windows_by_monitor_id())["A"].set_tab_id("gone");
  (*saved.mutable_windows_by_monitor_id())["B"].set_tab_id("gone");
  start();
  answerAsQml();
  command({"A"}, MonitorCommand::OpenWindows);
  EXPECT_EQ(window("A")->activeTabId(), std::nullopt);
  command({"A"}, MonitorCommand::SaveAndClose);
  settle();
  EXPECT_EQ(savedWindows(*settings->persistedSettings(), "u1_c1"),
            (std::map<std::string, std::string>{{"B", "tab gone active 0 space "}}));

  command({"B"}, MonitorCommand::OpenWindows);
  command({"B"}, MonitorCommand::DiscardAndClose);
  settle();
  EXPECT_FALSE(settings->persistedSettings()->ui().multi_space_windows().contains("u1_c1"));
}

// A wall without a tab open when the program ends is kept too, and opens again.
TEST_F(NoTabsTest, AWindowWithoutATabOpenWhenTheProgramEndsIsKeptActive) {
  start();
  answerAsQml();
  command({"A"}, MonitorCommand::OpenWindows);
  endTheRootStoresEventLoop();
  store->windowClosed(window("A"), true);
  settle();
  EXPECT_EQ(savedWindows(*settings->persistedSettings(), "u1_c1"),
            (std::map<std::string, std::string>{{"A", "tab  active 1 space "}}));

  QSignalSpy opened(store.get(), &RootStore::openWindow);
  command({"A", "B"}, MonitorCommand::RestoreWindows);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(qvariant_cast<QScreen*>(opened[0][1]), screen("A"));
}

class NamelessScreenTest : public RootStoreTest {
protected:
  NamelessScreenTest() : RootStoreTest({QStringLiteral("A"), QString()}) {}
};

TEST_F(NamelessScreenTest, AWindowOnANamelessScreenIsNeverSaved) {
  start();
  answerAsQml();
  command({"A", ""}, MonitorCommand::OpenWindows);
  ASSERT_NE(window(""), nullptr);
  const QString id = window("")->windowId();
  EXPECT_TRUE(id.startsWith('{')) << id.toStdString();
  EXPECT_FALSE(QUuid::fromString(id).isNull());
  command({"A", ""}, MonitorCommand::SaveAndClose);
  settle();
  EXPECT_EQ(savedWindows(*settings->persistedSettings(), "u1_c1"),
            (std::map<std::string, std::string>{{"A", "tab t1 active 1 space "}}));
}

}  // namespace
}  // namespace desktop::videowall
