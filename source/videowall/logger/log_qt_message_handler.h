#pragma once

#include <optional>

#include <QtGlobal>
#include <spdlog/common.h>

class QMessageLogContext;
class QString;

namespace desktop::videowall {

// The log level of a Qt message type; none for a type that is not logged.
std::optional<spdlog::level::level_enum> qtMessageLevel(QtMsgType type);

// Qt's message handler: writes "[category] message" to the logger "qt", which must be registered before the first
// Qt message arrives.
void logQtMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);

}  // namespace desktop::videowall
