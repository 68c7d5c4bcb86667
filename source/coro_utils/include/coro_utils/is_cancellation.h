#pragma once

#include <boost/system/error_code.hpp>

namespace CoroUtils {

// True for both forms in which cancellation reaches a coroutine: the generic ECANCELED that Qt-side
// waits complete with, and Asio's operation_aborted that a cancelled coroutine's later awaits
// throw.
bool isCancellation(const boost::system::error_code& error) noexcept;

} // namespace CoroUtils
