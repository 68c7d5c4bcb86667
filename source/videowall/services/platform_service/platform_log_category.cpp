/*
 * Defines the logging category shared by the platform service's sources.
 */
#include "platform_log_category.h"

namespace desktop::videowall {

Q_LOGGING_CATEGORY(lcPlatform, "platform_service_linux")

}  // namespace desktop::videowall
