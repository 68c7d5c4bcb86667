#include "fake_desktop_ipc_service.h"
#include "videowall/support/fake_user_settings_service.h"
#include "recording_services.h"
#include "videowall/application/application.h"
#include "videowall/checks/check_violation.h"
#include "videowall/support/qt_message_capture.h"

#include <QFile>
#include <QQmlComponent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <SQLiteCpp/Database.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <optional>

namespace desktop::videowall::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Stage = ServiceRosterRow::Stage;

int argc = 1;
char programName[] = "application_test";
char* argv[] = {programName, nullptr};

template <typename T>
Service* make(Application& app) {
  auto* service = new T(&app);
  QString name = QString::fromLatin1(T::staticMetaObject.className());
  service->setObjectName(name.mid(name.lastIndexOf(u':') + 1));
  return service;
}

constexpr std::array kLinkRoster{ServiceRosterRow{"DesktopIpcServiceImpl", Stage::Local, &make<FakeDesktopIpcService>}};

// Sets (or with nullopt removes) an environment variable for the test's lifetime.
class ScopedEnvironment {
public:
  ScopedEnvironment(const char* name, std::optional<QByteArray> value)
      : _name(name), _previous(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt) {
    set(value);
  }
  ~ScopedEnvironment() { set(_previous); }

private:
  void set(const std::optional<QByteArray>& value) {
    if (value) {
      qputenv(_name, *value);
    } else {
      qunsetenv(_name);
    }
  }

  const char* _name;
  std::optional<QByteArray> _previous;
};

class ApplicationTest : public ::testing::Test {
protected:
  void SetUp() override { journal().clear(); }

  FakeDesktopIpcService& link(Application& app) {
    return *static_cast<FakeDesktopIpcService*>(app.serviceContainer().get<DesktopIpcService>());
  }

  bool logged(const QString& text) const {
    for (const auto& message : _messages.messages()) {
      if (message.text == text) {
        return true;
      }
    }
    return false;
  }

  QtMessageCapture _messages;
  ScopedEnvironment _debugServer{"debugServer", std::nullopt};
  ScopedEnvironment _cachePath{"VIDEOWALL_CACHE_PATH", std::nullopt};
};

TEST_F(ApplicationTest, QuitIsRefusedWhileTheLinkIsConnectedAndAcceptedOnceItDrops) {
  Application app(argc, argv, Application::kKordelApp);
  app.init(kLinkRoster);
  bool runningAfterQuit = false;
  QTimer::singleShot(0, &app, [&] {
    link(app).setConnected(true);
    QCoreApplication::quit();
    QTimer::singleShot(100, &app, [&] {
      runningAfterQuit = true;
      link(app).setConnected(false);
    });
  });

  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_TRUE(runningAfterQuit);
  EXPECT_TRUE(logged(QStringLiteral("Ignore Qt's quit event")));
  EXPECT_TRUE(logged(QStringLiteral("Accept Qt's quit event")));
}

TEST_F(ApplicationTest, ClosingTheLastWindowWhileTheLinkIsConnectedDoesNotQuit) {
  Application app(argc, argv, Application::kKordelApp);
  app.init(kLinkRoster);
  QWindow window;
  window.show();
  bool runningAfterClose = false;
  QTimer::singleShot(0, &app, [&] {
    link(app).setConnected(true);
    window.close();
    QTimer::singleShot(300, &app, [&] {
      runningAfterClose = QGuiApplication::allWindows().contains(&window) && !window.isVisible();
      link(app).setConnected(false);
    });
  });

  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_TRUE(runningAfterClose);
  EXPECT_TRUE(logged(QStringLiteral("Ignore Qt's quit event")));
}

TEST_F(ApplicationTest, TheLinkDroppingBeforeItWasEverUpDoesNotQuit) {
  Application app(argc, argv, Application::kKordelApp);
  app.init(kLinkRoster);
  QWindow window;
  window.show();
  QTimer::singleShot(0, &app, [&] {
    link(app).setConnected(false);
    QTimer::singleShot(300, &app, [] { QCoreApplication::exit(5); });
  });

  EXPECT_EQ(QApplication::exec(), 5);
  EXPECT_FALSE(logged(QStringLiteral("Accept Qt's quit event")));
}

