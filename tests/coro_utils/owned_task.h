#pragma once

#include <boost/asio/awaitable.hpp>

#include <utility>

// A coroutine lambda keeps its captures in its closure, not in its frame: the closure must outlive
// every resumption. This keeps the closure in the frame of the task that runs it.
template <typename Lambda>
boost::asio::awaitable<void> ownedTask(Lambda lambda) {
  co_await lambda();
}
