/*
 * Starts Application with small substitute rosters and, near the end, with the program's own, and
 * checks how it quits, orders its services, keeps its settings database and ends open cloud calls.
 * The fixture gives each test an empty journal, a capture of Qt's messages and an environment
 * without the two variables it guards. The quit tests act from timers inside exec() and tell
 * outcomes apart by exit code: 0 is a quit, another number is the test's own exit(). Environment
 * variables are set before the Application that reads them is built.
 */
#include "fake_desktop_ipc_service.h"
#include "support/test_paths.h"
#include "videowall/support/fake_user_settings_service.h"
#include "recording_services.h"
#include "videowall/application/application.h"
#include "videowall/checks/check_violation.h"
#include "videowall/services/cloud_service/cloud_service_impl.h"
#include "videowall/support/open_calls.h"
#include "videowall/support/qt_message_capture.h"

#include <v1/ping/ping-endpoints.grpc.pb.h>

#include <coro_utils/scoped_cancelable.h>
#include <coro_utils/spawn.h>
#include <qt_asio/executor.h>
#include <rpc_client/dummy_rpc_client_observer.h>
#include <rpc_client/rpc_client.h>

#include <grpcpp/security/server_credentials.h>
#include <grpcpp/server.h>
#include <grpcpp/server_builder.h>

#include <QFile>
#include <QMetaMethod>
#include <QQmlComponent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <SQLiteCpp/Database.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace desktop::videowall::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Stage = ServiceRosterRow::Stage;

// Qt's application object keeps referring to argc and argv for as long as it lives, so they are
// globals that outlast the Applications built here.
int argc = 1;
char programName[] = "application_test";
char* argv[] = {programName, nullptr};

// Factory for a roster row: builds T on the application and names the object after its class
// without the namespaces. For desktop::videowall::test::FakeDesktopIpcService the text after the
// last colon is FakeDesktopIpcService; without a colon lastIndexOf() gives -1 and mid(0) keeps the
// whole name.
template <typename T>
Service* make(Application& app) {
  auto* service = new T(&app);
  QString name = QString::fromLatin1(T::staticMetaObject.className());
  service->setObjectName(name.mid(name.lastIndexOf(u':') + 1));
  return service;
}

// The row carries the name of the program's class while its factory builds the fake, which link()
// then finds by its interface.
constexpr std::array kLinkRoster{ServiceRosterRow{"DesktopIpcServiceImpl", Stage::Local, &make<FakeDesktopIpcService>}};

// Sets (or with nullopt removes) an environment variable for the test's lifetime.
class ScopedEnvironment {
public:
  // The old value is read in the initialiser list, before set() overwrites it. An unset variable
  // is kept as nullopt, apart from an empty one, because qgetenv() returns an empty array for both
  // and the destructor must remove the one and restore the other.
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
  // The journal is shared by the whole process, so entries of an earlier test would otherwise
  // stand before this one's.
  void SetUp() override { journal().clear(); }

  // The unchecked cast holds only with a roster whose DesktopIpcService is the fake, such as
  // kLinkRoster.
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
  // Both variables are removed for the test's duration, so that values in the developer's shell
  // can neither add the debug server's service nor place a settings file in a real folder. A test
  // that needs one sets it with a guard of its own, which ends first and puts the unset state
  // back.
  ScopedEnvironment _debugServer{"debugServer", std::nullopt};
  ScopedEnvironment _cachePath{"VIDEOWALL_CACHE_PATH", std::nullopt};
};

// The link comes up and quit() is asked in the same turn. That the timer 100 ms later still runs
// shows the request was refused; then the link drops, and exec() must return 0 although the test
// asks for no second quit.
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
      // Closed but not destroyed: the window is still listed and no longer visible, and the loop
      // still runs 300 ms after it closed.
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
  // A visible window rules out the check for windows after start as the reason for a quit, so the
  // exit code depends on the link alone: 5 from the timer when the program stayed, 0 if the drop
  // had ended it.
  QWindow window;
  window.show();
  QTimer::singleShot(0, &app, [&] {
    link(app).setConnected(false);
    QTimer::singleShot(300, &app, [] { QCoreApplication::exit(5); });
  });

  EXPECT_EQ(QApplication::exec(), 5);
  EXPECT_FALSE(logged(QStringLiteral("Accept Qt's quit event")));
}