TEST_F(ApplicationTest, NoWindowShortlyAfterStartQuitsUnlessTheLinkIsConnected) {
  for (const bool connected : {false, true}) {
    SCOPED_TRACE(connected ? "connected" : "not connected");
    Application app(argc, argv, Application::kKordelApp);
    app.init(kLinkRoster);
    link(app).setConnected(connected);
    // Well after the check: only reached when the check did not end the loop.
    QTimer::singleShot(2600, &app, [] { QCoreApplication::exit(7); });

    EXPECT_EQ(QApplication::exec(), connected ? 7 : 0);
    EXPECT_EQ(logged(QStringLiteral("Ignore Qt's quit event")), connected);
  }
}

TEST_F(ApplicationTest, ExitWithACodeIsNotAQuitRequestAndIsNeverRefused) {
  Application app(argc, argv, Application::kKordelApp);
  app.init(kLinkRoster);
  QTimer::singleShot(0, &app, [&] {
    link(app).setConnected(true);
    QCoreApplication::exit(-1);
  });

  EXPECT_EQ(QApplication::exec(), -1);
}

TEST_F(ApplicationTest, TheLinkIsPointedAtTheDesktopApplicationsAddressAfterEveryServiceIsInitialised) {
  ScopedEnvironment hostname("VIDEOWALL_IPC_HOSTNAME_NEW", "unix:/run/user/1000/desktop.sock");
  Application app(argc, argv, Application::kKordelApp);
  app.init(kLinkRoster);

  EXPECT_THAT(link(app).hostnames, ElementsAre("unix:/run/user/1000/desktop.sock"));
}

constexpr std::array kRecordingRoster{
    // Out of stage order on purpose: the cloud stage is created first, the debug server last.
    ServiceRosterRow{"FirstLocalRecordingService", Stage::Local, &make<FirstLocalRecordingService>},
    ServiceRosterRow{"DebugRecordingService", Stage::DebugServer, &make<DebugRecordingService>},
    ServiceRosterRow{"AbsentService", Stage::Local, nullptr},
    ServiceRosterRow{"CloudRecordingService", Stage::Cloud, &make<CloudRecordingService>},
    ServiceRosterRow{"SecondLocalRecordingService", Stage::Local, &make<SecondLocalRecordingService>},
};

TEST_F(ApplicationTest, ServicesInitInCreationOrderAndShutDownInReverseBeforeAnyIsDeleted) {
  struct Case {
    std::optional<QByteArray> debugServer;
    std::vector<std::string> expected;
  };
  const std::vector<std::string> withoutDebugServer{
      "init CloudRecordingService",         "init FirstLocalRecordingService",
      "init SecondLocalRecordingService",   "shutdown SecondLocalRecordingService",
      "shutdown FirstLocalRecordingService", "shutdown CloudRecordingService",
      "destroy CloudRecordingService",      "destroy FirstLocalRecordingService",
      "destroy SecondLocalRecordingService"};
  const std::vector<std::string> withDebugServer{
      "init CloudRecordingService",          "init FirstLocalRecordingService",
      "init SecondLocalRecordingService",    "init DebugRecordingService",
      "shutdown DebugRecordingService",      "shutdown SecondLocalRecordingService",
      "shutdown FirstLocalRecordingService", "shutdown CloudRecordingService",
      "destroy CloudRecordingService",       "destroy FirstLocalRecordingService",
      "destroy SecondLocalRecordingService", "destroy DebugRecordingService"};
  const Case cases[] = {
      {std::nullopt, withoutDebugServer},
      {"false", withoutDebugServer},
      {"TRUE", withoutDebugServer},
      {"True", withDebugServer},
  };
  for (const auto& [debugServer, expected] : cases) {
    SCOPED_TRACE(debugServer.value_or("unset").toStdString());
    ScopedEnvironment environment("debugServer", debugServer);
    journal().clear();
    {
      Application app(argc, argv, Application::kKordelApp);
      app.init(kRecordingRoster);
      app.shutdown();
    }
    EXPECT_EQ(journal(), expected);
  }
}

TEST_F(ApplicationTest, AnInterfaceThatAnEarlierServiceOccupiesFailsStartUp) {
  static constexpr std::array roster{
      ServiceRosterRow{"DesktopIpcServiceImpl", Stage::Cloud, &make<FakeDesktopIpcService>},
      ServiceRosterRow{"DesktopIpcServiceImpl", Stage::Local, &make<FakeDesktopIpcService>},
  };
  Application app(argc, argv, Application::kKordelApp);
  EXPECT_THROW(app.init(roster), checks::CheckViolation);
}

