#include "videowall/services/cloud_service/cloud_service.h"

#include "videowall/components/utils/loopback_host.h"

#include <google/protobuf/util/message_differencer.h>

#include <QString>

namespace desktop::videowall {

namespace {

// The host of a "host:port" target, without the brackets of an IPv6 literal.
QString hostOf(const std::string& target) {
  const QString text = QString::fromStdString(target);
  if (text.startsWith(u'[')) {
    return text.mid(1, text.indexOf(u']') - 1);
  }
  const qsizetype colon = text.lastIndexOf(u':');
  return colon < 0 ? text : text.left(colon);
}

}  // namespace

bool CloudService::Configuration::operator==(const Configuration& other) const {
  return cloudHostname == other.cloudHostname && metadata == other.metadata && useSsl == other.useSsl &&
         google::protobuf::util::MessageDifferencer::Equals(sessionContext, other.sessionContext);
}

bool CloudService::Configuration::isLoopback() const {
  return !cloudHostname.empty() && isLoopbackHost(hostOf(cloudHostname));
}

bool CloudService::Configuration::isUnixSocket() const {
  // gRPC's two schemes of Unix domain sockets, by path and abstract.
  return cloudHostname.starts_with("unix:") || cloudHostname.starts_with("unix-abstract:");
}

}  // namespace desktop::videowall
