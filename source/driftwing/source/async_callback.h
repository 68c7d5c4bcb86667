#pragma once

#include <boost/asio/async_result.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace Orvo::Driftwing {

// Awaits a callback-style operation of the media layer: `start` receives a completion function
// (callable once, from any thread); the awaiting coroutine resumes on `executor` with its value.
template <class Value, class Executor, class Start>
boost::asio::awaitable<Value> awaitCallback(Executor executor, Start start) {
  co_return co_await boost::asio::async_initiate<const boost::asio::use_awaitable_t<>&, void(Value)>(
      [executor, &start](auto handler) mutable {
        using Handler = decltype(handler);
        auto state = std::make_shared<std::optional<Handler>>(std::move(handler));
        std::function<void(Value)> done = [state, executor](Value value) mutable {
          if (!state->has_value()) {
            return;
          }
          Handler taken = std::move(**state);
          state->reset();
          boost::asio::post(executor, [taken = std::move(taken), value = std::move(value)]() mutable {
            std::move(taken)(std::move(value));
          });
        };
        start(std::move(done));
      },
      boost::asio::use_awaitable);
}

}  // namespace Orvo::Driftwing
