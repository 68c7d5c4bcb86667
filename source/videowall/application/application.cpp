#include "application.h"

#include "videowall/services/desktop_ipc_service/channel_preview_service_proxy.h"
#include "videowall/services/desktop_ipc_service/cloud_service_proxy.h"
#include "videowall/services/desktop_ipc_service/desktop_ipc_service_impl.h"
#include "videowall/services/desktop_ipc_service/direct_export_service_proxy.h"
#include "videowall/services/desktop_ipc_service/door_bell_call_service_proxy.h"
#include "videowall/services/desktop_ipc_service/live_stream_service_proxy.h"
#include "videowall/services/desktop_ipc_service/monitors_service_proxy.h"
#include "videowall/services/desktop_ipc_service/simulate_crash_proxy.h"
#include "videowall/services/desktop_ipc_service/user_settings_service_proxy.h"
#include "videowall/services/desktop_ipc_service/video_widget_ui_service_proxy.h"
#include "videowall/services/desktop_ipc_service/videowall_ui_service_proxy.h"
#include "videowall/configuration/configuration.h"
#include "videowall/configuration/environment.h"
#include "videowall/services/desktop_ipc_service/desktop_ipc_service.h"
#include "videowall/services/settings_service/settings_service_impl.h"
#include "videowall/services/settings_service/shared_lock_wait.h"
#include "videowall/services/user_settings_service/user_settings_service.h"

#include <QEvent>
#include <QLoggingCategory>
#include <QTimer>
#include <SQLiteCpp/Database.h>
#include <qt_asio/execution_context.h>

#include <chrono>
#include <exception>

using namespace desktop::videowall;

namespace {

Q_LOGGING_CATEGORY(lcApp, "app")

constexpr auto kDatabaseName = "videowall_settings.db3";
constexpr int kNoWindowQuitDelayMs = 2000;
// A desktop application's gRPC server may replace the link's connection at any time (a connection-age
// limit, a refused ping): the new connection is up within milliseconds. Only a link not back within
// this time means that the desktop application is gone.
constexpr int kDesktopReturnMs = 2000;

}  // namespace

Application::Application(int& argc, char** argv, ApplicationType type)
    : QApplication(argc, argv), _type(type), _translator(environment::translationsDir(), nullptr) {
  qCDebug(lcApp) << "ctor";
}

Application::~Application() {
  qCDebug(lcApp) << "dtor";
  // Every service still exists while any of them shuts down; they are deleted only afterwards, as
  // children of the QApplication base.
  const auto& services = _services.services();
  for (auto it = services.rbegin(); it != services.rend(); ++it) {
    (*it)->shutdown();
  }
}

void Application::init() {
  init(serviceRoster());
}

void Application::init(std::span<const ServiceRosterRow> roster) {
  if (_context) {
    std::terminate();
  }
  qCDebug(lcApp) << "init";

  const auto configuration = configuration::load();
  configuration::apply(configuration);

  createDB();
  // Another connection's lock on the settings database (a previous instance still saving, a backup tool)
  // is waited for once in the start, not by each service in turn.
  const SharedLockWait startLockWait(*_database, std::chrono::milliseconds(SettingsServiceImpl::kDatabaseBusyTimeoutMs));

  _context = std::make_unique<QtAsio::ExecutionContext>(thread());

  initCloudServices(roster);
  createServices(roster, ServiceRosterRow::Stage::Local);

  installTranslator(&_translator);
  connect(&_translator, &Translator::shouldRetranslate, &_engine, &QQmlEngine::retranslate);
  if (auto* userSettings = _services.get<UserSettingsService>()) {
    connect(userSettings, &UserSettingsService::localeChanged, &_translator, &Translator::onLocaleChanged);
  }

  initDesktopIpc();

  if (environment::debugServer()) {
    createServices(roster, ServiceRosterRow::Stage::DebugServer);
  }

  for (Service* service : _services.services()) {
    service->init(configuration);
  }

  if (auto* link = _services.get<DesktopIpcService>()) {
    _desktopReturn.setSingleShot(true);
    // A coarse timer may end the wait up to 5 % early.
    _desktopReturn.setTimerType(Qt::PreciseTimer);
    _desktopReturn.setInterval(kDesktopReturnMs);
    connect(&_desktopReturn, &QTimer::timeout, this, [] {
      qInfo() << "The desktop application's link is not back: quit";
      QCoreApplication::quit();
    });
    connect(link, &DesktopIpcService::connectedChanged, this, &Application::onDesktopLinkChanged);
    // Another user's process at the desktop application's address: nobody the program serves.
    connect(link, &DesktopIpcService::peerRefused, this, [this] {
      qInfo() << "The desktop application's link is refused: quit";
      _desktopReturn.stop();
      QCoreApplication::quit();
    });
    link->setHostname(environment::ipcHostname().toStdString());
  }

  // Nobody to show anything to: without a window shortly after start the program ends, unless the
  // desktop application holds it.
  QTimer::singleShot(kNoWindowQuitDelayMs, Qt::CoarseTimer, this, [] {
    if (QGuiApplication::allWindows().isEmpty()) {
      QCoreApplication::quit();
    }
  });
}

