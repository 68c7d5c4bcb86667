/*
 * Suspends a coroutine until a count of uses reaches zero. Its resumption waits in onZero_, and
 * the last release or a cancellation takes it out under the mutex and runs it unlocked.
 */
#include "use_counter.h"

#include "agrpc/grpc_context.h"

#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <memory>
#include <optional>

namespace Orvo::Driftwing {

void UseCounter::acquire() { count_.fetch_add(1); }

void UseCounter::release() {
  if (count_.fetch_sub(1) == 1) {
    std::function<void()> onZero;
    {
      std::lock_guard lock(mutex_);
      // A new use may have begun since the decrement; its own release will then wake the waiter.
      if (count_.load() != 0) {
        return;
      }
      onZero = std::exchange(onZero_, nullptr);
    }
    if (onZero) {
      onZero();
    }
  }
}

boost::asio::awaitable<void> UseCounter::wait(agrpc::GrpcContext& context) {
  co_await boost::asio::async_initiate<const boost::asio::use_awaitable_t<>&, void()>(
      [this, &context](auto handler) {
        using Handler = decltype(handler);
        auto slot = boost::asio::get_associated_cancellation_slot(handler);
        // std::function needs a copyable target and the handler is move-only, hence the shared
        // optional, emptied on first use.
        auto state = std::make_shared<std::optional<Handler>>(std::move(handler));
        auto resume = [state, &context]() mutable {
          if (!state->has_value()) {
            return;
          }
          Handler taken = std::move(**state);
          state->reset();
          boost::asio::post(context, std::move(taken));
        };
        // Check and store share one lock, so a release reaching zero after the check finds onZero_
        // set.
        std::unique_lock lock(mutex_);
        if (count_.load() == 0) {
          lock.unlock();
          resume();
          return;
        }
        onZero_ = resume;
        lock.unlock();
        if (slot.is_connected()) {
          // Cancelling resumes the waiter even while uses remain.
          slot.assign([this](boost::asio::cancellation_type) {
            std::function<void()> onZero;
            {
              std::lock_guard inner(mutex_);
              onZero = std::exchange(onZero_, nullptr);
            }
            if (onZero) {
              onZero();
            }
          });
        }
      },
      boost::asio::use_awaitable);
}

}  // namespace Orvo::Driftwing
