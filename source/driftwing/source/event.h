#pragma once

#include <coro_utils/event.h>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace Orvo::Driftwing {

// The library's one-shot signal: armed until set(); setting resumes every waiter (each posted to
// its own executor) and stays set until reset(). Used on the gRPC thread only.
class Event {
 public:
  void set() { event_.set(); }
  void reset() { event_.reset(); }
  bool isSet() const { return event_.isSet(); }

  // Goes on at once when set; a cancelled wait completes without error.
  boost::asio::awaitable<void> wait() {
    if (event_.isSet()) {
      co_return;
    }
    auto executor = co_await boost::asio::this_coro::executor;
    co_await event_.wait(executor, boost::asio::use_awaitable);
  }

 private:
  CoroUtils::Event event_;
};

}  // namespace Orvo::Driftwing
