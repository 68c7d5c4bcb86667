#include "log_qt_message_handler.h"

#include <QMessageLogContext>
#include <QString>
#include <spdlog/spdlog.h>

#include "videowall/checks/checks.h"

namespace desktop::videowall {

std::optional<spdlog::level::level_enum> qtMessageLevel(QtMsgType type) {
  switch (type) {
    case QtDebugMsg:
      return spdlog::level::debug;
    case QtInfoMsg:
      return spdlog::level::info;
    case QtWarningMsg:
      return spdlog::level::warn;
    case QtCriticalMsg:
    case QtFatalMsg:
      return spdlog::level::critical;
  }
  return std::nullopt;
}

void logQtMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  // Never destroyed: Qt still sends messages while the process's static objects are being destroyed.
  static const auto* const kQtLoggerHolder = new std::shared_ptr<spdlog::logger>(spdlog::get("qt"));
  const auto& kQtLogger = *kQtLoggerHolder;
  VIDEOWALL_CHECK_RETURN(kQtLogger, "Qt logger not initialized");
  const auto level = qtMessageLevel(type);
  if (!level) {
    return;
  }
  kQtLogger->log(*level, "[{}] {}", context.category != nullptr ? context.category : "",
                 message.toUtf8().toStdString());
}

}  // namespace desktop::videowall
