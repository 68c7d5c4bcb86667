#pragma once

#include "videowall/services/server_stream/server_stream_client.h"

#include <coro_utils/scoped_cancelable.h>
#include <coro_utils/spawn.h>
#include <qt_asio/executor.h>
#include <qt_asio/sleep.h>
#include <rpc_client/call_failure_report.h>
#include <rpc_client/rpc_server_stream.h>

#include <boost/asio/awaitable.hpp>
#include <grpcpp/support/status.h>

#include <chrono>
#include <memory>
#include <utility>

namespace desktop::videowall {

// Keeps one server stream of the subscription's method open for the object's whole life: hands every
// response to the subscription and reopens the stream a second after every end, clean or failed.
//
// The subscription class gives the aliases Request and Response, a constructor taking its key,
// createRequest(), onResponse(const Response&), onFinished() and onFailure(const grpc::Status&).
// Lives on the main thread; every call into the subscription happens there.
template <class Subscription>
class ServerStream : public Subscription {
public:
  using Request = typename Subscription::Request;
  using Response = typename Subscription::Response;
  using Stream = orvo::desktop::rpc::RpcServerStream<Request, Response>;
  using Client = ServerStreamClient<Stream>;

  template <typename Key>
  explicit ServerStream(Key&& key) : Subscription(std::forward<Key>(key)) {}

  ~ServerStream() override {
    // A holder may let the last reference go from inside a callback of the running loop: the loop
    // must not touch this object afterwards.
    *m_alive = false;
  }

  ServerStream(const ServerStream&) = delete;
  ServerStream& operator=(const ServerStream&) = delete;

  void setClient(std::shared_ptr<Client> client) { m_client = std::move(client); }

  // Replaces the running loop by a new one, or goes idle while no stream can be opened.
  void restart() {
    m_task.cancel();
    if (!m_client || !m_client->isReady()) {
      return;
    }
    m_task = CoroUtils::spawn(QtAsio::Executor<true>(this), loop(m_alive));
  }

private:
  static constexpr std::chrono::milliseconds kReopenDelay{1000};

  boost::asio::awaitable<void> loop(std::shared_ptr<bool> alive) {
    while (*alive) {
      co_await runOnce(alive);
      if (!*alive) {
        co_return;
      }
      co_await QtAsio::sleep(kReopenDelay);
    }
  }

  boost::asio::awaitable<void> runOnce(std::shared_ptr<bool> alive) {
    co_await orvo::desktop::reportCallFailure(
        readStream(alive), [this, alive](const grpc::Status& status) { reportFailure(alive, status); });
  }

  boost::asio::awaitable<void> readStream(std::shared_ptr<bool> alive) {
    const std::shared_ptr<Stream> stream = m_client->createStream();
    if (!stream) {
      this->onFailure(grpc::Status(grpc::StatusCode::UNKNOWN, "Stream is not initialized, cannot start."));
      co_return;
    }
    co_await stream->start(this->createRequest());
    Response response;
    while (co_await stream->read(response)) {
      this->onResponse(response);
      if (!*alive) {
        co_return;
      }
    }
    co_await stream->finish();
    this->onFinished();
    co_return;
  }

  void reportFailure(const std::shared_ptr<bool>& alive, const grpc::Status& status) {
    if (*alive) {
      this->onFailure(status);
    }
  }

  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
  std::shared_ptr<Client> m_client;
  CoroUtils::ScopedCancelable m_task;
};

}  // namespace desktop::videowall
