/*
 * Drives a gRPC completion queue and a queue of posted functions from the one thread inside run().
 * Functions posted on that thread go into a local list without locking; those from other threads
 * go into a remote list under the mutex, with an alarm event that gets run() out of a blocking
 * wait. One atomic counter covers posted functions, pending gRPC operations and work reported
 * through work_started, and run() ends when it is zero or stop() was called. The destructor
 * refuses new operations, cancels pending ones, then drains the queue, handing everything back as
 * discarded.
 */
#include "agrpc/grpc_context.h"

#include <grpc/grpc.h>
#include <grpc/support/time.h>
#include <grpcpp/alarm.h>
#include <grpcpp/completion_queue.h>
#include <grpcpp/impl/codegen/completion_queue_tag.h>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <stdexcept>

namespace agrpc {

namespace {

thread_local const GrpcContext* runningContext = nullptr;

// Restores the previous value instead of null, so a handler of one context can run another and the
// outer one is still recognised afterwards.
class RunningScope {
public:
    explicit RunningScope(const GrpcContext* context) noexcept : previous_(runningContext)
    {
        runningContext = context;
    }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;
    ~RunningScope() { runningContext = previous_; }

private:
    const GrpcContext* previous_;
};

// First in, first out, intrusive.
class OperationQueue {
public:
    bool empty() const noexcept { return head_ == nullptr; }
    std::size_t size() const noexcept { return size_; }

    void push(detail::PostedOperation* operation) noexcept
    {
        operation->next = nullptr;
        if (tail_ == nullptr) {
            head_ = operation;
        } else {
            tail_->next = operation;
        }
        tail_ = operation;
        ++size_;
    }

    detail::PostedOperation* pop() noexcept
    {
        detail::PostedOperation* operation = head_;
        if (operation != nullptr) {
            head_ = operation->next;
            if (head_ == nullptr) {
                tail_ = nullptr;
            }
            operation->next = nullptr;
            --size_;
        }
        return operation;
    }

    void append(OperationQueue& other) noexcept
    {
        // Without this return, an empty `other` would set tail_ to null while head_ still points
        // at queued operations.
        if (other.empty()) {
            return;
        }
        if (tail_ == nullptr) {
            head_ = other.head_;
        } else {
            tail_->next = other.head_;
        }
        tail_ = other.tail_;
        size_ += other.size_;
        other.head_ = other.tail_ = nullptr;
        other.size_ = 0;
    }

private:
    detail::PostedOperation* head_ = nullptr;
    detail::PostedOperation* tail_ = nullptr;
    std::size_t size_ = 0;
};

std::unique_ptr<grpc::CompletionQueue> checked(std::unique_ptr<grpc::CompletionQueue> queue,
                                               std::size_t concurrencyHint)
{
    if (!queue) {
        throw std::invalid_argument("GrpcContext needs a completion queue");
    }
    if (concurrencyHint != 1) {
        throw std::invalid_argument("GrpcContext is run by exactly one thread");
    }
    return queue;
}

} // namespace

class GrpcContext::Impl {
public:
    Impl(std::unique_ptr<grpc::CompletionQueue> completionQueue, bool isServerQueue)
        : queue(std::move(completionQueue)), serverQueue(isServerQueue)
    {
    }

    // Needs the lock.
    void wakeLocked()
    {
        // One wake-up in the queue is enough for any number of posts, and nothing may be added to
        // the queue once it is shut down.
        if (wakePending || shutdown) {
            return;
        }
        wakePending = true;
        // The previous alarm's event has come back (wakePending was cleared then), so it is done.
        wakeAlarm = std::make_unique<grpc::Alarm>();
        // A deadline in the past makes the alarm fire at once, which ends a blocking wait in
        // next().
        wakeAlarm->Set(queue.get(), gpr_inf_past(GPR_CLOCK_MONOTONIC), &wakeTag);
    }

    void wake()
    {
        const std::lock_guard lock(mutex);
        wakeLocked();
    }

    // Needs the lock.
    void link(detail::QueueOperation& operation) noexcept
    {
        operation.previous = nullptr;
        operation.next = pending;
        if (pending != nullptr) {
            pending->previous = &operation;
        }
        pending = &operation;
    }

    // Needs the lock.
    void unlink(detail::QueueOperation& operation) noexcept
    {
        if (operation.previous != nullptr) {
            // An operation without a predecessor is either the head or not linked at all; the
            // comparison leaves the list intact in the second case.
            operation.previous->next = operation.next;
        } else if (pending == &operation) {
            pending = operation.next;
        }
        if (operation.next != nullptr) {
            operation.next->previous = operation.previous;
        }
        operation.previous = operation.next = nullptr;
    }

