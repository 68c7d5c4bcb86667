#pragma once

#include "videowall/services/cloud_service/cloud_service.h"

#include <rpc_client/qt_grpc_client.h>

#include <QNetworkInformation>

#include <memory>

namespace grpc {
class Channel;
}

namespace desktop::videowall {

// Owns the one gRPC channel to the cloud and its event-loop thread ("cloud_client"), on whose
// GrpcContext every cloud service runs. Follows the network's reachability.
class CloudServiceImpl : public CloudService {
  Q_OBJECT

public:
  explicit CloudServiceImpl(QObject* parent);

  void init(const boost::property_tree::ptree& configuration) override;
  void shutdown() override;
  // Stops the connection's gRPC thread, on which every cloud service's calls complete.
  void stopGrpcThread() override;

  bool isConnected() const override;
  orvo::desktop::videowall::v1::types::SessionContext sessionContext() const override;
  Configuration configuration() const override;
  void setConfiguration(const Configuration& configuration) override;
  void connectIfReachable() override;

  agrpc::GrpcContext& context();
  std::shared_ptr<grpc::Channel> channel() const;

  void connectToServer();
  void disconnectFromServer();
  void onReachabilityChanged(QNetworkInformation::Reachability reachability);

Q_SIGNALS:
  void channelChanged(std::shared_ptr<grpc::Channel> channel);

private:
  Configuration m_configuration;
  QtGrpcClient m_client;
  bool m_reachable = true;
};

}  // namespace desktop::videowall