// A desktop application's server replaces the link's connection: the link is back at once, and a
// quit asked while it is being made again is refused as while it is up.
TEST_F(ApplicationTest, TheLinkBackAtOnceKeepsTheProgram) {
  Application app(argc, argv, Application::kKordelApp);
  app.init(kLinkRoster);
  // The quit is asked while the link is down, in the same turn in which it dropped. It must still
  // be refused, since the program waits a while for a lost link; the link returns after 100 ms,
  // and code 7 shows that no delayed quit followed in the next 3 seconds.
  QTimer::singleShot(0, &app, [&] {
    link(app).setConnected(true);
    link(app).setConnected(false);
    QCoreApplication::quit();
    QTimer::singleShot(100, &app, [&] {
      link(app).setConnected(true);
      // Past the time the program waits for a lost link.
      QTimer::singleShot(3000, &app, [] { QCoreApplication::exit(7); });
    });
  });

  EXPECT_EQ(QApplication::exec(), 7);
  EXPECT_TRUE(logged(QStringLiteral("Ignore Qt's quit event")));
  EXPECT_FALSE(logged(QStringLiteral("Accept Qt's quit event")));
}

TEST_F(ApplicationTest, NoWindowShortlyAfterStartQuitsUnlessTheLinkIsConnected) {
  // The unconnected pass has to come first: both passes share one message capture, so an Ignore
  // message left by a connected pass would make the unconnected one's check for its absence fail.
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
    // exit() ends the loop directly, while quit() first sends a quit event that the application
    // can ignore, so the connected link has no say here.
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

// Exercises the sort by stage: Cloud, then Local, then DebugServer, with roster order kept inside
// a stage, so FirstLocal stays ahead of SecondLocal. The row with a null factory has no entry in
// the expected journals: it is passed over.
constexpr std::array kRecordingRoster{
    // Out of stage order on purpose: the cloud stage is created first, the debug server last.
    ServiceRosterRow{"FirstLocalRecordingService", Stage::Local, &make<FirstLocalRecordingService>},
    ServiceRosterRow{"DebugRecordingService", Stage::DebugServer, &make<DebugRecordingService>},
    ServiceRosterRow{"AbsentService", Stage::Local, nullptr},
    ServiceRosterRow{"CloudRecordingService", Stage::Cloud, &make<CloudRecordingService>},
    ServiceRosterRow{"SecondLocalRecordingService", Stage::Local, &make<SecondLocalRecordingService>},
};

TEST_F(ApplicationTest, ServicesInitInCreationOrderStopTheirGrpcThreadsThenShutDownInReverseBeforeAnyIsDeleted) {
  struct Case {
    std::optional<QByteArray> debugServer;
    std::vector<std::string> expected;
  };
  // Three passes over the services follow init: the gRPC threads all stop, last created first,
  // then the shutdowns run in the same reverse order, then the objects are destroyed in creation
  // order. No service shuts down while another's gRPC thread still runs, and none is destroyed
  // before all have shut down.
  const std::vector<std::string> withoutDebugServer{
      "init CloudRecordingService",         "init FirstLocalRecordingService",
      "init SecondLocalRecordingService",   "stop gRPC thread SecondLocalRecordingService",
      "stop gRPC thread FirstLocalRecordingService", "stop gRPC thread CloudRecordingService",
      "shutdown SecondLocalRecordingService",
      "shutdown FirstLocalRecordingService", "shutdown CloudRecordingService",
      "destroy CloudRecordingService",      "destroy FirstLocalRecordingService",
      "destroy SecondLocalRecordingService"};
  const std::vector<std::string> withDebugServer{
      "init CloudRecordingService",          "init FirstLocalRecordingService",
      "init SecondLocalRecordingService",    "init DebugRecordingService",
      "stop gRPC thread DebugRecordingService", "stop gRPC thread SecondLocalRecordingService",
      "stop gRPC thread FirstLocalRecordingService", "stop gRPC thread CloudRecordingService",
      "shutdown DebugRecordingService",      "shutdown SecondLocalRecordingService",
      "shutdown FirstLocalRecordingService", "shutdown CloudRecordingService",
      "destroy CloudRecordingService",       "destroy FirstLocalRecordingService",
      "destroy SecondLocalRecordingService", "destroy DebugRecordingService"};
  // Only the exact text True asks for the debug server; false, TRUE and an unset variable give the
  // same journal without it.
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
      // The application lives in an inner scope so that the destroy entries are written before the
      // journal is compared.
      Application app(argc, argv, Application::kKordelApp);
      app.init(kRecordingRoster);
      app.shutdown();
    }
    EXPECT_EQ(journal(), expected);
  }
}

