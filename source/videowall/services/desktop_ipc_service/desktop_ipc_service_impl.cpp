#include "videowall/services/desktop_ipc_service/desktop_ipc_service_impl.h"

#include "videowall/configuration/configuration.h"
#include "videowall/services/desktop_ipc_service/desktop_address.h"
#include "videowall/services/desktop_ipc_service/filtered_rpc_client_observer.h"

#include <coro_utils/spawn.h>
#include <qt_asio/executor.h>
#include <qt_asio/sleep.h>
#include <rpc_client/grpc_status_exception.h>
#include <rpc_client/redacting_message_printer.h>
#include <rpc_client/status_code_name.h>

#include <boost/asio/cancellation_state.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/system/system_error.hpp>

#include <grpcpp/channel.h>
#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>
#include <grpcpp/support/channel_arguments.h>

#include <spdlog/spdlog.h>

#include <QLoggingCategory>

#include <algorithm>
#include <chrono>
#include <climits>
#include <string_view>
#include <utility>

namespace desktop::videowall {

namespace {

Q_LOGGING_CATEGORY(lcDesktopIpc, "desktop_ipc_service")

using namespace std::chrono_literals;
using orvo::desktop::videowall::v1::ipc::FetchTabsResponse;
using orvo::desktop::videowall::v1::ipc::InitRequest;
using orvo::desktop::videowall::v1::ipc::OpenSpaceRequest;
using orvo::desktop::videowall::v1::ipc::OpenVideoEdgeSettingsRequest;
using orvo::desktop::videowall::v1::ipc::VideowallRequest;
using orvo::desktop::videowall::v1::ipc::VideowallService;
using orvo::desktop::videowall::v1::ipc::VideowallState;
using Stub = VideowallService::Stub;

constexpr auto kLoggerName = "ipc_client";
constexpr int kInitTries = 5;
constexpr auto kInitPause = 5000ms;
constexpr auto kReceiverPause = 1000ms;
constexpr auto kStatePause = 200ms;
constexpr int kKeepAliveMs = 330000;
// A link not connected is tried again this often, whatever gRPC's own back-off between tries has
// come to, so that a desktop application back within the application's 2 s wait for it is found in
// time; once that wait is long over, at a slower pace.
constexpr auto kReconnectPace = 50ms;
constexpr auto kShortPaceFor = 5000ms;
constexpr auto kSlowReconnectPace = 1000ms;
// A desktop application that takes the call and never answers must not hold the wall's tabs for ever:
// the call fails as transient and the migration asks again. Each call given up doubles the next one's
// limit, up to a minute, so that a desktop that answers only slowly still gets its answer through.
constexpr std::chrono::milliseconds kFetchTabsTimeLimit = 5000ms;
constexpr std::chrono::milliseconds kLongestFetchTabsTimeLimit = 60000ms;

QString text(std::string_view value) {
  return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

std::shared_ptr<spdlog::logger> ipcLogger() {
  if (auto logger = spdlog::get(kLoggerName)) {
    return logger;
  }
  auto logger = spdlog::default_logger()->clone(kLoggerName);
  spdlog::register_logger(logger);
  return logger;
}

boost::asio::awaitable<bool> isCancelled() {
  const boost::asio::cancellation_state state = co_await boost::asio::this_coro::cancellation_state;
  co_return state.cancelled() != boost::asio::cancellation_type::none;
}

// Logs a failed request of the video wall; false when it was cancelled, which is not a failure.
bool logRequestFailure(std::string_view prefix, std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const orvo::desktop::GrpcStatusException& e) {
    qCCritical(lcDesktopIpc).noquote() << text(prefix) << text(orvo::desktop::rpc::statusCodeName(e.status().error_code()))
                                       << text(e.what());
  } catch (const boost::system::system_error& e) {
    if (e.code() == boost::asio::error::operation_aborted) {
      return false;
    }
    qCCritical(lcDesktopIpc).noquote() << text(prefix) << "UNKNOWN" << text(e.what());
  } catch (const std::exception& e) {
    qCCritical(lcDesktopIpc).noquote() << text(prefix) << "UNKNOWN" << text(e.what());
  }
  return true;
}

}  // namespace

DesktopIpcServiceImpl::DesktopIpcServiceImpl(QObject* parent)
    : DesktopIpcService(parent),
      m_grpcClient(kLoggerName),
      m_rpcClient(m_grpcClient.context(),
                  std::make_shared<FilteredRpcClientObserver>("orvo.desktop.videowall.v1.ipc.VideowallService",
                                                              ipcLogger())),
      m_fetchTabsTimeLimit(kFetchTabsTimeLimit) {
  connect(&m_grpcClient, &QtGrpcClient::connectedChanged, this, &DesktopIpcServiceImpl::onConnectedChanged);
  connect(&m_grpcClient, &QtGrpcClient::connectedChanged, this, &DesktopIpcService::connectedChanged);
  connect(this, &DesktopIpcServiceImpl::channelChanged, this, &DesktopIpcServiceImpl::onChannelChanged);
  connect(&m_proxyManager, &ProxyManager::stateChanged, this, [this] { m_stateChanged.set(); });
  connect(&m_reconnect, &QTimer::timeout, this, [this] {
    if (m_notConnected.durationElapsed() > kShortPaceFor) {
      m_reconnect.setInterval(kSlowReconnectPace);
    }
    if (const std::shared_ptr<grpc::Channel> channel = m_grpcClient.channel()) {
      grpc::experimental::ChannelResetConnectionBackoff(channel.get());
      channel->GetState(true);
    }
  });
}

DesktopIpcServiceImpl::~DesktopIpcServiceImpl() {
  // The coroutines refer to the members: stop them before any member goes.
  while (!m_receivers.empty()) {
    m_receivers.pop_back();
  }
  m_stateUpdater.cancel();
  m_initSender.cancel();
  m_settingsRequest.cancel();
}

void DesktopIpcServiceImpl::init(const boost::property_tree::ptree& configuration) {
  m_receiverCount =
      configuration::requiredValue<std::uint64_t>(configuration, "desktop_ipc_service.concurrent_calls_amount");
}

void DesktopIpcServiceImpl::shutdown() {
  // The gRPC thread ends first. Once the program's Qt context is gone, a call that the gRPC thread
  // sees end would destroy its receiver's coroutine, and the call's state with it, on that thread,
  // while this thread cancels the same call and drops its stub. Stopped, the thread touches none of
  // them: the calls are cancelled here, and what they left pending is released on this thread when
  // the link is deleted.
  stopGrpcThread();
  setHostname({});
}

void DesktopIpcServiceImpl::stopGrpcThread() { m_grpcClient.stop(); }

bool DesktopIpcServiceImpl::isConnected() const { return m_grpcClient.isConnected(); }

void DesktopIpcServiceImpl::setHostname(const std::string& hostname) {
  if (hostname == m_hostname) {
    return;
  }
  qCInfo(lcDesktopIpc).noquote().nospace() << "connect to " << text(hostname);
  m_hostname = hostname;
  ++m_relayGeneration;
  m_relay.reset();
  std::string failure;
  const std::optional<DesktopAddress> address =
      m_hostname.empty() ? std::nullopt : DesktopAddress::parse(m_hostname, failure);
  if (address) {
    // gRPC dials the relay, over a Unix socket; the relay dials the desktop application's address and
    // passes each connection on only to a peer of the program's own user.
    try {
      m_relay = std::make_unique<DesktopLinkRelay>(
          *address, [this, executor = QtAsio::Executor<true>(this), generation = m_relayGeneration](
                        const std::string& reason) {
            boost::asio::post(executor, [this, generation, reason] { onPeerRefused(generation, reason); });
          });
    } catch (const boost::system::system_error& e) {
      failure = e.what();
    }
  }
  if (!m_relay) {
    if (!m_hostname.empty()) {
      qCCritical(lcDesktopIpc).noquote() << "The desktop application's address cannot be used:" << text(failure);
    }
    m_grpcClient.setChannel(nullptr);
    Q_EMIT channelChanged(nullptr);
    return;
  }
  auto channel = grpc::CreateCustomChannel(m_relay->target(), grpc::experimental::LocalCredentials(UDS),
                                           channelArguments());
  m_grpcClient.setChannel(channel);
  Q_EMIT channelChanged(channel);
}

void DesktopIpcServiceImpl::onPeerRefused(std::uint64_t generation, const std::string& reason) {
  if (generation != m_relayGeneration) {
    return;
  }
  qCCritical(lcDesktopIpc).noquote() << "The desktop application's link is refused:" << text(reason);
  Q_EMIT peerRefused();
}

grpc::ChannelArguments DesktopIpcServiceImpl::channelArguments() const {
  grpc::ChannelArguments arguments;
  arguments.SetString("grpc.http_proxy", "");
  arguments.SetInt("grpc.client_idle_timeout_ms", INT_MAX);
  arguments.SetInt("grpc.max_send_message_length", -1);
  // Within a default gRPC server's ping policy, which ends the connection ("too_many_pings") after
  // pings less than 5 minutes apart or while no call is open: the interval keeps a margin over those
  // 5 minutes. A desktop application that ends closes its socket, which the link sees at once.
  arguments.SetInt("grpc.keepalive_time_ms", kKeepAliveMs);
  arguments.SetInt("grpc.keepalive_timeout_ms", 1000);
  arguments.SetInt("grpc.keepalive_permit_without_calls", 0);
  arguments.SetInt("grpc.http2.max_pings_without_data", 0);
  return arguments;
}

void DesktopIpcServiceImpl::addProxy(ServiceProxy* proxy) { m_proxyManager.addProxy(proxy); }

agrpc::GrpcContext& DesktopIpcServiceImpl::context() { return m_grpcClient.context(); }

void DesktopIpcServiceImpl::openVideoEdgeSettings(std::string spaceId, std::string videoEdgeId,
                                                  std::string channelId) {
  m_settingsRequest = CoroUtils::spawn(
      QtAsio::Executor<true>(this),
      runOpenVideoEdgeSettings(std::move(spaceId), std::move(videoEdgeId), std::move(channelId)));
}

boost::asio::awaitable<void> DesktopIpcServiceImpl::runOpenVideoEdgeSettings(std::string spaceId,
                                                                             std::string videoEdgeId,
                                                                             std::string channelId) {
  try {
    OpenVideoEdgeSettingsRequest request;
    request.set_space_id(std::move(spaceId));
    request.set_video_edge_id(std::move(videoEdgeId));
    request.set_channel_id(std::move(channelId));
    co_await m_rpcClient.call<&Stub::PrepareAsyncopenVideoEdgeSettings>(request);
  } catch (const std::exception&) {
    logRequestFailure("Desktop IPC service openVideoEdgeSettings failed with status:", std::current_exception());
  }
}

boost::asio::awaitable<void> DesktopIpcServiceImpl::openSpace(std::string spaceId) {
  try {
    OpenSpaceRequest request;
    request.set_space_id(std::move(spaceId));
    co_await m_rpcClient.call<&Stub::PrepareAsyncopenSpace>(request);
  } catch (const std::exception&) {
    logRequestFailure("Desktop IPC service openSpace failed with status:", std::current_exception());
  }
}

boost::asio::awaitable<FetchTabsResponse> DesktopIpcServiceImpl::fetchTabs() {
  std::exception_ptr failure;
  try {
    FetchTabsResponse response =
        co_await m_rpcClient.call<&Stub::PrepareAsyncfetchTabs>(google::protobuf::Empty(), m_fetchTabsTimeLimit);
    m_fetchTabsTimeLimit = kFetchTabsTimeLimit;
    co_return response;
  } catch (const orvo::desktop::GrpcStatusException& e) {
    if (e.status().error_code() == grpc::StatusCode::DEADLINE_EXCEEDED) {
      m_fetchTabsTimeLimit = std::min(m_fetchTabsTimeLimit * 2, kLongestFetchTabsTimeLimit);
    }
    failure = std::current_exception();
  } catch (const std::exception&) {
    failure = std::current_exception();
  }
  logRequestFailure("Desktop IPC service fetchTabs failed with status:", failure);
  std::rethrow_exception(failure);
}

void DesktopIpcServiceImpl::onConnectedChanged(bool connected) {
  if (!connected) {
    m_linkLost = true;
    startReconnecting();
    return;
  }
  m_reconnect.stop();
  if (!std::exchange(m_linkLost, false) || !m_grpcClient.channel()) {
    return;
  }
  // The desktop application at the other end may be a new one, restarted on the same address: it
  // learns of the video wall only by the handshake and a state report.
  m_initSender.cancel();
  m_initSender = CoroUtils::spawn(QtAsio::Executor<true>(this), sendInit());
  m_stateChanged.set();
}

void DesktopIpcServiceImpl::startReconnecting() {
  m_notConnected.start();
  m_reconnect.start(kReconnectPace);
}

void DesktopIpcServiceImpl::onChannelChanged() {
  m_linkLost = false;
  m_rpcClient.setChannel(m_grpcClient.channel());
  if (m_grpcClient.channel() && !m_grpcClient.isConnected()) {
    startReconnecting();
  } else {
    m_reconnect.stop();
  }
  while (!m_receivers.empty()) {
    m_receivers.pop_back();
  }
  m_stateUpdater.cancel();
  m_initSender.cancel();
  if (!m_grpcClient.channel()) {
    return;
  }
  const QtAsio::Executor<true> executor(this);
  m_receivers.reserve(m_receiverCount);
  for (std::uint64_t i = 0; i < m_receiverCount; ++i) {
    m_receivers.emplace_back(CoroUtils::spawn(executor, runReceiver()));
  }
  m_stateUpdater = CoroUtils::spawn(executor, runStateUpdater());
  m_initSender = CoroUtils::spawn(executor, sendInit());
}

boost::asio::awaitable<void> DesktopIpcServiceImpl::runReceiver() {
  for (;;) {
    try {
      auto stream = m_rpcClient.createStream<&Stub::PrepareAsyncreceiveRequest>();
      co_await stream->start();
      VideowallRequest request;
      if (co_await stream->read(request)) {
        co_await m_proxyManager.onRequest(request, std::move(stream));
      }
    } catch (const std::exception& e) {
      reportLinkError("Error in receiver", text(e.what()));
    }
    co_await QtAsio::sleep(kReceiverPause);
  }
}

void DesktopIpcServiceImpl::reportLinkError(const char* what, const QString& detail) {
  if (const std::optional<long> leftOut = m_linkErrors.allow()) {
    qCCritical(lcDesktopIpc).noquote() << what << detail;
    if (*leftOut > 0) {
      qCInfo(lcDesktopIpc) << *leftOut << "more failures of the link's calls left out of the log";
    }
  }
}

boost::asio::awaitable<void> DesktopIpcServiceImpl::runStateUpdater() {
  m_stateChanged.set();
  for (;;) {
    try {
      co_await m_stateChanged.wait(QtAsio::Executor<true>(this), boost::asio::use_awaitable);
      // A cancelled wait completes like a set event: it must not send.
      if (co_await isCancelled()) {
        co_return;
      }
      m_stateChanged.reset();
      const VideowallState state = m_proxyManager.getState();
      qCDebug(lcDesktopIpc).noquote() << "send state"
                                      << text(orvo::desktop::rpc::RedactingMessagePrinter::print(state));
      co_await m_rpcClient.call<&Stub::PrepareAsyncsendVideowallState>(state);
    } catch (const std::exception& e) {
      reportLinkError("Error in state updater", text(e.what()));
    }
    co_await QtAsio::sleep(kStatePause);
  }
}

boost::asio::awaitable<void> DesktopIpcServiceImpl::sendInit() {
  for (int attempt = 1; attempt <= kInitTries; ++attempt) {
    if (attempt > 1) {
      co_await QtAsio::sleep(kInitPause);
    }
    try {
      co_await m_rpcClient.call<&Stub::PrepareAsyncinit>(InitRequest());
      co_return;
    } catch (const orvo::desktop::GrpcStatusException& e) {
      qCWarning(lcDesktopIpc).noquote() << "Failed to send InitRequest. Retry" << attempt << "of" << kInitTries
                                        << "Message:" << text(e.what());
    } catch (const std::exception& e) {
      qCCritical(lcDesktopIpc).noquote() << "Error in init send:" << text(e.what());
      co_return;
    }
  }
  qCCritical(lcDesktopIpc) << "Failed to initialize communication with desktop";
}

}  // namespace desktop::videowall
