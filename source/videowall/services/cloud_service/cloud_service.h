#pragma once

#include "videowall/services/service.h"

#include <orvo/desktop/videowall/v1/types/session_context.pb.h>

#include <string>
#include <unordered_map>

namespace agrpc {
class GrpcContext;
}

namespace desktop::videowall {

// The program's connection to the cloud, configured by the desktop application over the link.
class CloudService : public Service {
  Q_OBJECT

public:
  struct Configuration {
    // "host:port"; empty means no connection.
    std::string cloudHostname;
    // Added to the initial metadata of every cloud call.
    std::unordered_map<std::string, std::string> metadata;
    bool useSsl = false;
    orvo::desktop::videowall::v1::types::SessionContext sessionContext;

    bool operator==(const Configuration& other) const;
    // Whether the cloud runs on this machine (a stand-in such as the demo's).
    bool isLoopback() const;
    // Whether the target is a Unix domain socket, which never leaves this machine.
    bool isUnixSocket() const;
  };

  using Service::Service;

  virtual bool isConnected() const = 0;
  virtual orvo::desktop::videowall::v1::types::SessionContext sessionContext() const = 0;
  virtual Configuration configuration() const = 0;
  virtual void setConfiguration(const Configuration& configuration) = 0;
  // Builds a new channel when the network is reachable; used to recover a channel that stopped
  // carrying traffic.
  virtual void connectIfReachable() = 0;

Q_SIGNALS:
  void connectedChanged(bool connected);
  void sessionContextChanged(const orvo::desktop::videowall::v1::types::SessionContext& context);
};

}  // namespace desktop::videowall