// Both rows build the same fake, so the second, created in the later stage, finds
// DesktopIpcService already taken, and init() must throw rather than replace the first.
TEST_F(ApplicationTest, AnInterfaceThatAnEarlierServiceOccupiesFailsStartUp) {
  static constexpr std::array roster{
      ServiceRosterRow{"DesktopIpcServiceImpl", Stage::Cloud, &make<FakeDesktopIpcService>},
      ServiceRosterRow{"DesktopIpcServiceImpl", Stage::Local, &make<FakeDesktopIpcService>},
  };
  Application app(argc, argv, Application::kKordelApp);
  EXPECT_THROW(app.init(roster), checks::CheckViolation);
}

TEST_F(ApplicationTest, ASecondInitEndsTheProcess) {
  // The threadsafe style runs the statement in a freshly started copy of the test program instead
  // of a plain fork, which would carry over only the calling thread. The Application is built
  // inside the statement, so the parent process has none.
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
    // The application ends before the file is opened again, so that the row read back is the one
    // that reached the disk.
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
  // Both values stand for settings from the user's shell that init() must not let through. The
  // guards restore the variables afterwards, although init() changes them in between.
  ScopedEnvironment rules("QT_LOGGING_RULES", "*.debug=false");
  ScopedEnvironment trace("GRPC_TRACE", "all");
  Application app(argc, argv, Application::kKordelApp);
  app.init(kRecordingRoster);

  EXPECT_FALSE(qEnvironmentVariableIsSet("QT_LOGGING_RULES"));
  EXPECT_NE(qgetenv("GRPC_TRACE"), "all");
}

TEST_F(ApplicationTest, TheUsersLocaleRetranslatesTheProgramAndItsDocuments) {
  QTemporaryDir catalogs;
  ASSERT_TRUE(QFile::copy(mosaiq::test::buildPath(MOSAIQ_CATALOG_DIR "/keys-pt_PT.qm"),
                          catalogs.filePath("keys-pt_PT.qm")));
  ScopedEnvironment translations("VIDEOWALL_TRANSLATIONS_DIR", catalogs.path().toUtf8());
  static constexpr std::array roster{
      ServiceRosterRow{"UserSettingsServiceImpl", Stage::Local, &make<FakeUserSettingsService>}};
  Application app(argc, argv, Application::kKordelApp);
  app.init(roster);
  QQmlComponent component(&app.engine());
  component.setData("import QtQml\nQtObject { property string title: qsTrId(\"video_wall_title\") }", QUrl());
  std::unique_ptr<QObject> document(component.create());
  ASSERT_NE(document, nullptr) << component.errorString().toStdString();
  // qsTrId() returns the identifier itself while no catalog has it, so this shows that the
  // translation is not loaded yet.
  EXPECT_EQ(document->property("title").toString(), QStringLiteral("video_wall_title"));

  static_cast<FakeUserSettingsService*>(app.serviceContainer().get<UserSettingsService>())
      ->setLocale(QStringLiteral("pt_PT"));

  // No event loop runs between setLocale() and these checks, so the catalog has to be installed
  // and the existing document's binding evaluated again before setLocale() returns.
  EXPECT_EQ(QCoreApplication::translate("", "video_wall_title"), QStringLiteral("Mural de vídeo"));
  EXPECT_EQ(document->property("title").toString(), QStringLiteral("Mural de vídeo"));
}

// The threads on which calls' coroutines ended, finished or destroyed unrun.
struct CallEnds {
  std::mutex mutex;
  std::vector<std::thread::id> threads;
};

// A service on the cloud connection as the program has many: its calls run as coroutines on the main
// thread, complete on the cloud's gRPC thread, and are cancelled by its shutdown.
class CloudCallsService : public Service {
public:
  CloudCallsService(agrpc::GrpcContext& context, QObject* parent)
      : Service(parent), _client(context, std::make_shared<DummyRpcClientObserver>()) {}

