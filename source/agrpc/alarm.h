#pragma once

#include "agrpc/grpc_executor.h"

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/system/error_code.hpp>
#include <grpc/support/time.h>
#include <grpcpp/support/time.h>

#include <memory>

namespace agrpc {

class GrpcContext;

namespace detail {
struct AlarmCore;
}

// A timer on a GrpcContext's completion queue (a grpc::Alarm per wait).
//
// wait() completes with success when the deadline passed, and with operation_aborted when the
// wait was cancelled: by cancel(), by destroying the Alarm, or through the completion handler's
// cancellation slot (any cancellation type). One wait at a time; cancel() may be called from any
// thread.
class Alarm {
public:
    explicit Alarm(GrpcContext& context);
    explicit Alarm(const GrpcExecutor& executor);

    Alarm(const Alarm&) = delete;
    Alarm& operator=(const Alarm&) = delete;

    ~Alarm();

    // Deadline: any type grpc::TimePoint knows (std::chrono::system_clock::time_point,
    // gpr_timespec). Completion signature: void(boost::system::error_code).
    template <class Deadline, class CompletionToken>
    auto wait(const Deadline& deadline, CompletionToken&& token)
    {
        return boost::asio::async_initiate<CompletionToken, void(boost::system::error_code)>(
            [this](auto handler, gpr_timespec when) { startWait(when, std::move(handler)); }, token,
            grpc::TimePoint<Deadline>(deadline).raw_time());
    }

    void cancel();

    GrpcExecutor get_executor() const noexcept;

private:
    void startWait(gpr_timespec deadline, boost::asio::any_completion_handler<void(boost::system::error_code)> handler);

    GrpcContext* context_;
    std::shared_ptr<detail::AlarmCore> core_;
};

} // namespace agrpc
