/*
 * Declares the logging category, so that several sources share one definition.
 */
#pragma once

#include <QLoggingCategory>

namespace desktop::videowall {

Q_DECLARE_LOGGING_CATEGORY(lcUrlService)

}  // namespace desktop::videowall