  void setChannel(const std::shared_ptr<grpc::Channel>& channel) { _client.setChannel(channel); }

  // Opens `count` ping streams that wait for an answer.
  void open(int count) {
    for (int i = 0; i < count; ++i) {
      // The coroutine gets its own reference to the list, so it can still note its end while the
      // service is going away. The handle kept in _calls cancels the call when it is destroyed.
      _calls.emplace_back(CoroUtils::spawn(QtAsio::Executor<true>(this), waitForPong(_ends)));
    }
  }

  const std::shared_ptr<CallEnds>& ends() const { return _ends; }

  // Clearing the handles cancels the calls here, while the client and its gRPC context still
  // exist, and not later in the destructor.
  void shutdown() override { _calls.clear(); }

private:
  // Notes the thread it goes on.
  struct EndRecord {
    std::shared_ptr<CallEnds> ends;
    ~EndRecord() {
      const std::lock_guard lock(ends->mutex);
      ends->threads.push_back(std::this_thread::get_id());
    }
  };

  boost::asio::awaitable<void> waitForPong(std::shared_ptr<CallEnds> ends) {
    // The first local of the coroutine, so it is destroyed last, after the stream. That happens
    // when the coroutine returns and also when its suspended frame is destroyed, so either way of
    // ending leaves one entry, with the thread that released the stream.
    const EndRecord record{std::move(ends)};
    auto stream = _client.createStream<&::PingPongService::Stub::PrepareAsyncpingPongStream>();
    co_await stream->start();
    Pong pong;
    co_await stream->read(pong);
  }

  orvo::desktop::rpc::RpcClient<::PingPongService> _client;
  std::shared_ptr<CallEnds> _ends = std::make_shared<CallEnds>();
  std::vector<CoroUtils::ScopedCancelable> _calls;
};

// Needs CloudServiceImpl created by an earlier row, because the client runs on that service's gRPC
// context. The signal is connected before the test sets a configuration, so the channel that
// results reaches setChannel().
Service* makeCloudCalls(Application& app) {
  auto* cloud = static_cast<CloudServiceImpl*>(app.serviceContainer().get<CloudService>());
  auto* service = new CloudCallsService(cloud->context(), &app);
  QObject::connect(cloud, &CloudServiceImpl::channelChanged, service, &CloudCallsService::setChannel);
  return service;
}

// The cloud's end: holds every ping stream open, without answering, until the program cancels it or
// the cloud is told to answer and end every stream.
class PingCloud final : public ::PingPongService::Service {
public:
  grpc::Status pingPongStream(grpc::ServerContext* context, grpc::ServerReaderWriter<Pong, Ping>* stream) override {
    _calls.opened();
    bool answer = false;
    {
      std::unique_lock lock(_mutex);
      // Cancellation does not signal the condition variable, so the wait is cut into 2 ms steps
      // that look at the context again; answer() wakes it sooner. When the call is cancelled the
      // assignment is skipped and the local answer stays false, so no Pong is written.
      while (!context->IsCancelled() && !(answer = _answering)) {
        _changed.wait_for(lock, std::chrono::milliseconds(2));
      }
    }
    if (answer) {
      stream->Write(Pong());
    }
    _calls.closed();
    return grpc::Status::OK;
  }

  void answer(bool answering) {
    const std::lock_guard lock(_mutex);
    // The value stays until the next call, so a stream opened after answer(true) is answered at
    // once; each round sets it back to false before it opens its calls.
    _answering = answering;
    _changed.notify_all();
  }

  OpenCalls& calls() { return _calls; }

private:
  OpenCalls _calls;
  std::mutex _mutex;
  std::condition_variable _changed;
  bool _answering = false;
};

