/*
 * Checks the address and its host first, then the scheme, so the loopback test is reached only by
 * plain http with the flag set.
 */
#include "videowall/cloud_archive/fragment_url.h"

#include "videowall/components/utils/loopback_host.h"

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
  return desktop::videowall::isLoopbackHost(url.host());
}

}  // namespace Orvo::CloudArchive
