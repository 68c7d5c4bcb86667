#include "client.h"

#include "byte_budget.h"
#include "data_channel.h"
#include "library_logging.h"
#include "rpc_client/redacting_message_printer.h"
#include "service.h"
#include "signalling/ice_configuration.h"
#include "stream.h"

#include "agrpc/alarm.h"
#include "agrpc/grpc_context.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/system/system_error.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <thread>

namespace Orvo::Driftwing {

using namespace boost::asio::experimental::awaitable_operators;

namespace {

// After this many sessions in a row that did not stay connected, the streams are told of a
// failure, so that their owners show an error instead of waiting; the client keeps trying.
constexpr int kFailedSessionsBeforeError = 3;

// Clients made per video edge during the process's life; names their loggers.
std::map<std::string, int> g_counters;

std::string clientLoggerName(const std::string& videoEdgeId) {
  int& count = g_counters[videoEdgeId];
  std::string name = fmt::format("driftwing_client_{}_{}", videoEdgeId, count);
  ++count;
  return name;
}

ConnectionError askStreamsError(const signalling::StreamWebrtcResponse_Success_AskStreamsResponse_Failure& failure) {
  using Failure = signalling::StreamWebrtcResponse_Success_AskStreamsResponse_Failure;
  switch (failure.error_case()) {
    case Failure::kBadRequest:
      return ConnectionError::kBadRequest;
    case Failure::kVideoEdgeNotFound:
      return ConnectionError::kVideoEdgeNotFound;
    case Failure::kPermissionDenied:
      return ConnectionError::kPermissionDenied;
    case Failure::kVideoEdgeIsOffline:
      return ConnectionError::kVideoEdgeOffline;
    default:
      return ConnectionError::kUnknown;
  }
}

template <class Message>
std::string debugText(const Message& message) {
  return orvo::desktop::rpc::RedactingMessagePrinter::print(message);
}

}  // namespace

std::string_view connectionErrorName(ConnectionError error) {
  switch (error) {
    case ConnectionError::kUnknown:
      return "kUnknown";
    case ConnectionError::kBadRequest:
      return "kBadRequest";
    case ConnectionError::kPermissionDenied:
      return "kPermissionDenied";
    case ConnectionError::kVideoEdgeNotFound:
      return "kVideoEdgeNotFound";
    case ConnectionError::kVideoEdgeOffline:
      return "kVideoEdgeOffline";
    case ConnectionError::kActiveStreamsLimitExceeded:
      return "kActiveStreamsLimitExceeded";
  }
  return "";
}

Client::Client(std::string videoEdgeId, std::string spaceId, Service& service, std::shared_ptr<RpcFactory> rpcFactory,
               bool headless)
    : grpcContext_(service.grpcContext()),
      videoEdgeId_(std::move(videoEdgeId)),
      spaceId_(std::move(spaceId)),
      service_(service),
      rpcFactory_(std::move(rpcFactory)),
      requestChannel_(boost::asio::any_io_executor(grpcContext_.get_executor()), 0),
      logger_(privateLogger(clientLoggerName(videoEdgeId_))),
      headless_(headless) {
  dataBudget_ = std::make_shared<ByteBudget>(DataChannel::kMaxBacklogBytes);
  // Nothing wants statistics yet, so a task may start as soon as a stream asks for them.
  statisticsEvent_.set();
  logger_.info("client ctor {}", std::hash<std::thread::id>{}(std::this_thread::get_id()));
}

Client::~Client() { logger_.trace("dtor"); }

void Client::spawn(boost::asio::awaitable<void> task, bool untilRestart) {
  if (stopEvent_.isSet()) {
    // A stopped client may outlive its service and its gRPC thread: it starts nothing more.
    return;
  }
  auto body = [](Client* self, boost::asio::awaitable<void> work, bool race,
                 UseCounter::Use) -> boost::asio::awaitable<void> {
    if (race) {
      co_await (std::move(work) || self->restartEvent_.wait());
    } else {
      co_await std::move(work);
    }
  };
  boost::asio::co_spawn(grpcContext_, body(this, std::move(task), untilRestart, useCounter_.use()),
                        [](const std::exception_ptr&) {});
}

void Client::start() {
  auto life = [](Client* self) -> boost::asio::awaitable<void> { co_await (self->run() || self->stopEvent_.wait()); };
  spawn(life(this), false);
}

boost::asio::awaitable<void> Client::run() {
  int exponent = -1;
  int failedInARow = 0;
  std::random_device device("/dev/urandom");
  std::mt19937_64 engine(device());
  while (!stopEvent_.isSet()) {
    restartEvent_.reset();
    connectedAt_.reset();
    lastFailureOffline_ = false;
    failureReported_ = false;
    mjpeg_ = MjpegSdpRewriter{};
    spawn(runMjpegProcessing(), true);

    if (!service_.channelEvent().isSet()) {
      logger_.warn("No connection to signaling server. Waiting...");
      co_await service_.channelEvent().wait();
      logger_.info("Connected to signaling server");
      exponent = -1;
      failedInARow = 0;
    }

    spawn(giveUpUnconnected(), true);
    co_await (runConnectionBidi() || restartEvent_.wait());
    restartEvent_.set();
    // Whatever ended the session, no stream of it is connected any more.
    for (const auto& stream : liveStreams()) {
      stream->setConnectionStatus(false);
    }

    if (!service_.channelEvent().isSet()) {
      continue;
    }
    int next = 0;
    if (connectedAt_ && std::chrono::steady_clock::now() - *connectedAt_ > std::chrono::seconds(5)) {
      next = -1;
      failedInARow = 0;
    } else {
      next = lastFailureOffline_ ? exponent + 2 : exponent + 1;
      reportFailedSessions(++failedInARow);
    }
    const double base = std::clamp(1000.0 * std::pow(1.6, next), 1000.0, 30000.0);
    const double factor = 0.8 + 0.3999999999999999 * (static_cast<double>(engine()) / 18446744073709551616.0);
    co_await waitFor(std::chrono::milliseconds(std::lround(base * factor)));
    exponent = next;
  }
}

boost::asio::awaitable<void> Client::giveUpUnconnected() {
  // A cloud that takes the call and then falls silent (its relay to the edge lost, a half-open
  // stream) would hold the session for ever: unconnected after the bound, it ends as a failed one.
  // A session ended sooner cancels the wait: it was not given up.
  if (co_await waitFor(std::chrono::milliseconds(service_.configuration().connectTimeout)) && !connectedAt_) {
    logger_.error("No connected peer connection {} ms after the session started; giving it up",
                  service_.configuration().connectTimeout);
    restartEvent_.set();
  }
}

boost::asio::awaitable<void> Client::runConnectionBidi() {
  logger_.trace("runConnectionBidi");
  std::shared_ptr<grpc::Channel> channel = service_.channel();
  if (!channel) {
    logger_.warn("No signaling channel. Aborting connection.");
    co_return;
  }
  selectedLocalCandidate_.reset();
  std::unique_ptr<Rpc> rpc = rpcFactory_->createRpc(grpcContext_, channel);

  if (!co_await rpc->start()) {
    const grpc::Status status = co_await rpc->finish();
    logger_.error("{} failed: {}", rpc->methodName(), status.error_message());
    co_return;
  }

  const IService::Configuration& configuration = service_.configuration();
  signalling::StreamWebrtcRequest_Init init;
  init.mutable_space_locator()->set_space_id(spaceId_);
  init.set_video_edge_id(videoEdgeId_);
  *init.mutable_ice_filters() = iceCandidateFilters(IceFilterSettings{
      configuration.iceTypeHost, configuration.iceTypeReflexive, configuration.iceTypeRelay,
      configuration.iceProtocolTcp, configuration.iceProtocolUdp, configuration.forceTcpForTurn});
  init.set_allow_large_rtp_packets(configuration.allowLargeRtpPackets);

  co_await (waitFor(std::chrono::milliseconds(200)) || forceRequestEvent_.wait());

  requestChannel_.cancel();
  requestChannel_.reset();
  updateStreams();
  askingStreams_ = true;
  for (const SignallingStream& stream : wantedStreams_) {
    *init.add_initial_streams() = stream;
  }
  requestedStreams_ = wantedStreams_;
  streamsChangedEvent_.reset();

  logger_.info("Call {} started", rpc->methodName());
  logger_.trace("request data: {}\n{}", init.GetDescriptor()->name(), debugText(init));
  callStartedAt_ = std::chrono::steady_clock::now();

  if (!co_await rpc->write(SignalingRequest(std::in_place_index<0>, std::move(init)))) {
    const grpc::Status status = co_await rpc->finish();
    logger_.error("{} failed: {}", rpc->methodName(), status.error_message());
    co_return;
  }

  // From here the session ends through the final action however it ends.
  struct FinalAction {
    Client* client;
    Rpc* rpc;
    ~FinalAction() { client->finalAction(*rpc); }
  } finalAction{this, rpc.get()};
  co_await boost::asio::this_coro::throw_if_cancelled(false);

  try {
    co_await ((readBidiLoop(*rpc) || writeBidiLoop(*rpc)) || restartEvent_.wait());
  } catch (const std::exception&) {
    // Both loops failed; the session ends all the same.
  }

  logger_.trace("finish rpc");
  rpc->cancel();
  const grpc::Status status = co_await rpc->finish();
  if (!status.ok()) {
    logger_.error("{} failed: {}", rpc->methodName(), status.error_message());
  }
}

void Client::finalAction(Rpc& rpc) {
  logger_.trace("rpc final action");
  rpc.cancel();
  requestChannel_.close();
  askStreamsAnsweredEvent_.reset();
  restartEvent_.set();
  askingStreams_ = false;
  microphoneTrack_.reset();
  microphoneTransceiver_.reset();
  if (peerConnection_) {
    for (const auto& stream : liveStreams()) {
      stream->clearTracks();
    }
    peerConnection_->close();
    peerConnection_.reset();
    logger_.info("bidi session finished");
  }
  serverHello_.reset();
}

boost::asio::awaitable<void> Client::readBidiLoop(Rpc& rpc) {
  while (!restartEvent_.isSet()) {
    SignalingResponse response;
    if (!co_await rpc.read(response)) {
      logger_.trace("rpc read failed");
      break;
    }
    std::visit(
        [this](const auto& part) {
          if constexpr (std::is_same_v<std::decay_t<decltype(part)>, ConnectionError>) {
            logger_.trace("failure response data: {}", connectionErrorName(part));
          } else {
            logger_.trace("response data: {}\n{}", part.GetDescriptor()->name(), debugText(part));
          }
        },
        response);
    if (!co_await handleResponse(response)) {
      break;
    }
  }
  restartEvent_.set();
}

boost::asio::awaitable<bool> Client::handleResponse(SignalingResponse& response) {
  switch (response.index()) {
    case 0: {
      const auto& init = std::get<0>(response);
      askingStreams_ = false;
      const bool ok = onInit(init);
      if (ok) {
        processFilteredStreams(init.streams());
        acceptedStreams_ = std::move(requestedStreams_);
        requestedStreams_.clear();
        updateStreams();
        spawn(askStreamsLoop(), true);
      }
      co_return ok;
    }
    case 1: {
      const auto& answer = std::get<1>(response);
      if (answer.has_failure()) {
        processFailure(askStreamsError(answer.failure()));
        co_return false;
      }
      if (answer.has_success()) {
        processFilteredStreams(answer.success().streams());
        askStreamsAnsweredEvent_.set();
        co_return true;
      }
      askStreamsAnsweredEvent_.set();
      co_return false;
    }
    case 2:
      co_return co_await addIceCandidate(std::get<2>(response).candidate());
    case 3:
      co_return co_await onOffer(std::get<3>(response).session_description());
    case 4:
      co_return co_await onAnswer(std::get<4>(response).session_description());
    case 5:
      processFailure(std::get<5>(response));
      co_return false;
    default:
      co_return false;
  }
}

boost::asio::awaitable<void> Client::writeBidiLoop(Rpc& rpc) {
  for (;;) {
    SignalingRequest request = co_await requestChannel_.async_receive(boost::asio::use_awaitable);
    logger_.trace("start write rpc");
    if (!co_await rpc.write(std::move(request))) {
      logger_.trace("write rpc failed");
      restartEvent_.set();
      co_return;
    }
    logger_.trace("end write rpc");
  }
}

boost::asio::awaitable<bool> Client::sendRequest(const SignalingRequest& request) {
  if (!requestChannel_.is_open()) {
    co_return false;
  }
  // The read loop does not throw on cancellation, so a session end that came while the media layer
  // was applying a description cancelled no await of it; the writer has gone with that end, and the
  // send would wait for it for ever, holding the session and every stop of the client.
  if ((co_await boost::asio::this_coro::cancellation_state).cancelled() != boost::asio::cancellation_type::none) {
    throw boost::system::system_error(boost::asio::error::operation_aborted);
  }
  std::visit([this](const auto& part) { logger_.trace("request data: {}\n{}", part.GetDescriptor()->name(), debugText(part)); },
             request);
  auto [error] = co_await requestChannel_.async_send(boost::system::error_code(), request,
                                                     boost::asio::as_tuple(boost::asio::use_awaitable));
  if (error) {
    throw boost::system::system_error(error);
  }
  logger_.trace("request ended");
  co_return true;
}

void Client::reportFailedSessions(int failedInARow) {
  // A session that ended with a failure of the cloud has told the streams why already.
  if (failedInARow < kFailedSessionsBeforeError || failureReported_) {
    return;
  }
  logger_.error("{} sessions in a row failed", failedInARow);
  for (const auto& stream : liveStreams()) {
    stream->setConnectionError(ConnectionError::kUnknown);
  }
}

void Client::processFailure(ConnectionError error) {
  logger_.error("request failed with error {}", connectionErrorName(error));
  lastFailureOffline_ = error == ConnectionError::kVideoEdgeOffline;
  failureReported_ = true;
  for (const auto& stream : liveStreams()) {
    stream->setConnectionError(error);
  }
  restartEvent_.set();
}

boost::asio::awaitable<bool> Client::waitFor(std::chrono::milliseconds duration) const {
  agrpc::Alarm alarm(grpcContext_);
  const auto [error] =
      co_await alarm.wait(std::chrono::system_clock::now() + duration, boost::asio::as_tuple(boost::asio::use_awaitable));
  co_return !error;
}

boost::asio::awaitable<void> Client::stop() {
  logger_.trace("stop");
  restartEvent_.set();
  stopEvent_.set();
  co_await useCounter_.wait(grpcContext_);
}

void Client::tryStop() {
  logger_.trace("stop");
  if (grpcContext_.get_executor().running_in_this_thread()) {
    restartEvent_.set();
    stopEvent_.set();
    return;
  }
  boost::asio::post(grpcContext_, [this, use = useCounter_.use()] {
    restartEvent_.set();
    stopEvent_.set();
  });
}

void Client::restart() {
  logger_.trace("restart");
  if (grpcContext_.get_executor().running_in_this_thread()) {
    restartEvent_.set();
    return;
  }
  boost::asio::post(grpcContext_, [this, use = useCounter_.use()] { restartEvent_.set(); });
}

std::vector<std::shared_ptr<Stream>> Client::liveStreams() const {
  std::vector<std::shared_ptr<Stream>> result;
  for (const auto& weak : streams_) {
    if (auto stream = weak.lock()) {
      result.push_back(std::move(stream));
    }
  }
  return result;
}

}  // namespace Orvo::Driftwing
