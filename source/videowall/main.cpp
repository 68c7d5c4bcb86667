#include <cstdio>
#include <filesystem>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QMediaFormat>
#include <QQmlContext>
#include <QQmlEngine>
#include <QUrl>
#include <absl/log/initialize.h>
#include <absl/log/log_sink_registry.h>
#include <spdlog/spdlog.h>

#include "absl_log_sink.h"
#include "build_config.h"
#include "grpc_log_handlers.h"
#include "init_logger.h"
#include "log_qt_message_handler.h"
#include "malloc_arenas/malloc_arenas.h"
#include "openssl_lifetime/openssl_lifetime.h"
#include "videowall/alarm_event_intake/alarm_event_intake.h"
#include "videowall/application/application.h"
#include "videowall/application/root_document.h"
#include "videowall/checks/checks.h"
#include "videowall/configuration/environment.h"
#include "videowall/qml_cpp_helper/qml_cpp_helper.h"
#include "videowall/services/cloud_service/cloud_service.h"
#include "videowall/services/store_context_service/store_context_service.h"
#include "videowall/services/url_service/alarm_event_service_url.h"
#include "videowall/services/url_service/url_service_linux.h"
#include "videowall/stores/events/alarm_event_root_store.h"

namespace {

using namespace desktop::videowall;

constexpr int kCommandLineErrorExitCode = 1;
// A start with a link that no running instance took.
constexpr int kLinkNotTakenExitCode = 3;
// Start-up threw: the services could not be built. Distinct from the command-line error (1) and from
// a root document without a root object (-1).
constexpr int kStartupFailedExitCode = 2;
// At most this many alarm-event windows are open at once.
constexpr int kAlarmEventWindowLimit = 5;

int run(int argc, char** argv) {
  Application app(argc, argv, build_config::kIsKordelApp ? Application::kKordelApp : Application::kVideoWallApp);

  QCommandLineParser parser;
  parser.addOption({QStringLiteral("logsDir"), QStringLiteral("Logging directory"), QStringLiteral("path")});
  parser.addOption({QStringLiteral("url"), QStringLiteral("AlarmView url"), QStringLiteral("url")});
  // As QCommandLineParser::process reports an error, but returning, so that the application object is
  // torn down instead of left behind by exit().
  if (!parser.parse(QCoreApplication::arguments())) {
    std::fprintf(stderr, "%s: %s\n", qUtf8Printable(QCoreApplication::applicationName()),
                 qUtf8Printable(parser.errorText()));
    return kCommandLineErrorExitCode;
  }

  const bool urlMode = parser.isSet(QStringLiteral("url"));
  const QString logsDir =
      parser.isSet(QStringLiteral("logsDir")) ? parser.value(QStringLiteral("logsDir")) : environment::logsDir();
  const bool debugMode = environment::isDebugDesktop();
  checks::setDebugMode(debugMode);
  initLogger(urlMode ? "videowall_url" : "videowall",
             logsDir.isEmpty() ? std::filesystem::path() : std::filesystem::path(QDir(logsDir).absolutePath().toStdString()),
             debugMode);
  namedLogger("qt");
  qInstallMessageHandler(logQtMessageHandler);

  // A start that only carries an alarm link hands it to the running instance and ends.
  if (urlMode) {
    return UrlServiceLinux::forwardUrl(parser.value(QStringLiteral("url"))) ? 0 : kLinkNotTakenExitCode;
  }

  // Qt Multimedia's FFmpeg back end sets FFmpeg's log callback as it starts, to one that writes to the
  // terminal: started here, it comes before the services, whose streaming library then sets the
  // callback that writes FFmpeg's lines into our log at their level.
  static_cast<void>(QMediaFormat().supportedFileFormats(QMediaFormat::Decode));

  try {
    app.init();
  } catch (const std::exception& e) {
    spdlog::critical("Start-up failed: {}", e.what());
    return kStartupFailedExitCode;
  } catch (...) {
    spdlog::critical("Start-up failed: unknown exception");
    return kStartupFailedExitCode;
  }

  // gRPC and Protocol Buffers log through Abseil and through handlers of their own; everything they
  // say goes into our log.
  namedLogger("absl")->set_level(spdlog::level::trace);
  absl::InitializeLog();
  absl::AddLogSink(new AbslLogSink);
  grpc_log_handlers::install();

  spdlog::info("App started {}", build_config::kCommitVersion);

  // Links are taken from the first turn of the event loop on: their receiver and the windows' store
  // exist before it. Without the receiver Qt would hand a link to the desktop's URL opener.
  AlarmEventServiceUrl alarmLinks;
  AlarmEventRootStore alarmEvents(app.serviceContainer().get<StoreContextService>()->getStoreContext(),
                                  kAlarmEventWindowLimit);
  alarm_event_intake::routeLinks(alarmLinks, alarmEvents, alarm_event_intake::linksCanBeShown());

  QmlCppHelper cppHelper;
  const QUrl mainUrl(QStringLiteral("qrc:/qt/qml/videowall/main.qml"));
  QmlCppHelper::registerInstance(cppHelper);
  prepareRootDocument(app.engine(), QString::fromUtf8(build_config::kAppTitleName));

  QObject* root = loadRootDocument(app.engine(), mainUrl, &app);
  if (root) {
    QQmlEngine::setContextForObject(&alarmEvents, app.engine().rootContext());
    if constexpr (build_config::kIsKordelApp) {
      if (auto* cloud = app.serviceContainer().get<CloudService>()) {
        alarm_event_intake::followCompany(*cloud, alarmEvents);
      }
    }
    // The alarm-event windows: one per row of their root store, announced through the main
    // document's root store.
    app.engine().setInitialProperties(
        {{QStringLiteral("store"), QVariant::fromValue(static_cast<QObject*>(&alarmEvents))},
         {QStringLiteral("rootStore"), root->property("rootStore")}});
    app.engine().loadFromModule("videowall", "AlarmEventRootView");
    if (app.engine().rootObjects().size() < 2) {
      spdlog::critical("Failed to load the alarm-event windows' view");
    }
  }
  const int code = root ? QApplication::exec() : kRootDocumentFailedExitCode;

  app.shutdown();
  spdlog::info("App exited with code {}", code);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  malloc_arenas::boundArenas();
  openssl_lifetime::keepOpensslUntilProcessEnd();
  const int code = run(argc, argv);
  // The application object is gone: drain the log, so that its last lines (a failed start-up's reason
  // among them) are on disk, and end the logging thread before the process's static objects go.
  spdlog::shutdown();
  return code;
}
