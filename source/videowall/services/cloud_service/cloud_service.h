#pragma once

#include "videowall/services/service.h"

#include "orvo/desktop/videowall/v1/types/session_context.pb.h"

#include <string>
#include <unordered_map>

namespace desktop::videowall {

// The connection to the cloud that the desktop application configures: host, call metadata, TLS
// and the user's session.
class CloudService : public Service {
  Q_OBJECT

public:
  struct Configuration {
    std::string cloudHostname;
    std::unordered_map<std::string, std::string> metadata;
    bool useSsl = false;
    orvo::desktop::videowall::v1::types::SessionContext sessionContext;
  };

  using Service::Service;

  // Applies the configuration before returning: the new channel exists, or the old one is gone.
  virtual void setConfiguration(const Configuration& configuration) = 0;
  virtual orvo::desktop::videowall::v1::types::SessionContext sessionContext() const = 0;

Q_SIGNALS:
  void sessionContextChanged(orvo::desktop::videowall::v1::types::SessionContext sessionContext);
};

}  // namespace desktop::videowall
