#pragma once

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/system/error_code.hpp>
#include <grpc/impl/codegen/connectivity_state.h>
#include <grpc/support/time.h>
#include <grpcpp/support/time.h>

#include <memory>

namespace grpc {
class ChannelInterface;
}

namespace agrpc {

class GrpcContext;

namespace detail {
void start_state_watch(GrpcContext& context, std::shared_ptr<grpc::ChannelInterface> channel,
                       grpc_connectivity_state lastObserved, gpr_timespec deadline,
                       boost::asio::any_completion_handler<void(boost::system::error_code, bool)> handler);
}

// Waits on `context` until the channel's connectivity state differs from `lastObserved` or the
// deadline (any type grpc::TimePoint knows) passes. Completion signature:
// void(boost::system::error_code, bool changed): changed is false when the deadline passed; the
// error is operation_aborted when the wait was cancelled through the handler's cancellation slot.
//
// gRPC cannot cancel such a watch, so it is armed in short slices up to the deadline: a cancelled
// wait, or the context's destruction, waits for the current slice only.
template <class Deadline, class CompletionToken>
auto notify_on_state_change(GrpcContext& context, std::shared_ptr<grpc::ChannelInterface> channel,
                            grpc_connectivity_state lastObserved, const Deadline& deadline,
                            CompletionToken&& token)
{
    return boost::asio::async_initiate<CompletionToken, void(boost::system::error_code, bool)>(
        [&context](auto handler, std::shared_ptr<grpc::ChannelInterface> watched, grpc_connectivity_state state,
                   gpr_timespec when) {
            detail::start_state_watch(context, std::move(watched), state, when, std::move(handler));
        },
        token, std::move(channel), lastObserved, grpc::TimePoint<Deadline>(deadline).raw_time());
}

} // namespace agrpc
