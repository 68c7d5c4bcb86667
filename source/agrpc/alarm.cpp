/*
 * Runs each wait as a heap-allocated operation that holds its own grpc::Alarm and is the tag of
 * its completion-queue event. The Alarm and the operation share an AlarmCore, whose pending
 * pointer lets cancel(), the destructor and the cancellation slot find the wait. Cancelling only
 * asks gRPC to end the alarm early; the handler is still completed from complete(), which also
 * frees the operation.
 */
#include "agrpc/alarm.h"

#include "agrpc/detail/completion_handler.h"
#include "agrpc/detail/queue_operation.h"
#include "agrpc/grpc_context.h"

#include <boost/asio/cancellation_type.hpp>
#include <boost/asio/error.hpp>
#include <grpcpp/alarm.h>

#include <mutex>

namespace agrpc {

namespace detail {

class AlarmOperation;

// What an Alarm shares with its pending wait and with the wait's cancellation handler.
struct AlarmCore {
    // Guards pending and also keeps the operation alive during a cancel: complete() needs this
    // mutex before it can delete the object.
    std::mutex mutex;
    AlarmOperation* pending = nullptr;
};

class AlarmOperation final : public QueueOperation {
public:
    AlarmOperation(CompletionHandler<void(boost::system::error_code)> handler, std::shared_ptr<AlarmCore> core)
        : handler_(std::move(handler)), core_(std::move(core))
    {
    }

    grpc::Alarm& alarm() noexcept { return alarm_; }

    void complete(bool ok, bool discard) override
    {
        {
            const std::lock_guard lock(core_->mutex);
            // An operation that was never published must not clear another one's entry.
            if (core_->pending == this) {
                core_->pending = nullptr;
            }
        }
        // Moved out first, because the handler runs after the operation is gone. It can start a
        // new wait at once, since pending is already cleared.
        CompletionHandler<void(boost::system::error_code)> handler = std::move(handler_);
        delete this;
        if (!discard) {
            std::move(handler).complete(ok ? boost::system::error_code() : boost::asio::error::operation_aborted);
        }
    }

    void cancel() noexcept override { alarm_.Cancel(); }

private:
    CompletionHandler<void(boost::system::error_code)> handler_;
    std::shared_ptr<AlarmCore> core_;
    grpc::Alarm alarm_;
};

namespace {

// A null only means whichever wait is pending; otherwise just the given one is cancelled. With
// nothing pending the call does nothing.
void cancelPending(AlarmCore& core, const AlarmOperation* only)
{
    const std::lock_guard lock(core.mutex);
    if (core.pending != nullptr && (only == nullptr || core.pending == only)) {
        core.pending->alarm().Cancel();
    }
}

class AlarmCanceller {
public:
    AlarmCanceller(std::weak_ptr<AlarmCore> core, const AlarmOperation* operation)
        : core_(std::move(core)), operation_(operation)
    {
    }

    void operator()(boost::asio::cancellation_type_t type) const
    {
        if (type == boost::asio::cancellation_type::none) {
            return;
        }
        // The weak reference keeps a handler's slot from prolonging the core's life; once the
        // Alarm and its operation are gone there is nothing to cancel.
        if (const std::shared_ptr<AlarmCore> core = core_.lock()) {
            cancelPending(*core, operation_);
        }
    }

private:
    std::weak_ptr<AlarmCore> core_;
    const AlarmOperation* operation_; // compared, never followed
};

} // namespace

} // namespace detail

Alarm::Alarm(GrpcContext& context) : context_(&context), core_(std::make_shared<detail::AlarmCore>()) {}

Alarm::Alarm(const GrpcExecutor& executor) : Alarm(executor.context()) {}

// A pending operation holds its own reference to the core, so it can complete with
// operation_aborted after the Alarm is gone.
Alarm::~Alarm() { cancel(); }

void Alarm::cancel() { detail::cancelPending(*core_, nullptr); }

GrpcExecutor Alarm::get_executor() const noexcept { return GrpcExecutor(*context_); }

void Alarm::startWait(gpr_timespec deadline, boost::asio::any_completion_handler<void(boost::system::error_code)> handler)
{
    detail::CompletionHandler<void(boost::system::error_code)> completion(std::move(handler), get_executor());
    // Fetched before completion is moved into the operation.
    boost::asio::cancellation_slot slot = completion.slot();
    auto* operation = new detail::AlarmOperation(std::move(completion), core_);
    if (slot.is_connected()) {
        slot.template emplace<detail::AlarmCanceller>(core_, operation);
    }
    const bool started = detail::start_operation(*context_, *operation, [&](grpc::CompletionQueue* queue) {
        // The event cannot be handled before the context's lock is released, so the operation is
        // published to cancel() only once its grpc::Alarm is set.
        operation->alarm().Set(queue, deadline, operation);
        // Lock order is the context's lock, then this mutex; taking them the other way round
        // elsewhere could deadlock.
        const std::lock_guard lock(core_->mutex);
        core_->pending = operation;
    });
    if (!started) {
        // The context is being destroyed: nothing will run any more.
        operation->complete(false, true);
    }
}

} // namespace agrpc
