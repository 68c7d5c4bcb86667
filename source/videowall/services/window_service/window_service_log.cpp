/*
 * Defines the logging category shared by the window service and its simple windows.
 */
#include "window_service_log.h"

namespace desktop::videowall {

Q_LOGGING_CATEGORY(windowServiceLog, "window_service")

}  // namespace desktop::videowall
