#pragma once

#include <QLoggingCategory>

namespace desktop::videowall {

// Every part of the channel preview machinery logs here.
Q_DECLARE_LOGGING_CATEGORY(channel_preview_service)

}  // namespace desktop::videowall
