/*
 * Defines the logging category that the link-handling sources write to.
 */
#include "url_service_log_category.h"

namespace desktop::videowall {

Q_LOGGING_CATEGORY(lcUrlService, "url_service")

}  // namespace desktop::videowall