    void handleEvent(void* tag, bool ok, bool discard)
    {
        if (tag == &wakeTag) {
            const std::lock_guard lock(mutex);
            wakePending = false;
            return;
        }
        auto* operation = static_cast<detail::QueueOperation*>(tag);
        {
            const std::lock_guard lock(mutex);
            // Unlinked before complete(), which may delete the operation or start its next step
            // and so link it again. The lock is released first because start_operation takes it
            // too.
            unlink(*operation);
        }
        work.fetch_sub(1, std::memory_order_acq_rel);
        operation->complete(ok, discard);
    }

    // Runs the work that was queued locally when it was called. True when there was any.
    bool runLocal()
    {
        // The count is fixed up front so that functions that keep posting cannot starve gRPC
        // events. With 2 queued and the first posting another, 2 run and the third waits until
        // run() has polled.
        std::size_t count = local.size();
        const bool any = count != 0;
        for (; count != 0; --count) {
            detail::PostedOperation* operation = local.pop();
            work.fetch_sub(1, std::memory_order_acq_rel);
            operation->complete(true);
        }
        return any;
    }

    void takeRemote()
    {
        const std::lock_guard lock(mutex);
        local.append(remote);
    }

    // CompletionQueue::AsyncNext, with the context's lock taken between gRPC core handing an event
    // back and the C++ layer finalising it (writing the received status, metadata and message into
    // the call's objects). The event may come back while the operation that started it still
    // holds the lock in start_operation; waiting for the lock here orders everything that the
    // starting thread did before these writes in a way ThreadSanitizer sees (gRPC's own ordering,
    // through locks inside its uninstrumented libraries, it cannot see).
    grpc::CompletionQueue::NextStatus next(void** tag, bool* ok, gpr_timespec deadline)
    {
        for (;;) {
            const grpc_event event = grpc_completion_queue_next(queue->cq(), deadline, nullptr);
            if (event.type == GRPC_QUEUE_TIMEOUT) {
                return grpc::CompletionQueue::TIMEOUT;
            }
            if (event.type == GRPC_QUEUE_SHUTDOWN) {
                return grpc::CompletionQueue::SHUTDOWN;
            }
            {
                const std::lock_guard lock(mutex);
            }
            auto* finalising = static_cast<grpc::internal::CompletionQueueTag*>(event.tag);
            *tag = finalising;
            *ok = event.success != 0;
            // False for events that gRPC consumed itself.
            if (finalising->FinalizeResult(tag, ok)) {
                return grpc::CompletionQueue::GOT_EVENT;
            }
        }
    }

    // True when an event other than a wake-up was handled.
    bool poll(gpr_timespec deadline)
    {
        void* tag = nullptr;
        bool ok = false;
        if (next(&tag, &ok, deadline) != grpc::CompletionQueue::GOT_EVENT) {
            return false;
        }
        handleEvent(tag, ok, false);
        // Only the address is compared, as the operation behind the tag may already be deleted.
        return tag != &wakeTag;
    }

    void discardQueued()
    {
        // Both lists are emptied under the lock but completed outside it, because destroying a
        // function may post again and take the same mutex.
        OperationQueue queued;
        {
            const std::lock_guard lock(mutex);
            queued.append(local);
            queued.append(remote);
        }
        while (detail::PostedOperation* operation = queued.pop()) {
            operation->complete(false);
        }
    }

    std::unique_ptr<grpc::CompletionQueue> queue;
    const bool serverQueue;
    // Wake-up alarms are not counted, so they do not keep run() going.
    std::atomic<std::size_t> work{0};
    // Once this is set, a later run() returns false without handling anything.
    std::atomic<bool> stopped{false};
    OperationQueue local; // only the running thread

