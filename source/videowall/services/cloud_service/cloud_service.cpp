#include "videowall/services/cloud_service/cloud_service.h"

#include <google/protobuf/util/message_differencer.h>

namespace desktop::videowall {

bool CloudService::Configuration::operator==(const Configuration& other) const {
  return cloudHostname == other.cloudHostname && metadata == other.metadata && useSsl == other.useSsl &&
         google::protobuf::util::MessageDifferencer::Equals(sessionContext, other.sessionContext);
}

}  // namespace desktop::videowall
