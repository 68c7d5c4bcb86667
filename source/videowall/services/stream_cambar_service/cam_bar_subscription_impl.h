#pragma once

#include "videowall/services/stream_cambar_service/cam_bar_subscription.h"

#include <v3/hx27svc/service/stream_cambar/request.pb.h>
#include <v3/hx27svc/service/stream_cambar/response.pb.h>

#include <coro_utils/scoped_cancelable.h>
#include <rpc_client/rpc_server_stream.h>

#include <boost/asio/awaitable.hpp>
#include <grpcpp/support/status.h>

#include <memory>

namespace desktop::videowall {

// The camera bar of one space: the last snapshot from the cloud with every later update applied in
// place, and the server stream that feeds it, reopened one second after it ends.
class CamBarSubscriptionImpl : public CamBarSubscription {
public:
  using Request = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_cambar::StreamCambarRequest;
  using Response = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_cambar::StreamCambarResponse;
  using Stream = orvo::desktop::rpc::RpcServerStream<Request, Response>;
  using WireCambar = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_cambar::Cambar;
  using WireChannel = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_cambar::CambarChannel;
  using Updates = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_cambar::CambarUpdates;

  explicit CamBarSubscriptionImpl(QString spaceId);

  Cambar getCambar() const override;
  QString spaceId() const override;
  void setSessionContext(const orvo::desktop::videowall::v1::types::SessionContext& sessionContext) override;

  // Replaces the running stream by this one, not started yet, and starts it.
  void restart(std::shared_ptr<Stream> stream);
  void restart();
  // Cancels the running stream; the camera bar keeps its content.
  void stop();

  // One message read from the stream.
  void onSuccess(const Response::Success& success);
  void onFailure(const Response::Failure& failure);

  // Applies a batch in list order, then tells the readers once.
  void updateCambar(const Updates& updates);

  Cambar fromProto(const WireCambar& cambar) const;
  Cambar::Channel fromProto(const WireChannel& channel, bool viewLiveStream) const;
  EmployeeAccessRights getEmployeeAccessRights(const WireCambar& cambar) const;

private:
  using Update = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_cambar::CambarUpdate;
  using MemberUpdate = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_cambar::CambarCurrentMemberUpdated;

  boost::asio::awaitable<void> start();
  boost::asio::awaitable<void> run(std::shared_ptr<Stream> stream);
  void reportFailure(const grpc::Status& status);
  // The camera bar is emptied and the readers told.
  void clearWithError(Server::Error error);

  void applyUpdate(const Update& update);
  void handleChannelAdded(const Update& update);
  void handleChannelRemoved(const Update& update);
  void handleChannelUpdated(const Update& update);
  void handleVideoEdgeAdded(const Update& update);
  void handleVideoEdgeRemoved(const Update& update);
  void handleVideoEdgeUpdated(const Update& update);
  void handleCurrentMemberUpdated(const Update& update);
  void handlePermissionsUpdated(const MemberUpdate::PermissionsUpdated& permissions);
  void handleEmployeeAccessRightsUpdated(const MemberUpdate& update);
  void handleRoomAdded(const Update& update);
  void handleRoomRemoved(const Update& update);
  void handleRoomUpdated(const Update& update);
  void handleGroupAdded(const Update& update);
  void handleGroupRemoved(const Update& update);
  void handleGroupUpdated(const Update& update);

  QString m_spaceId;
  WireCambar m_cambar;
  orvo::desktop::videowall::v1::types::SessionContext m_sessionContext;
  std::shared_ptr<Stream> m_stream;
  CoroUtils::ScopedCancelable m_task;
};

}  // namespace desktop::videowall
