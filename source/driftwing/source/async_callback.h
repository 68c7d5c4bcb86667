#pragma once

#include <boost/asio/async_result.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/cancellation_type.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/system/error_code.hpp>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace Orvo::Driftwing {

// Awaits a callback-style operation of the media layer: `start` receives a completion function
// (callable once, from any thread); the awaiting coroutine resumes on `executor` with its value.
// A cancelled await throws operation_aborted at once and a later completion is dropped: a media
// layer that never replies must not hold the session, nor every stop that waits for its end.
template <class Value, class Executor, class Start>
boost::asio::awaitable<Value> awaitCallback(Executor executor, Start start) {
  co_return co_await boost::asio::async_initiate<const boost::asio::use_awaitable_t<>&,
                                                 void(boost::system::error_code, Value)>(
      [executor, &start](auto handler) mutable {
        using Handler = decltype(handler);
        struct Pending {
          std::mutex mutex;
          std::optional<Handler> handler;
        };
        auto pending = std::make_shared<Pending>();
        pending->handler.emplace(std::move(handler));
        // Whichever of the completion and the cancellation comes first takes the handler.
        auto finish = [executor](Pending& from, boost::system::error_code error, Value value) {
          std::optional<Handler> taken;
          {
            std::lock_guard lock(from.mutex);
            if (from.handler) {
              taken.emplace(std::move(*from.handler));
              from.handler.reset();
            }
          }
          if (!taken) {
            return;
          }
          boost::asio::post(executor, [taken = std::move(*taken), error, value = std::move(value)]() mutable {
            boost::asio::get_associated_cancellation_slot(taken).clear();
            std::move(taken)(error, std::move(value));
          });
        };
        auto slot = boost::asio::get_associated_cancellation_slot(*pending->handler);
        if (slot.is_connected()) {
          // Weak, so that a completion function dropped uncalled still releases the coroutine.
          slot.assign([weak = std::weak_ptr<Pending>(pending), finish](boost::asio::cancellation_type) {
            if (auto held = weak.lock()) {
              finish(*held, boost::asio::error::operation_aborted, Value{});
            }
          });
        }
        start(std::function<void(Value)>(
            [pending, finish](Value value) { finish(*pending, boost::system::error_code(), std::move(value)); }));
      },
      boost::asio::use_awaitable);
}

}  // namespace Orvo::Driftwing
