#include "i_url_service.h"

#include <QDesktopServices>
#include <QLoggingCategory>

namespace desktop::videowall {
namespace {
Q_LOGGING_CATEGORY(lcUrlService, "url_service")
}

bool IUrlService::openUrl(QUrl url) {
  qCDebug(lcUrlService) << "open url" << url;
  url.setScheme(QStringLiteral("url-service"));
  return QDesktopServices::openUrl(url);
}

}  // namespace desktop::videowall
