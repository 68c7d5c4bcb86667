#pragma once

#include "agrpc/detail/queue_operation.h"
#include "agrpc/grpc_executor.h"

#include <boost/asio/execution_context.hpp>

#include <cstddef>
#include <memory>

namespace grpc {
class CompletionQueue;
class ServerCompletionQueue;
} // namespace grpc

namespace agrpc {

// An Asio execution context that owns one gRPC completion queue and runs, on the thread that calls
// run(), both the events of that queue and the work posted to the context.
//
// Operations (alarms, client and server calls, channel watches) may be started from any thread;
// their completion handlers run on the handlers' associated executors, or on this context when a
// handler has none. Work posted from the running thread is queued without a lock; work posted from
// any other thread wakes the queue with an alarm that expires at once.
//
// Destruction stops the context, cancels every pending operation, shuts the queue down and drains
// it on the destroying thread: no completion handler runs any more; handlers still pending are
// destroyed. The thread that ran the context must have left run() by then (stop() and join).
//
// Over a server completion queue: shut the grpc::Server down before destroying the context, and
// destroy the context before the server. gRPC keeps requests of its own on the queue that refer to
// the server while the queue drains.
class GrpcContext : public boost::asio::execution_context {
public:
    using executor_type = GrpcExecutor;

    // Over a queue of its own.
    GrpcContext();

    // Over the given queue; one thread runs the context, so the only concurrency hint is 1.
    explicit GrpcContext(std::unique_ptr<grpc::CompletionQueue> queue, std::size_t concurrencyHint = 1);
    explicit GrpcContext(std::unique_ptr<grpc::ServerCompletionQueue> queue, std::size_t concurrencyHint = 1);

    GrpcContext(const GrpcContext&) = delete;
    GrpcContext& operator=(const GrpcContext&) = delete;

    ~GrpcContext();

    // Runs completions and posted work until stop() is called or no work is left (pending
    // operations, queued work and tracked executors such as a work guard all count). Returns true
    // when it ran anything. Exceptions thrown by handlers leave run(); calling it again resumes.
    bool run();

    // Makes run() return as soon as the handler under way, if any, has finished; from any thread.
    // A stopped context does not run again: work posted to it is destroyed with it.
    void stop();

    bool is_stopped() const noexcept;

    executor_type get_executor() noexcept { return executor_type(*this); }

    grpc::CompletionQueue* get_completion_queue() const noexcept;

    // The queue as a server completion queue; null when the context was not made over one.
    grpc::ServerCompletionQueue* get_server_completion_queue() const noexcept;

private:
    class Impl;

    friend void detail::post_operation(GrpcContext&, detail::PostedOperation*) noexcept;
    friend bool detail::running_in_this_thread(const GrpcContext&) noexcept;
    friend void detail::work_started(GrpcContext&) noexcept;
    friend void detail::work_finished(GrpcContext&) noexcept;
    friend bool detail::start_operation(GrpcContext&, detail::QueueOperation&, detail::StartFunction, void*);
    friend void detail::track_operation(GrpcContext&, detail::QueueOperation&);

    std::unique_ptr<Impl> impl_;
};

} // namespace agrpc