    std::mutex mutex;
    bool shutdown = false;                  // guarded
    bool wakePending = false;               // guarded
    std::unique_ptr<grpc::Alarm> wakeAlarm; // guarded
    OperationQueue remote;                  // guarded
    detail::QueueOperation* pending = nullptr; // guarded
    // Only its address is used, to tell wake-ups from operations.
    char wakeTag = 0;
};

GrpcContext::GrpcContext() : GrpcContext(std::make_unique<grpc::CompletionQueue>()) {}

GrpcContext::GrpcContext(std::unique_ptr<grpc::CompletionQueue> queue, std::size_t concurrencyHint)
    : impl_(std::make_unique<Impl>(checked(std::move(queue), concurrencyHint), false))
{
}

GrpcContext::GrpcContext(std::unique_ptr<grpc::ServerCompletionQueue> queue, std::size_t concurrencyHint)
    : impl_(std::make_unique<Impl>(checked(std::move(queue), concurrencyHint), true))
{
}

GrpcContext::~GrpcContext()
{
    Impl& impl = *impl_;
    impl.stopped.store(true, std::memory_order_release);
    {
        const std::lock_guard lock(impl.mutex);
        // Set under the lock before Shutdown(), so start_operation and wakeLocked can no longer
        // put anything on a queue that is shutting down.
        impl.shutdown = true;
        for (detail::QueueOperation* operation = impl.pending; operation != nullptr; operation = operation->next) {
            operation->cancel();
        }
    }
    impl.queue->Shutdown();
    void* tag = nullptr;
    bool ok = false;
    // Ends when gRPC reports the shutdown, which happens after the pending events have come back;
    // the cancellations above keep that wait short.
    while (impl.next(&tag, &ok, gpr_inf_future(GPR_CLOCK_REALTIME)) == grpc::CompletionQueue::GOT_EVENT) {
        impl.handleEvent(tag, ok, true);
    }
    impl.discardQueued();
    // impl_ still exists during these two calls, so whatever they destroy can still reach
    // post_operation or work_finished.
    shutdown();
    destroy();
}

bool GrpcContext::run()
{
    Impl& impl = *impl_;
    const RunningScope scope(this);
    bool ran = false;
    while (!impl.stopped.load(std::memory_order_acquire)) {
        // The call stands left of the ||, since otherwise it would be skipped as soon as ran is
        // true.
        ran = impl.runLocal() || ran;
        impl.takeRemote();
        // A function that just ran may have called stop(), which sends no wake-up from this
        // thread; without this check the poll below could block forever.
        if (impl.stopped.load(std::memory_order_acquire)) {
            break;
        }
        if (!impl.local.empty()) {
            // With functions waiting, the zero deadline only picks up an event that is already
            // there, so functions and events take turns.
            ran = impl.poll(gpr_time_0(GPR_CLOCK_MONOTONIC)) || ran;
            continue;
        }
        // A function posted from another thread since takeRemote() has already raised the count,
        // so the loop goes on and its wake-up ends the poll below. One posted after this check
        // stays queued for the next run().
        if (impl.work.load(std::memory_order_acquire) == 0) {
            break;
        }
        ran = impl.poll(gpr_inf_future(GPR_CLOCK_MONOTONIC)) || ran;
    }
    return ran;
}

void GrpcContext::stop()
{
    // Stored before the wake-up, so that the woken thread finds the flag set.
    impl_->stopped.store(true, std::memory_order_release);
    if (runningContext != this) {
        impl_->wake();
    }
}

bool GrpcContext::is_stopped() const noexcept { return impl_->stopped.load(std::memory_order_acquire); }

grpc::CompletionQueue* GrpcContext::get_completion_queue() const noexcept { return impl_->queue.get(); }

grpc::ServerCompletionQueue* GrpcContext::get_server_completion_queue() const noexcept
{
    // The downcast is valid because the flag is true only when the constructor was given a
    // ServerCompletionQueue.
    return impl_->serverQueue ? static_cast<grpc::ServerCompletionQueue*>(impl_->queue.get()) : nullptr;
}

namespace detail {

void post_operation(GrpcContext& context, PostedOperation* operation) noexcept
{
    GrpcContext::Impl& impl = *context.impl_;
    // No lock or wake-up is needed here, because run() looks at the local list before it blocks.
    if (runningContext == &context) {
        impl.work.fetch_add(1, std::memory_order_relaxed);
        impl.local.push(operation);
        return;
    }
    {
        const std::lock_guard lock(impl.mutex);
        if (!impl.shutdown) {
            // Counted under the same lock as the push, so the running thread cannot take the
            // function and lower the count before it was raised.
            impl.work.fetch_add(1, std::memory_order_relaxed);
            impl.remote.push(operation);
            impl.wakeLocked();
            return;
        }
    }
    // Discarded after the lock is released, since destroying the function may post to this context
    // again.
    operation->complete(false);
}

bool running_in_this_thread(const GrpcContext& context) noexcept { return runningContext == &context; }

void work_started(GrpcContext& context) noexcept
{
    context.impl_->work.fetch_add(1, std::memory_order_relaxed);
}

void work_finished(GrpcContext& context) noexcept
{
    // fetch_sub returns the old value, so 1 means the count has just reached 0 and a run() blocked
    // in poll must wake to see it; an old value of 2 leaves work and needs nothing. The running
    // thread checks the count itself.
    if (context.impl_->work.fetch_sub(1, std::memory_order_acq_rel) == 1 && runningContext != &context) {
        context.impl_->wake();
    }
}

bool start_operation(GrpcContext& context, QueueOperation& operation, StartFunction start, void* argument)
{
    GrpcContext::Impl& impl = *context.impl_;
    const std::lock_guard lock(impl.mutex);
    if (impl.shutdown) {
        // The operation was neither linked nor counted, so it still belongs to the caller.
        return false;
    }
    // Linking and counting come afterwards, so a start that throws leaves no trace in the list or
    // the count.
    start(argument, impl.queue.get());
    impl.link(operation);
    impl.work.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void track_operation(GrpcContext& context, QueueOperation& operation)
{
    GrpcContext::Impl& impl = *context.impl_;
    const std::lock_guard lock(impl.mutex);
    // Done without a shutdown check, because gRPC delivers this event by itself and handleEvent
    // will unlink and subtract it in any case.
    impl.link(operation);
    impl.work.fetch_add(1, std::memory_order_relaxed);
}

} // namespace detail

} // namespace agrpc
