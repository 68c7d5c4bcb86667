#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <memory>

// Sets its flag when the coroutine frame that holds it is destroyed.
struct FrameGuard {
  std::shared_ptr<bool> destroyed;
  ~FrameGuard() { *destroyed = true; }
};

// Suspends once: resumes through the coroutine's own executor.
inline boost::asio::awaitable<void> yieldThroughExecutor() {
  co_await boost::asio::post(co_await boost::asio::this_coro::executor, boost::asio::use_awaitable);
}