// The program's exit with cloud calls open, which the cloud ends at that moment: the event loop ends,
// the application is shut down, then destroyed, which shuts the services down (cancelling their
// calls) and deletes them. Every call's coroutine ends on the main thread: none is destroyed on the
// gRPC thread while the main thread cancels it (a data race under ThreadSanitizer, and a freed client
// context in gRPC's cancel).
TEST_F(ApplicationTest, ExitWithOpenCloudCallsEndsThemOnTheMainThread) {
  static constexpr std::array roster{
      ServiceRosterRow{"CloudServiceImpl", Stage::Cloud, &make<CloudServiceImpl>},
      ServiceRosterRow{"CloudCallsService", Stage::Cloud, &makeCloudCalls},
  };
  constexpr int kCalls = 8;
  QTemporaryDir directory;
  ASSERT_TRUE(directory.isValid());
  const std::string address = "unix:" + directory.filePath("cloud.sock").toStdString();
  PingCloud cloud;
  grpc::ServerBuilder builder;
  builder.AddListeningPort(address, grpc::InsecureServerCredentials());
  builder.RegisterService(&cloud);
  const std::unique_ptr<grpc::Server> server = builder.BuildAndStart();
  ASSERT_NE(server, nullptr);

  // Which side ends a call first depends on timing, so the exit is repeated 20 times, against one
  // server, to give different interleavings a chance to come up.
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    std::shared_ptr<CallEnds> ends;
    {
      Application app(argc, argv, Application::kKordelApp);
      app.init(roster);
      CloudService::Configuration configuration;
      configuration.cloudHostname = address;
      app.serviceContainer().get<CloudService>()->setConfiguration(configuration);
      cloud.answer(false);
      auto* calls = static_cast<CloudCallsService*>(app.serviceContainer().services().back());
      ends = calls->ends();
      calls->open(kCalls);
      // Waits until all 8 streams have reached the server; calls not yet started would not test
      // the ending of open ones.
      ASSERT_TRUE(cloud.calls().waitFor(kCalls));

      app.shutdown();
      // The cloud ends every stream while the services are about to cancel them.
      cloud.answer(true);
      ASSERT_TRUE(cloud.calls().waitFor(0));
    }
    const std::lock_guard lock(ends->mutex);
    // Compares the count along with the thread: a call that left no entry fails this as surely as
    // one that ended on another thread.
    EXPECT_EQ(ends->threads, std::vector<std::thread::id>(kCalls, std::this_thread::get_id()));
  }
  server->Shutdown();
}

