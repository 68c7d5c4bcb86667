#pragma once

#include "streaming_interface.h"

#include "v3/hx27svc/service/stream_webrtc/request.pb.h"
#include "v3/hx27svc/service/stream_webrtc/response.pb.h"

#include <boost/asio/awaitable.hpp>
#include <grpcpp/support/status.h>

#include <memory>
#include <string_view>
#include <variant>

namespace agrpc {
class GrpcContext;
}

namespace Orvo::Driftwing {

namespace signalling = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_webrtc;

// One request part; alternative i travels as field i + 1 of the request's oneof.
using SignalingRequest =
    std::variant<signalling::StreamWebrtcRequest_Init, signalling::StreamWebrtcRequest_AskStreams,
                 signalling::StreamWebrtcRequest_NewIceCandidate, signalling::StreamWebrtcRequest_Offer,
                 signalling::StreamWebrtcRequest_Answer, signalling::StreamWebrtcRequest_PeerConnectionEstablished>;

// One response part; the last alternative stands for a failure of the call.
using SignalingResponse =
    std::variant<signalling::StreamWebrtcResponse_Success_Init,
                 signalling::StreamWebrtcResponse_Success_AskStreamsResponse,
                 signalling::StreamWebrtcResponse_Success_NewIceCandidate,
                 signalling::StreamWebrtcResponse_Success_Offer, signalling::StreamWebrtcResponse_Success_Answer,
                 ConnectionError>;

// Packs a request part into the message that goes on the wire.
signalling::StreamWebrtcRequest toRequestMessage(SignalingRequest request);
// Unpacks a received message; false for an empty message or an unknown success part.
bool fromResponseMessage(const signalling::StreamWebrtcResponse& message, SignalingResponse& response);

// One signalling call (one session). start once; at most one read and one write outstanding;
// finish once after the last write; cancel at any time.
class Rpc {
 public:
  virtual ~Rpc() = default;
  virtual void cancel() = 0;
  virtual boost::asio::awaitable<bool> start() = 0;
  virtual boost::asio::awaitable<bool> read(SignalingResponse& response) = 0;
  virtual boost::asio::awaitable<bool> write(SignalingRequest request) = 0;
  virtual boost::asio::awaitable<grpc::Status> finish() = 0;
  virtual std::string_view methodName() const = 0;
};

class RpcFactory {
 public:
  virtual ~RpcFactory() = default;
  virtual std::unique_ptr<Rpc> createRpc(agrpc::GrpcContext& context, std::shared_ptr<grpc::Channel> channel) = 0;
};

}  // namespace Orvo::Driftwing
