/*
 * Gives the platform hooks empty bodies, so a platform overrides only those it needs.
 */
#include "i_platform_service.h"

namespace desktop::videowall {

void IPlatformService::onWindowStoreCreated(QObject* /*windowStore*/) {}

void IPlatformService::revealFile(const QString& /*absoluteFilePath*/) {}

void IPlatformService::onWindowCreated(QObject* /*window*/) {}

}  // namespace desktop::videowall
