/*
 * Serves pages of the spaces list over gRPC: configuration, channel and session context come in
 * through init and the two slots, and subscribe turns them into live subscriptions. A channel
 * change restarts subscriptions already handed out, while a new context or page size reaches only
 * later ones.
 */
#pragma once

#include "videowall/services/space_list_service/space_list_service.h"
#include "videowall/services/space_list_service/space_list_subscription_impl.h"

#include <orvo/desktop/videowall/v1/types/session_context.pb.h>
#include <v3/hx27svc/service/stream_spaces_list/service.grpc.pb.h>

#include <rpc_client/rpc_client.h>

#include <memory>

namespace desktop::videowall {

class SpaceListServiceImpl : public SpaceListService {
  Q_OBJECT

public:
  SpaceListServiceImpl(agrpc::GrpcContext& context, QObject* parent);

  // Reads the page size at space_list_service.page_size; 0 or less keeps the current one.
  void init(const boost::property_tree::ptree& configuration) override;

  std::shared_ptr<SpaceListSubscription> subscribe(
      systems::orvo::api::ecosystem::v3::hx27svc::commonmodels::space::Pagination pagination,
      QString searchPhrase) override;
  int64_t pageSize() const override;

public Q_SLOTS:
  void setChannel(const std::shared_ptr<grpc::Channel>& channel);
  void setSessionContext(orvo::desktop::videowall::v1::types::SessionContext context);

Q_SIGNALS:
  // Each living subscription listens to this; it is emitted even when the same channel is set
  // again.
  void channelChanged();

private:
  // Gives the subscription a fresh stream, or stops it without a channel.
  void restartSubscription(SpaceListSubscriptionImpl& subscription);

  orvo::desktop::rpc::RpcClient<
      systems::orvo::api::ecosystem::v3::hx27svc::service::stream_spaces_list::StreamSpacesListService>
      m_client;
  orvo::desktop::videowall::v1::types::SessionContext m_sessionContext;
  // Stays 0 until init reads a positive size, and goes into each request as its limit.
  int64_t m_pageSize = 0;
};

}  // namespace desktop::videowall
