/*
 * Keeps at most one live scenario stream per space and hands the same object to each caller that
 * asks for that space. The streams share one RPC client; giving that client a channel emits a
 * signal that restarts them. The service holds subscriptions weakly, so a stream lives as long as
 * its callers hold it.
 */
#pragma once

#include "videowall/services/automation_scenarios_service/automation_scenarios_service.h"
#include "videowall/services/automation_scenarios_service/automation_scenarios_service_subscription_impl.h"
#include "videowall/services/server_stream/server_stream.h"

#include <v3/hx27svc/service/stream_home_automation_control/service.grpc.pb.h>

#include <rpc_client/rpc_client.h>

#include <QHash>

#include <memory>
#include <string>

namespace desktop::videowall {

class AutomationScenariosServiceImpl : public AutomationScenariosService {
  Q_OBJECT

public:
  using Cloud = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_home_automation_control::
      StreamHomeAutomationControlService;

  AutomationScenariosServiceImpl(agrpc::GrpcContext& context, QObject* parent);

  std::shared_ptr<AutomationScenariosServiceSubscription> subscribe(const std::string& spaceId) override;

  // Subscriptions made before this call are restarted by it, so subscribing first is allowed.
  void setChannel(const std::shared_ptr<grpc::Channel>& channel);

Q_SIGNALS:
  void channelChanged();

private:
  std::shared_ptr<orvo::desktop::rpc::RpcClient<Cloud>> m_rpcClient;
  // Holding shared pointers here would keep each stream running after its last caller let go.
  QHash<std::string, std::weak_ptr<ServerStream<AutomationScenariosServiceSubscriptionImpl>>> m_subscriptions;
};

}  // namespace desktop::videowall