// The service layer as the program builds it, in creation order: class, stage, and every meta-object
// the container files it under, from the class down to the interface. The platform and URL services
// are the Linux counterparts of the macOS ones.
struct PartRow {
  std::string_view className;
  Stage stage;
  // From the class itself up to the type just below Service. Rows such as TabsServiceImpl list
  // only the interface: a class without a meta-object of its own reports that of its nearest base
  // that has one.
  std::vector<std::string_view> filedUnder;
};
const std::array<PartRow, 48> kServiceTable{{
    {"CloudServiceImpl", Stage::Cloud, {"CloudServiceImpl", "CloudService"}},
    {"SpaceServiceImpl", Stage::Cloud, {"SpaceServiceImpl", "SpaceService"}},
    {"CalendarServiceImpl", Stage::Cloud, {"CalendarServiceImpl", "CalendarService"}},
    {"FindAllCloudArchiveVideoFragmentsInfoServiceImpl", Stage::Cloud, {"FindAllCloudArchiveVideoFragmentsInfoServiceImpl", "FindAllCloudArchiveVideoFragmentsInfoService"}},
    {"RequestAccessInSpaceServiceImpl", Stage::Cloud, {"RequestAccessInSpaceServiceImpl", "RequestAccessInSpaceService"}},
    {"ExportArchiveServiceImpl", Stage::Cloud, {"ExportArchiveServiceImpl", "ExportArchiveService"}},
    {"SendFeedbackOnVideoFunctionalityServiceImpl", Stage::Cloud, {"SendFeedbackOnVideoFunctionalityServiceImpl", "SendFeedbackOnVideoFunctionalityService"}},
    {"ChannelPtzServiceImpl", Stage::Cloud, {"ChannelPtzServiceImpl", "ChannelPtzService"}},
    {"FindAllCloudArchiveMetadataFragmentsInfoServiceImpl", Stage::Cloud, {"FindAllCloudArchiveMetadataFragmentsInfoServiceImpl", "FindAllCloudArchiveMetadataFragmentsInfoService"}},
    {"StreamCloudArchiveVideoFragmentsContentServiceImpl", Stage::Cloud, {"StreamCloudArchiveVideoFragmentsContentServiceImpl", "StreamCloudArchiveVideoFragmentsContentService"}},
    {"StreamCloudArchiveMetadataFragmentsContentServiceImpl", Stage::Cloud, {"StreamCloudArchiveMetadataFragmentsContentServiceImpl", "StreamCloudArchiveMetadataFragmentsContentService"}},
    {"DriftwingServiceImpl", Stage::Cloud, {"DriftwingServiceImpl", "DriftwingService"}},
    {"MultiSpaceVideoWallServiceImpl", Stage::Cloud, {"MultiSpaceVideoWallServiceImpl", "MultiSpaceVideoWallService"}},
    {"SpaceListServiceImpl", Stage::Cloud, {"SpaceListServiceImpl", "SpaceListService"}},
    {"StreamCambarServiceImpl", Stage::Cloud, {"StreamCambarServiceImpl", "StreamCambarService"}},
    {"AutomationScenariosServiceImpl", Stage::Cloud, {"AutomationScenariosServiceImpl", "AutomationScenariosService"}},
    {"LightHubDevicesServiceImpl", Stage::Cloud, {"LightHubDevicesServiceImpl", "LightHubDevicesService"}},
    {"RingBellEventServiceCloud", Stage::Cloud, {"RingBellEventServiceCloud", "RingBellEventService"}},
    {"PingServiceImpl", Stage::Cloud, {"PingServiceImpl"}},
    {"AiReminderServiceImpl", Stage::Cloud, {"AiReminderServiceImpl", "AiReminderService"}},
    {"HubServiceImpl", Stage::Cloud, {"HubServiceImpl", "HubService"}},
    {"AutomationControlServiceImpl", Stage::Local, {"AutomationControlServiceImpl", "AutomationControlService"}},
    {"DesktopIpcServiceImpl", Stage::Local, {"DesktopIpcServiceImpl", "DesktopIpcService"}},
    {"CloudArchiveStorageService", Stage::Local, {"ICloudArchiveStorageService"}},
    {"SettingsServiceImpl", Stage::Local, {"SettingsServiceImpl", "SettingsService"}},
    {"PlatformLinuxService", Stage::Local, {"PlatformLinuxService", "IPlatformService"}},
    {"WatchdogService", Stage::Local, {"WatchdogService", "IWatchdogService"}},
    {"SimultaneousPlaybackService", Stage::Local, {"ISimultaneousPlaybackService"}},
    {"PushService", Stage::Local, {"IPushService"}},
    {"SystemPermissionsService", Stage::Local, {"SystemPermissionsService", "ISystemPermissionsService"}},
    {"DirectExportArchiveServiceImpl", Stage::Local, {"DirectExportArchiveServiceImpl", "DirectExportArchiveService"}},
    {"DirectExportArchiveUIServiceImpl", Stage::Local, {"DirectExportArchiveUIServiceImpl", "DirectExportArchiveUIService"}},
    {"UrlServiceLinux", Stage::Local, {"UrlServiceLinux", "IUrlService"}},
    {"UserSettingsServiceImpl", Stage::Local, {"UserSettingsServiceImpl", "UserSettingsService"}},
    {"ScreenshotServiceImpl", Stage::Local, {"ScreenshotServiceImpl", "ScreenshotService"}},
    {"TabsServiceImpl", Stage::Local, {"TabsService"}},
    {"SlideshowServiceImpl", Stage::Local, {"SlideshowServiceImpl", "SlideshowService"}},
    {"ChannelPreviewServiceImpl", Stage::Local, {"ChannelPreviewServiceImpl", "ChannelPreviewService"}},
    {"WindowServiceImpl", Stage::Local, {"WindowService"}},
    {"VideowallUiServiceImpl", Stage::Local, {"VideowallUiServiceImpl", "VideowallUiService"}},
    {"RtspServiceImpl", Stage::Local, {"RtspServiceImpl", "RtspService"}},
    {"MonitorsServiceImpl", Stage::Local, {"MonitorsServiceImpl", "MonitorsService"}},
    {"PowerManagementServiceImpl", Stage::Local, {"PowerManagementServiceImpl", "PowerManagementService"}},
    {"StoreContextServiceImpl", Stage::Local, {"StoreContextServiceImpl", "StoreContextService"}},
    {"LiveStreamServiceImpl", Stage::Local, {"LiveStreamService"}},
    {"DoorbellCallServiceImpl", Stage::Local, {"DoorbellCallServiceImpl", "DoorbellCallService"}},
    {"VideoWidgetUIServiceImpl", Stage::Local, {"VideoWidgetUIServiceImpl", "VideoWidgetUIService"}},
    {"DebugServerServiceImpl", Stage::DebugServer, {"DebugServerServiceImpl", "DebugServerService"}},
}};
// Rows 2 to 21 run on the cloud connection's context and follow its channel.
constexpr std::size_t kFirstCloudService = 1;
// Zero-based and inclusive: index 1 is SpaceServiceImpl and index 20 is HubServiceImpl. Index 0,
// the cloud connection itself, is left out.
constexpr std::size_t kLastCloudService = 20;