TEST_F(ApplicationTest, ASecondInitEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        Application app(argc, argv, Application::kKordelApp);
        app.init(kRecordingRoster);
        app.init(kRecordingRoster);
      },
      "");
}

TEST_F(ApplicationTest, TheSettingsDatabaseIsAFileInTheCacheFolder) {
  QTemporaryDir cache;
  ScopedEnvironment cachePath("VIDEOWALL_CACHE_PATH", cache.path().toUtf8());
  {
    Application app(argc, argv, Application::kKordelApp);
    app.init(kRecordingRoster);
    app.database()->exec("CREATE TABLE kept (value TEXT); INSERT INTO kept VALUES ('survives')");
  }
  const QString file = cache.filePath(QStringLiteral("videowall_settings.db3"));
  ASSERT_TRUE(QFile::exists(file));
  SQLite::Database reopened(file.toStdString());
  EXPECT_EQ(reopened.execAndGet("SELECT value FROM kept").getString(), "survives");
  EXPECT_TRUE(logged(QStringLiteral("VIDEOWALL_CACHE_PATH is \"%1\"").arg(cache.path())));
}

TEST_F(ApplicationTest, WithoutACacheFolderTheSettingsDatabaseLivesInMemory) {
  Application app(argc, argv, Application::kKordelApp);
  app.init(kRecordingRoster);

  app.database()->exec("CREATE TABLE scratch (value TEXT)");
  EXPECT_TRUE(app.database()->tableExists("scratch"));
  EXPECT_FALSE(QFile::exists(QStringLiteral("videowall_settings.db3")));
  EXPECT_TRUE(logged(QStringLiteral("VIDEOWALL_CACHE_PATH is empty")));
}

TEST_F(ApplicationTest, InitAppliesTheBuiltInConfigurationToTheEnvironment) {
  ScopedEnvironment rules("QT_LOGGING_RULES", "*.debug=false");
  ScopedEnvironment trace("GRPC_TRACE", "all");
  Application app(argc, argv, Application::kKordelApp);
  app.init(kRecordingRoster);

  EXPECT_FALSE(qEnvironmentVariableIsSet("QT_LOGGING_RULES"));
  EXPECT_NE(qgetenv("GRPC_TRACE"), "all");
}

TEST_F(ApplicationTest, TheUsersLocaleRetranslatesTheProgramAndItsDocuments) {
  QTemporaryDir catalogs;
  ASSERT_TRUE(QFile::copy(QStringLiteral(MOSAIQ_CATALOG_DIR "/keys-pt_PT.qm"), catalogs.filePath("keys-pt_PT.qm")));
  ScopedEnvironment translations("VIDEOWALL_TRANSLATIONS_DIR", catalogs.path().toUtf8());
  static constexpr std::array roster{
      ServiceRosterRow{"UserSettingsServiceImpl", Stage::Local, &make<FakeUserSettingsService>}};
  Application app(argc, argv, Application::kKordelApp);
  app.init(roster);
  QQmlComponent component(&app.engine());
  component.setData("import QtQml\nQtObject { property string title: qsTrId(\"video_wall_title\") }", QUrl());
  std::unique_ptr<QObject> document(component.create());
  ASSERT_NE(document, nullptr) << component.errorString().toStdString();
  EXPECT_EQ(document->property("title").toString(), QStringLiteral("video_wall_title"));

  static_cast<FakeUserSettingsService*>(app.serviceContainer().get<UserSettingsService>())
      ->setLocale(QStringLiteral("pt_PT"));

  EXPECT_EQ(QCoreApplication::translate("", "video_wall_title"), QStringLiteral("Mural de vídeo"));
  EXPECT_EQ(document->property("title").toString(), QStringLiteral("Mural de vídeo"));
}

