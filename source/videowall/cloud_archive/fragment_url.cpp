#include "videowall/cloud_archive/fragment_url.h"

#include <QHostAddress>
#include <QUrl>

namespace Orvo::CloudArchive {

bool isFragmentUrlAllowed(const QUrl& url, bool loopbackHttpAllowed) {
  if (!url.isValid() || url.host().isEmpty()) {
    return false;
  }
  const QString scheme = url.scheme().toLower();
  if (scheme == u"https") {
    return true;
  }
  if (scheme != u"http" || !loopbackHttpAllowed) {
    return false;
  }
  const QString host = url.host();
  return host.compare(u"localhost", Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

}  // namespace Orvo::CloudArchive
