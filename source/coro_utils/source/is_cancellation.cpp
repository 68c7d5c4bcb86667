/*
 * Compares the error with the generic condition and with Asio's own code; either match is enough.
 */
#include "coro_utils/is_cancellation.h"

#include <boost/asio/error.hpp>
#include <boost/system/errc.hpp>

namespace CoroUtils {

bool isCancellation(const boost::system::error_code& error) noexcept {
  return error == boost::system::errc::operation_canceled ||
         error == boost::asio::error::operation_aborted;
}

} // namespace CoroUtils
