#pragma once

#include <boost/asio/awaitable.hpp>

#include <chrono>

namespace QtAsio {

// Completes after `duration`, measured by a single-shot Qt timer of the calling thread. Cancelling
// the awaiting coroutine throws boost::system::system_error with `operation_canceled` at once.
boost::asio::awaitable<void> sleep(std::chrono::milliseconds duration);

} // namespace QtAsio