void Application::shutdown() {
  // Once the Qt context is dropped, a call that ends on a gRPC thread would destroy its coroutine
  // there, unrun, while this thread cancels the same call or drops what it uses (a freed client
  // context in gRPC's cancel). So every gRPC thread stops first, before the context is dropped: what
  // they completed until then waits in this thread's queue and is destroyed here, and the services
  // and stores end their calls on this thread.
  const auto& services = _services.services();
  for (auto it = services.rbegin(); it != services.rend(); ++it) {
    (*it)->stopGrpcThread();
  }
  if (_context) {
    _context->shutdownMe();
  }
}

Application::ApplicationType Application::getApplicationType() const {
  return _type;
}

ServiceContainer& Application::serviceContainer() {
  return _services;
}

QQmlApplicationEngine& Application::engine() {
  return _engine;
}

const std::shared_ptr<SQLite::Database>& Application::database() const {
  return _database;
}

bool Application::event(QEvent* e) {
  if (e->type() == QEvent::Quit) {
    if (isHeldByDesktop()) {
      qInfo() << "Ignore Qt's quit event";
      return true;
    }
    qInfo() << "Accept Qt's quit event";
  }
  return QApplication::event(e);
}

void Application::createDB() {
  const QString cachePath = environment::cachePath();
  if (!cachePath.isEmpty()) {
    _database = std::make_shared<SQLite::Database>((cachePath + u'/' + QLatin1StringView(kDatabaseName)).toStdString(),
                                                   SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE,
                                                   SettingsServiceImpl::kDatabaseBusyTimeoutMs);
    qInfo() << "VIDEOWALL_CACHE_PATH is" << cachePath;
  } else {
    // Nothing the services store survives this run.
    _database = std::make_shared<SQLite::Database>(kDatabaseName,
                                                   SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_MEMORY);
    qCritical() << "VIDEOWALL_CACHE_PATH is empty";
  }
}

void Application::initCloudServices(std::span<const ServiceRosterRow> roster) {
  createServices(roster, ServiceRosterRow::Stage::Cloud);
}

void Application::createServices(std::span<const ServiceRosterRow> roster, ServiceRosterRow::Stage stage) {
  for (const ServiceRosterRow& row : roster) {
    if (row.stage == stage && row.create) {
      _services.registerService(row.create(*this));
    }
  }
}

void Application::initDesktopIpc() {
  auto* link = qobject_cast<DesktopIpcServiceImpl*>(_services.get<DesktopIpcService>());
  if (link == nullptr) {
    return;
  }
  // One proxy per kind of command, in dispatch order; a service missing from the container is
  // handed over as null and its commands are refused.
  link->addProxy(new CloudServiceProxy(_services.get<CloudService>(), link));
  link->addProxy(new ChannelPreviewServiceProxy(_services.get<ChannelPreviewService>(), link));
  link->addProxy(new VideowallUiServiceProxy(_services.get<VideowallUiService>(), link));
  link->addProxy(new VideoWidgetUIServiceProxy(_services.get<VideoWidgetUIService>(), link));
  link->addProxy(new UserSettingsServiceProxy(_services.get<UserSettingsService>(), link));
  link->addProxy(new LiveStreamServiceProxy(_services.get<LiveStreamService>(), link));
  link->addProxy(new DoorBellCallServiceProxy(_services.get<DoorbellCallService>(), link));
  link->addProxy(new SimulateCrashProxy(link));
  link->addProxy(new MonitorsServiceProxy(_services.get<MonitorsService>(), link));
  link->addProxy(new DirectExportServiceProxy(_services.get<DirectExportArchiveUIService>(), link));
}

bool Application::isHeldByDesktop() {
  auto* link = _services.get<DesktopIpcService>();
  return (link && link->isConnected()) || _desktopReturn.isActive();
}

void Application::onDesktopLinkChanged(bool connected) {
  if (connected) {
    if (_desktopReturn.isActive()) {
      qInfo() << "The desktop application's link is back";
    }
    _desktopReturn.stop();
    ipcWasConnected = true;
    return;
  }
  if (ipcWasConnected) {
    qInfo() << "The desktop application's link is lost: waiting" << kDesktopReturnMs << "ms for it";
    _desktopReturn.start();
  }
}
