/*
 * Defines the logging category that the channel preview code shares.
 */
#include "videowall/services/channel_preview_service/channel_preview_logging.h"

namespace desktop::videowall {

Q_LOGGING_CATEGORY(channel_preview_service, "channel_preview_service")

}  // namespace desktop::videowall
