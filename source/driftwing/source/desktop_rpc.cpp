/*
 * Carries the signalling exchange over one bidirectional gRPC stream and translates between the
 * SignalingRequest and SignalingResponse variants and the protobuf envelopes on the wire. A call
 * goes through start(), then reads and writes, then finish() for the status; cancel() aborts it.
 * write() wraps a request with toRequestMessage before sending, read() unwraps a reply with
 * fromResponseMessage, and both log the envelope in redacted form.
 */
#include "desktop_rpc.h"

#include "library_logging.h"

#include "rpc_client/redacting_message_printer.h"
#include "rpc_client/status_code_name.h"

#include <boost/asio/use_awaitable.hpp>
#include <grpcpp/channel.h>

namespace Orvo::Driftwing {

using orvo::desktop::rpc::RedactingMessagePrinter;

namespace {

// Maps the failure's oneof case to the library's error. An unset case, or one added to the schema
// later, becomes kUnknown, so a failure is still delivered as a failure.
ConnectionError failureError(const signalling::StreamWebrtcResponse_Failure& failure) {
  switch (failure.error_case()) {
    case signalling::StreamWebrtcResponse_Failure::kBadRequest:
      return ConnectionError::kBadRequest;
    case signalling::StreamWebrtcResponse_Failure::kVideoEdgeNotFound:
      return ConnectionError::kVideoEdgeNotFound;
    case signalling::StreamWebrtcResponse_Failure::kPermissionDenied:
      return ConnectionError::kPermissionDenied;
    case signalling::StreamWebrtcResponse_Failure::kVideoEdgeIsOffline:
      return ConnectionError::kVideoEdgeOffline;
    default:
      return ConnectionError::kUnknown;
  }
}

}  // namespace

// The case numbers are positions in the SignalingRequest variant, so reordering its alternatives
// means changing the cases with it; index 3, for example, is moved into the offer field. A variant
// without a value matches no case and gives an empty message.
signalling::StreamWebrtcRequest toRequestMessage(SignalingRequest request) {
  signalling::StreamWebrtcRequest message;
  switch (request.index()) {
    case 0:
      *message.mutable_init() = std::move(std::get<0>(request));
      break;
    case 1:
      *message.mutable_ask_streams() = std::move(std::get<1>(request));
      break;
    case 2:
      *message.mutable_new_ice_candidate() = std::move(std::get<2>(request));
      break;
    case 3:
      *message.mutable_offer() = std::move(std::get<3>(request));
      break;
    case 4:
      *message.mutable_answer() = std::move(std::get<4>(request));
      break;
    case 5:
      *message.mutable_peer_connection_established() = std::move(std::get<5>(request));
      break;
    default:
      break;
  }
  return message;
}

// A failure counts as a translated response: it fills `response` with a ConnectionError and
// returns true. False means that the envelope holds neither result, or a success whose message is
// not one of these five; `response` is then left as it was.
bool fromResponseMessage(const signalling::StreamWebrtcResponse& message, SignalingResponse& response) {
  if (message.has_success()) {
    const auto& success = message.success();
    switch (success.signaling_message_case()) {
      case signalling::StreamWebrtcResponse_Success::kInit:
        response = success.init();
        return true;
      case signalling::StreamWebrtcResponse_Success::kAskStreamsResponse:
        response = success.ask_streams_response();
        return true;
      case signalling::StreamWebrtcResponse_Success::kNewIceCandidate:
        response = success.new_ice_candidate();
        return true;
      case signalling::StreamWebrtcResponse_Success::kOffer:
        response = success.offer();
        return true;
      case signalling::StreamWebrtcResponse_Success::kAnswer:
        response = success.answer();
        return true;
      default:
        return false;
    }
  }
  if (message.has_failure()) {
    response = failureError(message.failure());
    return true;
  }
  return false;
}

DesktopRpc::DesktopRpc(agrpc::GrpcContext& context, std::shared_ptr<grpc::Channel> channel,
                       std::shared_ptr<spdlog::logger> logger)
    : context_(context), call_(context), stub_(std::shared_ptr<grpc::ChannelInterface>(std::move(channel))), logger_(std::move(logger)) {}

void DesktopRpc::cancel() { call_.cancel(); }

boost::asio::awaitable<bool> DesktopRpc::start() { co_return co_await call_.start(stub_, boost::asio::use_awaitable); }

boost::asio::awaitable<bool> DesktopRpc::read(SignalingResponse& response) {
  signalling::StreamWebrtcResponse message;
  // False here means that no message arrived, because the stream ended or broke; finish() then
  // gives the status. A message that cannot be translated also makes read() return false, after it
  // was logged.
  if (!co_await call_.read(message, boost::asio::use_awaitable)) {
    co_return false;
  }
  logger_->info("Received message: {}\n{} {}", methodName(), message.GetDescriptor()->name(),
                RedactingMessagePrinter::print(message));
  co_return fromResponseMessage(message, response);
}

boost::asio::awaitable<bool> DesktopRpc::write(SignalingRequest request) {
  // The message lives in the coroutine frame, so it outlasts the asynchronous write below.
  const signalling::StreamWebrtcRequest message = toRequestMessage(std::move(request));
  logger_->info("Sending message: {}\n{} {}", methodName(), message.GetDescriptor()->name(),
                RedactingMessagePrinter::print(message));
  co_return co_await call_.write(message, boost::asio::use_awaitable);
}

boost::asio::awaitable<grpc::Status> DesktopRpc::finish() {
  grpc::Status status = co_await call_.finish(boost::asio::use_awaitable);
  if (!status.ok()) {
    logger_->error("Error: {} {}", orvo::desktop::rpc::statusCodeName(status.error_code()), status.error_message());
  } else {
    logger_->info("End");
  }
  co_return status;
}

std::unique_ptr<Rpc> DesktopRpcFactory::createRpc(agrpc::GrpcContext& context, std::shared_ptr<grpc::Channel> channel) {
  return std::make_unique<DesktopRpc>(context, std::move(channel), registeredLogger("driftwing_rpc"));
}

}  // namespace Orvo::Driftwing
