/*
 * The name is compared as text because QHostAddress parses address literals and resolves no names.
 */
#include "videowall/components/utils/loopback_host.h"

#include <QHostAddress>
#include <QString>

namespace desktop::videowall {

bool isLoopbackHost(const QString& host) {
  return host.compare(u"localhost", Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

}  // namespace desktop::videowall
