#pragma once

#include <QLoggingCategory>

namespace desktop::videowall {

// The player stores of video cells.
Q_DECLARE_LOGGING_CATEGORY(player_store)

}  // namespace desktop::videowall
