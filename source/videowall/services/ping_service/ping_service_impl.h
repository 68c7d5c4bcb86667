#pragma once

#include "videowall/services/service.h"

#include <v1/ping/ping-endpoints.grpc.pb.h>

#include <coro_utils/scoped_cancelable.h>
#include <rpc_client/rpc_client.h>

#include <cstdint>
#include <memory>

namespace desktop::videowall {

class CloudService;

// Checks that the cloud channel carries traffic end to end: a ping, a pong within the timeout, a
// pause, the next ping. When the exchange breaks it asks the cloud connection for a new channel,
// which starts the next exchange.
class PingServiceImpl : public Service {
  Q_OBJECT

public:
  PingServiceImpl(agrpc::GrpcContext& context, CloudService* cloudService, QObject* parent);

  void init(const boost::property_tree::ptree& configuration) override;
  void shutdown() override;

  int64_t pingPeriod() const;
  int64_t pingTimeout() const;
  int64_t pingPongDelay() const;

  boost::asio::awaitable<void> runPingPong();

public Q_SLOTS:
  void setChannel(const std::shared_ptr<grpc::Channel>& channel);

Q_SIGNALS:
  void channelChanged();

private:
  // Asks for a new channel from the event loop, never from inside a channel change, and only when
  // no newer channel has come since the exchange that broke.
  void requestReconnect();

  orvo::desktop::rpc::RpcClient<::PingPongService> m_client;
  CoroUtils::ScopedCancelable m_task;
  int64_t m_pingPeriod = 5000;
  int64_t m_pingPongDelay = 1000;
  int64_t m_pingTimeout = 3000;
  CloudService* m_cloudService;
  // Counts the channels that started an exchange.
  uint64_t m_generation = 0;
};

}  // namespace desktop::videowall
