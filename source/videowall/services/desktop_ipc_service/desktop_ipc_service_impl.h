#pragma once

#include "videowall/services/desktop_ipc_service/desktop_ipc_service.h"
#include "log_rate_limiter/log_rate_limiter.h"
#include "videowall/services/desktop_ipc_service/desktop_link_relay.h"
#include "videowall/services/desktop_ipc_service/proxy_manager.h"

#include "orvo/desktop/videowall/v1/ipc/service.grpc.pb.h"

#include <coro_utils/cancelable.h>
#include <coro_utils/event.h>
#include <coro_utils/scoped_cancelable.h>
#include <rpc_client/qt_grpc_client.h>
#include <rpc_client/rpc_client.h>

#include <grpcpp/support/channel_arguments.h>

#include <QElapsedTimer>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace desktop::videowall {

// The video wall's end of the link: keeps a pool of request calls open to the desktop application
// and hands each command to its proxy, sends the handshake once per channel and again whenever the
// link is back after a loss, reports the state the proxies contribute whenever it changes (and on
// that return), and makes the video wall's own requests. Its channel reaches the desktop application
// through a relay (DesktopLinkRelay) that passes each connection on only to a peer of the program's
// own user; while the channel is not connected, a connection is asked for at a short pace.
class DesktopIpcServiceImpl : public DesktopIpcService {
  Q_OBJECT

public:
  explicit DesktopIpcServiceImpl(QObject* parent);
  ~DesktopIpcServiceImpl() override;

  // Reads desktop_ipc_service.concurrent_calls_amount; throws when it is missing or malformed.
  void init(const boost::property_tree::ptree& configuration) override;
  // Ends the link for good: stops its gRPC thread, then drops the channel and every call.
  void shutdown() override;
  // Stops the link's gRPC thread (shutdown does it too, for a link shut down on its own).
  void stopGrpcThread() override;

  bool isConnected() const override;
  void setHostname(const std::string& hostname) override;
  void openVideoEdgeSettings(std::string spaceId, std::string videoEdgeId, std::string channelId) override;
  boost::asio::awaitable<void> openSpace(std::string spaceId) override;
  boost::asio::awaitable<orvo::desktop::videowall::v1::ipc::FetchTabsResponse> fetchTabs() override;

  void addProxy(ServiceProxy* proxy);
  agrpc::GrpcContext& context();

Q_SIGNALS:
  void channelChanged(const std::shared_ptr<grpc::Channel>& channel);

protected:
  // The arguments of every channel to the desktop application. Test harnesses shorten the
  // keep-alive interval here to see pings within seconds.
  virtual grpc::ChannelArguments channelArguments() const;

private:
  void onChannelChanged();
  void onConnectedChanged(bool connected);
  void startReconnecting();
  // A relay of the given address refused its peer; one of an address since left is not heard.
  void onPeerRefused(std::uint64_t generation, const std::string& reason);
  boost::asio::awaitable<void> runReceiver();
  boost::asio::awaitable<void> runStateUpdater();
  boost::asio::awaitable<void> sendInit();
  // A failure of the link's own calls at critical level, at most one a second for the whole link.
  void reportLinkError(const char* what, const QString& detail);
  boost::asio::awaitable<void> runOpenVideoEdgeSettings(std::string spaceId, std::string videoEdgeId,
                                                        std::string channelId);

  std::string m_hostname;
  // Counts the addresses given, so that the word of a relay already gone is told apart.
  std::uint64_t m_relayGeneration = 0;
  QtGrpcClient m_grpcClient;
  orvo::desktop::rpc::RpcClient<orvo::desktop::videowall::v1::ipc::VideowallService> m_rpcClient;
  ProxyManager m_proxyManager;
  CoroUtils::Event m_stateChanged;
  std::vector<CoroUtils::ScopedCancelable> m_receivers;
  CoroUtils::Cancelable m_stateUpdater;
  CoroUtils::Cancelable m_initSender;
  std::uint64_t m_receiverCount = 0;
  // The channel's connection was lost since the channel was set or last came back.
  bool m_linkLost = false;
  // Runs while the channel is not connected: asks for a connection, at a short pace at first.
  QTimer m_reconnect;
  QElapsedTimer m_notConnected;
  orvo::desktop::utils::LogRateLimiter m_linkErrors{std::chrono::seconds(1)};
  CoroUtils::ScopedCancelable m_settingsRequest;
  // Between the channel and the desktop application's address; none without an address.
  std::unique_ptr<DesktopLinkRelay> m_relay;
  // How long the next fetchTabs call may wait for its answer.
  std::chrono::milliseconds m_fetchTabsTimeLimit;
};

}  // namespace desktop::videowall