// The meta-objects a registered service is filed under, without the namespace.
std::vector<std::string> filedUnder(const Service* service) {
  std::vector<std::string> names;
  // Walks from the object's own class towards the base and stops before Service, which is not part
  // of the result: SpaceServiceImpl gives SpaceServiceImpl, then SpaceService. A registered
  // service derives from Service, so the walk meets it before it runs out of base classes.
  for (const QMetaObject* meta = service->metaObject(); meta != &Service::staticMetaObject;
       meta = meta->superClass()) {
    names.push_back(QString::fromLatin1(meta->className()).remove(QStringLiteral("desktop::videowall::")).toStdString());
  }
  return names;
}

TEST_F(ApplicationTest, TheProgramsRosterFollowsTheServiceTable) {
  const auto roster = serviceRoster();
  ASSERT_EQ(roster.size(), kServiceTable.size());
  for (std::size_t i = 0; i < roster.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(roster[i].className, kServiceTable[i].className);
    EXPECT_EQ(roster[i].stage, kServiceTable[i].stage);
    EXPECT_NE(roster[i].create, nullptr);
  }
}

TEST_F(ApplicationTest, ACloudServiceWithoutTheCloudConnectionEndsTheProcess) {
  // The program's own row of the space service, without the cloud connection of row 1 above it.
  const std::array roster{serviceRoster()[1]};
  ASSERT_EQ(roster[0].className, "SpaceServiceImpl");
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Terminated, not a crash on a null pointer.
  EXPECT_EXIT(
      {
        Application app(argc, argv, Application::kKordelApp);
        app.init(roster);
      },
      ::testing::KilledBySignal(SIGABRT), "");
}

TEST_F(ApplicationTest, TheProgramRegistersEveryServiceInTableOrderUnderItsInterfaces) {
  for (const std::optional<QByteArray>& value : {std::optional<QByteArray>(), std::optional<QByteArray>("True")}) {
    SCOPED_TRACE(value.value_or("unset").toStdString());
    ScopedEnvironment debugServer("debugServer", value);
    Application app(argc, argv, Application::kKordelApp);
    app.init();

    // The debug server is the last row, there only when asked for.
    const std::size_t expected = value ? kServiceTable.size() : kServiceTable.size() - 1;
    const auto& services = app.serviceContainer().services();
    // An unset variable gives 47 services and True gives 48; the loops below index by this number.
    ASSERT_EQ(services.size(), expected);
    for (std::size_t i = 0; i < expected; ++i) {
      SCOPED_TRACE(kServiceTable[i].className);
      const std::vector<std::string> names(kServiceTable[i].filedUnder.begin(), kServiceTable[i].filedUnder.end());
      EXPECT_EQ(filedUnder(services[i]), names);
    }
    for (const auto& message : _messages.messages()) {
      EXPECT_FALSE(message.text.startsWith(QStringLiteral("Service not found:"))) << message.text.toStdString();
    }

    // Exactly the cloud services follow the cloud connection's channel. Disconnecting tells whether
    // a connection to that receiver existed.
    auto* cloud = app.serviceContainer().get<CloudServiceImpl>();
    ASSERT_NE(cloud, nullptr);
    const QMetaMethod channelChanged = QMetaMethod::fromSignal(&CloudServiceImpl::channelChanged);
    for (std::size_t i = 0; i < expected; ++i) {
      SCOPED_TRACE(kServiceTable[i].className);
      const bool cloudService = i >= kFirstCloudService && i <= kLastCloudService;
      // An empty method matches any slot of the receiver, so the result is true when at least one
      // connection was there. The check also takes those connections away, which the rest of the
      // pass does not need.
      EXPECT_EQ(QObject::disconnect(cloud, channelChanged, services[i], QMetaMethod()), cloudService);
    }
  }
}

}  // namespace
}  // namespace desktop::videowall::test
