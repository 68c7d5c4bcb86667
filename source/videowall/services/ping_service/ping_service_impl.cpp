/*
 * Runs a ping-pong exchange over the current cloud channel and asks for a reconnect when it fails.
 * setChannel starts the exchange as a coroutine held in m_task, or cancels it when the channel
 * gives no stub. The loop in runPingPong ends on a failed write, a failed read, a late pong or an
 * exception, and each of these leads to requestReconnect; cancellation does not. A generation
 * number ties a reconnect request to the channel it came from. Call init before the first
 * setChannel, because the exchange reads the intervals as it runs.
 */
#include "videowall/services/ping_service/ping_service_impl.h"

#include "videowall/services/cloud_service/cloud_service.h"

#include <coro_utils/is_cancellation.h>
#include <coro_utils/spawn.h>
#include <qt_asio/executor.h>
#include <qt_asio/sleep.h>
#include <rpc_client/dummy_rpc_client_observer.h>

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/system/system_error.hpp>

#include <QLoggingCategory>

#include <chrono>
#include <exception>
#include <variant>

Q_LOGGING_CATEGORY(lcPingService, "ping_service")

namespace desktop::videowall {

namespace {

// A positive value of the key, else the current one.
void readPositive(const boost::property_tree::ptree& configuration, const char* key, int64_t& value) {
  // A missing key, text that is not an int32, zero and negative numbers all leave the value alone:
  // with "0" configured the ping period stays at 5000 ms.
  if (const boost::optional<int32_t> read = configuration.get_optional<int32_t>(key); read && *read > 0) {
    value = *read;
  }
}

}  // namespace

PingServiceImpl::PingServiceImpl(agrpc::GrpcContext& context, CloudService* cloudService, QObject* parent)
    : Service(parent),
      m_client(context, std::make_shared<DummyRpcClientObserver>()),
      m_cloudService(cloudService) {}

void PingServiceImpl::init(const boost::property_tree::ptree& configuration) {
  readPositive(configuration, "ping_service.ping_period_ms", m_pingPeriod);
  readPositive(configuration, "ping_service.ping_timeout_ms", m_pingTimeout);
  readPositive(configuration, "ping_service.ping_pong_initial_delay_ms", m_pingPongDelay);
}

void PingServiceImpl::shutdown() { m_task.cancel(); }

int64_t PingServiceImpl::pingPeriod() const { return m_pingPeriod; }

int64_t PingServiceImpl::pingTimeout() const { return m_pingTimeout; }

int64_t PingServiceImpl::pingPongDelay() const { return m_pingPongDelay; }

void PingServiceImpl::setChannel(const std::shared_ptr<grpc::Channel>& channel) {
  // The client gets the channel first, since hasStub below and createStream in the new coroutine
  // depend on it.
  m_client.setChannel(channel);
  Q_EMIT channelChanged();
  // Whatever the running exchange does next, and any reconnect it asked for, belongs to a channel
  // that is gone: without a channel (a log-out) no exchange runs at all.
  ++m_generation;
  if (m_client.hasStub()) {
    // The generation has already been raised here, so a failure of this new exchange carries the
    // new number and is not taken for an old one.
    m_task = CoroUtils::spawn(QtAsio::Executor<true>(this), runPingPong());
  } else {
    m_task.cancel();
  }
}

boost::asio::awaitable<void> PingServiceImpl::runPingPong() {
  using namespace boost::asio::experimental::awaitable_operators;
  using std::chrono::milliseconds;
  try {
    co_await QtAsio::sleep(milliseconds(m_pingPongDelay));
    auto stream = m_client.createStream<&::PingPongService::Stub::PrepareAsyncpingPongStream>();
    co_await stream->start();
    Ping ping;
    while (true) {
      // Stamped anew for each ping, in whole seconds since the epoch.
      ping.mutable_timestamp()->set_seconds(
          std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
              .count());
      if (!co_await stream->write(ping)) {
        break;
      }
      Pong pong;
      // Whichever finishes first decides: index 0 holds the result of the read, index 1 means the
      // timeout ran out. The one that lost is cancelled.
      const std::variant<bool, std::monostate> answer =
          co_await (stream->read(pong) || QtAsio::sleep(milliseconds(m_pingTimeout)));
      // The index has to be tested first, because std::get<0> throws when the timeout won. With
      // the default 3000 ms, a pong after 3100 ms gives index 1 and ends the exchange.
      if (answer.index() != 0 || !std::get<0>(answer) || !pong.has_ping_timestamp()) {
        break;
      }
      // The pause starts at the pong, not at the ping: with a period of 5000 ms and a pong after
      // 200 ms, pings are about 5200 ms apart.
      co_await QtAsio::sleep(milliseconds(m_pingPeriod));
    }
    co_await stream->finish();
  } catch (const boost::system::system_error& error) {
    if (CoroUtils::isCancellation(error.code())) {
      // Replaced by a newer channel's exchange, or shut down: nothing to recover.
      co_return;
    }
    qCCritical(lcPingService) << "Error in ping coroutine:" << error.what();
  } catch (const std::exception& error) {
    qCCritical(lcPingService) << "Error in ping coroutine:" << error.what();
  }
  // Reached after a broken loop and after a logged exception alike; only cancellation returns
  // earlier.
  requestReconnect();
}

void PingServiceImpl::requestReconnect() {
  // Copied now and compared when the queued call runs. If the exchange of generation 4 breaks and
  // setChannel raises the number to 5 in between, the request is dropped.
  const uint64_t generation = m_generation;
  // With this object as the context, Qt discards the queued call if the service is destroyed
  // first.
  QMetaObject::invokeMethod(
      this,
      [this, generation] {
        if (generation == m_generation && m_cloudService) {
          m_cloudService->connectIfReachable();
        }
      },
      Qt::QueuedConnection);
}

}  // namespace desktop::videowall
