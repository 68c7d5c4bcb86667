/*
 * Sends a link back through Qt's URL dispatch, where the in-process receiver picks it up.
 */
#include "i_url_service.h"

#include "url_service_log_category.h"

#include <QDesktopServices>

namespace desktop::videowall {

bool IUrlService::openUrl(QUrl url) {
  qCDebug(lcUrlService) << "open url" << url;
  // Replaces whatever scheme the link came with; host and query, which parse() reads, stay as they
  // are.
  url.setScheme(QStringLiteral("url-service"));
  return QDesktopServices::openUrl(url);
}

}  // namespace desktop::videowall
