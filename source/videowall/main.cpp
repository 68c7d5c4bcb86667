#include <filesystem>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTimer>
#include <absl/log/initialize.h>
#include <absl/log/log_sink_registry.h>
#include <spdlog/spdlog.h>

#include "absl_log_sink.h"
#include "init_logger.h"
#include "log_qt_message_handler.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);

  QCommandLineParser parser;
  parser.addOption({QStringLiteral("logsDir"), QStringLiteral("Logging directory"), QStringLiteral("path")});
  parser.addOption({QStringLiteral("url"), QStringLiteral("AlarmView url"), QStringLiteral("url")});
  parser.process(QCoreApplication::arguments());

  const bool urlMode = parser.isSet(QStringLiteral("url"));
  const QString logsDir = parser.isSet(QStringLiteral("logsDir")) ? parser.value(QStringLiteral("logsDir"))
                                                                   : qEnvironmentVariable("VIDEOWALL_LOGS_DIR");
  const bool debugMode = qEnvironmentVariableIsSet("DEBUG_DESKTOP");
  desktop::videowall::initLogger(
      urlMode ? "videowall_url" : "videowall",
      logsDir.isEmpty() ? std::filesystem::path() : std::filesystem::path(QDir(logsDir).absolutePath().toStdString()),
      debugMode);
  desktop::videowall::namedLogger("qt");
  qInstallMessageHandler(desktop::videowall::logQtMessageHandler);

  // A start that only carries an alarm link ends at once: the running instance handles the link.
  if (urlMode) {
    return 0;
  }

  // gRPC and Protocol Buffers log through Abseil; everything they say goes into our log.
  desktop::videowall::namedLogger("absl")->set_level(spdlog::level::trace);
  absl::InitializeLog();
  absl::AddLogSink(new desktop::videowall::AbslLogSink);

  // Nobody to show anything to: without a window shortly after start the program ends.
  QTimer::singleShot(2000, Qt::CoarseTimer, &app, [] {
    if (QGuiApplication::allWindows().isEmpty()) {
      QCoreApplication::quit();
    }
  });

  return QApplication::exec();
}
