/*
 * Awaits a call and sorts its exceptions by type, passing failures to a callback and cancellations
 * to the caller. Both specific types derive from std::exception, so their handlers must stay ahead
 * of the general one, or every failure would become UNKNOWN.
 */
#include "call_failure_report.h"

#include "grpc_status_exception.h"

#include <coro_utils/is_cancellation.h>

#include <boost/system/system_error.hpp>

#include <exception>

namespace orvo::desktop {

boost::asio::awaitable<void> reportCallFailure(boost::asio::awaitable<void> call,
                                               std::function<void(const grpc::Status&)> report) {
  try {
    co_await std::move(call);
  } catch (const GrpcStatusException& error) {
    report(error.status());
  } catch (const boost::system::system_error& error) {
    if (CoroUtils::isCancellation(error.code())) {
      throw;
    }
    report(grpc::Status(grpc::StatusCode::UNKNOWN, error.what()));
  } catch (const std::exception& error) {
    report(grpc::Status(grpc::StatusCode::UNKNOWN, error.what()));
  }
}

}  // namespace orvo::desktop
