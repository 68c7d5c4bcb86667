/*
 * Waits for a channel's connectivity to change by handing gRPC a chain of short watches.
 * start_state_watch() builds one self-deleting operation and arms it; whenever a slice comes back
 * without a change, complete() either reports cancellation or the deadline, or arms the same
 * operation again. Cancellation just sets an atomic flag shared between the operation and the
 * handler's cancellation slot, so it is noticed when the current slice returns.
 */
#include "agrpc/notify_on_state_change.h"

#include "agrpc/detail/completion_handler.h"
#include "agrpc/detail/queue_operation.h"
#include "agrpc/grpc_context.h"

#include <boost/asio/cancellation_type.hpp>
#include <boost/asio/error.hpp>
#include <grpcpp/impl/channel_interface.h>

#include <atomic>

namespace agrpc::detail {

namespace {

// Longest single watch handed to gRPC: bounds how long a cancelled wait or a destroyed context
// waits for gRPC to hand the watch back.
constexpr int sliceMilliseconds = 250;

// Lives on the heap and serves as its own queue tag. At most one watch is outstanding at a time,
// and complete() either re-arms the object or deletes it.
class StateWatchOperation final : public QueueOperation {
public:
    StateWatchOperation(GrpcContext& context, CompletionHandler<void(boost::system::error_code, bool)> handler,
                        std::shared_ptr<grpc::ChannelInterface> channel, grpc_connectivity_state lastObserved,
                        gpr_timespec deadline, std::shared_ptr<std::atomic<bool>> cancelled)
        : context_(context), handler_(std::move(handler)), channel_(std::move(channel)),
          lastObserved_(lastObserved), deadline_(gpr_convert_clock_type(deadline, GPR_CLOCK_MONOTONIC)),
          cancelled_(std::move(cancelled))
    {
    }

    // False when the context is being destroyed.
    bool arm()
    {
        // Both times are on the monotonic clock, since gpr_time_cmp needs matching clock types;
        // the constructor converted the deadline. A deadline 600 ms away gives slices of about
        // 250, 250 and 100 ms.
        const gpr_timespec slice = gpr_time_add(gpr_now(GPR_CLOCK_MONOTONIC),
                                                gpr_time_from_millis(sliceMilliseconds, GPR_TIMESPAN));
        const gpr_timespec until = gpr_time_cmp(slice, deadline_) < 0 ? slice : deadline_;
        return start_operation(context_, *this, [&](grpc::CompletionQueue* queue) {
            channel_->NotifyOnStateChange(lastObserved_, until, queue, this);
        });
    }

    void complete(bool ok, bool discard) override
    {
        // The order of the tests decides the result: discarding destroys the handler uncalled, a
        // change seen by gRPC wins over a cancellation that came in meanwhile, and cancellation
        // wins over an expired deadline.
        if (discard) {
            delete this;
        } else if (ok) {
            finish({}, true);
        } else if (cancelled_->load(std::memory_order_acquire)) {
            finish(boost::asio::error::operation_aborted, false);
        } else if (gpr_time_cmp(gpr_now(GPR_CLOCK_MONOTONIC), deadline_) >= 0) {
            // An expired deadline isn't an error: the handler gets an empty error code and false.
            finish({}, false);
        } else if (!arm()) {
            // Re-arming keeps lastObserved_, so a state that changed between two slices ends the
            // next watch at once. If the context refuses, no further completion will come and the
            // operation must free itself.
            delete this;
        }
    }

    void cancel() noexcept override { cancelled_->store(true, std::memory_order_release); }

private:
    void finish(boost::system::error_code error, bool changed)
    {
        // The handler is moved out so the operation and its channel reference are gone before user
        // code runs. No member may be touched after the delete.
        CompletionHandler<void(boost::system::error_code, bool)> handler = std::move(handler_);
        delete this;
        std::move(handler).complete(error, changed);
    }

    GrpcContext& context_;
    CompletionHandler<void(boost::system::error_code, bool)> handler_;
    std::shared_ptr<grpc::ChannelInterface> channel_;
    grpc_connectivity_state lastObserved_;
    gpr_timespec deadline_;
    // Shared because the canceller in the slot may outlive this operation.
    std::shared_ptr<std::atomic<bool>> cancelled_;
};

class StateWatchCanceller {
public:
    explicit StateWatchCanceller(std::shared_ptr<std::atomic<bool>> cancelled) : cancelled_(std::move(cancelled)) {}

    void operator()(boost::asio::cancellation_type_t type) const
    {
        if (type != boost::asio::cancellation_type::none) {
            // Touches nothing but the flag, so a late signal is harmless after the operation has
            // been deleted.
            cancelled_->store(true, std::memory_order_release);
        }
    }

private:
    std::shared_ptr<std::atomic<bool>> cancelled_;
};

} // namespace

void start_state_watch(GrpcContext& context, std::shared_ptr<grpc::ChannelInterface> channel,
                       grpc_connectivity_state lastObserved, gpr_timespec deadline,
                       boost::asio::any_completion_handler<void(boost::system::error_code, bool)> handler)
{
    CompletionHandler<void(boost::system::error_code, bool)> completion(std::move(handler), context.get_executor());
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    boost::asio::cancellation_slot slot = completion.slot();
    if (slot.is_connected()) {
        // Installed before arm(): once armed, the operation may complete and be deleted on the
        // context's thread. It also has to precede the moves of completion and cancelled below.
        slot.template emplace<StateWatchCanceller>(cancelled);
    }
    auto* operation = new StateWatchOperation(context, std::move(completion), std::move(channel), lastObserved,
                                              deadline, std::move(cancelled));
    if (!operation->arm()) {
        // Nothing was armed, so the discard path frees the operation and its handler without
        // calling it.
        operation->complete(false, true);
    }
}

} // namespace agrpc::detail
