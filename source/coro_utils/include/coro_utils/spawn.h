#pragma once

#include "coro_utils/cancelable.h"

#include <boost/asio/awaitable.hpp>

namespace CoroUtils {

// Starts `task` on `executor` and returns its handle. The first step is dispatched: on the
// executor's own thread the body runs inside spawn up to its first suspension. An exception that
// escapes the task is discarded without a trace; tasks report their own failures.
// Instantiated for QtAsio::Executor<true> and boost::asio::any_io_executor.
template <typename Executor>
Cancelable spawn(Executor executor, boost::asio::awaitable<void> task);

} // namespace CoroUtils