// The service layer as the program builds it: class, then the first meta-object it is filed under.
// The platform and URL services are the Linux counterparts of the macOS ones.
struct PartRow {
  std::string_view className;
  Stage stage;
  std::string_view filedUnder = className;
};
constexpr std::array<PartRow, 48> kServiceTable{{
    {"CloudServiceImpl", Stage::Cloud},
    {"SpaceServiceImpl", Stage::Cloud},
    {"CalendarServiceImpl", Stage::Cloud},
    {"FindAllCloudArchiveVideoFragmentsInfoServiceImpl", Stage::Cloud},
    {"RequestAccessInSpaceServiceImpl", Stage::Cloud},
    {"ExportArchiveServiceImpl", Stage::Cloud},
    {"SendFeedbackOnVideoFunctionalityServiceImpl", Stage::Cloud},
    {"ChannelPtzServiceImpl", Stage::Cloud},
    {"FindAllCloudArchiveMetadataFragmentsInfoServiceImpl", Stage::Cloud},
    {"StreamCloudArchiveVideoFragmentsContentServiceImpl", Stage::Cloud},
    {"StreamCloudArchiveMetadataFragmentsContentServiceImpl", Stage::Cloud},
    {"DriftwingServiceImpl", Stage::Cloud},
    {"MultiSpaceVideoWallServiceImpl", Stage::Cloud},
    {"SpaceListServiceImpl", Stage::Cloud},
    {"StreamCambarServiceImpl", Stage::Cloud},
    {"AutomationScenariosServiceImpl", Stage::Cloud},
    {"LightHubDevicesServiceImpl", Stage::Cloud},
    {"RingBellEventServiceCloud", Stage::Cloud},
    {"PingServiceImpl", Stage::Cloud},
    {"AiReminderServiceImpl", Stage::Cloud},
    {"HubServiceImpl", Stage::Cloud},
    {"AutomationControlServiceImpl", Stage::Local},
    {"DesktopIpcServiceImpl", Stage::Local},
    {"CloudArchiveStorageService", Stage::Local, "ICloudArchiveStorageService"},
    {"SettingsServiceImpl", Stage::Local},
    {"PlatformLinuxService", Stage::Local},
    {"WatchdogService", Stage::Local},
    {"SimultaneousPlaybackService", Stage::Local},
    {"PushService", Stage::Local, "IPushService"},
    {"SystemPermissionsService", Stage::Local},
    {"DirectExportArchiveServiceImpl", Stage::Local},
    {"DirectExportArchiveUIServiceImpl", Stage::Local},
    {"UrlServiceLinux", Stage::Local},
    {"UserSettingsServiceImpl", Stage::Local},
    {"ScreenshotServiceImpl", Stage::Local},
    {"TabsServiceImpl", Stage::Local, "TabsService"},
    {"SlideshowServiceImpl", Stage::Local},
    {"ChannelPreviewServiceImpl", Stage::Local},
    {"WindowServiceImpl", Stage::Local, "WindowService"},
    {"VideowallUiServiceImpl", Stage::Local},
    {"RtspServiceImpl", Stage::Local},
    {"MonitorsServiceImpl", Stage::Local},
    {"PowerManagementServiceImpl", Stage::Local},
    {"StoreContextServiceImpl", Stage::Local},
    {"LiveStreamServiceImpl", Stage::Local, "LiveStreamService"},
    {"DoorbellCallServiceImpl", Stage::Local},
    {"VideoWidgetUIServiceImpl", Stage::Local},
    {"DebugServerServiceImpl", Stage::DebugServer},
}};

TEST_F(ApplicationTest, TheProgramsRosterFollowsTheServiceTable) {
  const auto roster = serviceRoster();
  ASSERT_EQ(roster.size(), kServiceTable.size());
  for (std::size_t i = 0; i < roster.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(roster[i].className, kServiceTable[i].className);
    EXPECT_EQ(roster[i].stage, kServiceTable[i].stage);
  }
}

TEST_F(ApplicationTest, TheProgramRegistersThePresentServicesInTableOrder) {
  ScopedEnvironment debugServer("debugServer", "True");
  Application app(argc, argv, Application::kKordelApp);
  app.init();

  // Each present row is registered once, in table order, and nothing else is.
  std::vector<std::string_view> expected;
  for (const auto& row : serviceRoster()) {
    if (row.create) {
      expected.push_back(row.className);
    }
  }
  std::vector<std::string_view> registered;
  for (const Service* service : app.serviceContainer().services()) {
    for (const auto& row : kServiceTable) {
      if (service->metaObject()->className() == "desktop::videowall::" + std::string(row.filedUnder)) {
        registered.push_back(row.className);
      }
    }
  }
  EXPECT_EQ(registered.size(), app.serviceContainer().services().size());
  EXPECT_EQ(registered, expected);
}

}  // namespace
}  // namespace desktop::videowall::test
