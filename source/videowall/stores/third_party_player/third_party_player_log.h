#pragma once

#include <QLoggingCategory>

namespace desktop::videowall {

// The players of outside cameras (RTSP, the other maker's cloud) and their window content.
Q_DECLARE_LOGGING_CATEGORY(third_party_player)

}  // namespace desktop::videowall
