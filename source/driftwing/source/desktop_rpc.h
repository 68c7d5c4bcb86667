#pragma once

#include "signaling_rpc.h"

#include "agrpc/client_rpc.h"
#include "v3/hx27svc/service/stream_webrtc/service.grpc.pb.h"

#include <spdlog/logger.h>

namespace Orvo::Driftwing {

// The cloud's signalling method over a gRPC channel, on the library's GrpcContext. Messages reach
// the "driftwing_rpc" log in the redacted text form (ICE server credentials never in clear).
class DesktopRpc : public Rpc {
 public:
  DesktopRpc(agrpc::GrpcContext& context, std::shared_ptr<grpc::Channel> channel,
             std::shared_ptr<spdlog::logger> logger);

  void cancel() override;
  boost::asio::awaitable<bool> start() override;
  boost::asio::awaitable<bool> read(SignalingResponse& response) override;
  boost::asio::awaitable<bool> write(SignalingRequest request) override;
  boost::asio::awaitable<grpc::Status> finish() override;
  std::string_view methodName() const override { return "execute"; }

 private:
  using Call = agrpc::ClientRPC<&signalling::StreamWebrtcService::Stub::PrepareAsyncexecute>;

  agrpc::GrpcContext& context_;
  Call call_;
  signalling::StreamWebrtcService::Stub stub_;
  std::shared_ptr<spdlog::logger> logger_;
};

class DesktopRpcFactory : public RpcFactory {
 public:
  std::unique_ptr<Rpc> createRpc(agrpc::GrpcContext& context, std::shared_ptr<grpc::Channel> channel) override;
};

}  // namespace Orvo::Driftwing
