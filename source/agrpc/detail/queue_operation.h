#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace grpc {
class CompletionQueue;
}

namespace agrpc {
class GrpcContext;
}

namespace agrpc::detail {

// An operation whose address is the tag of one pending completion-queue event. The context hands
// the event back through complete() exactly once; until then the operation stays alive, whatever
// happened to the objects that started it.
class QueueOperation {
public:
    // Consumes the operation: it either deletes itself or starts its next step. When the context
    // is being destroyed, `discard` is true and no completion handler may run.
    virtual void complete(bool ok, bool discard) = 0;

    // Makes the pending event come back soon (TryCancel, Alarm::Cancel). Called under the context's
    // lock when the context is destroyed; must not call back into the context.
    virtual void cancel() noexcept = 0;

    // The context's list of pending operations.
    QueueOperation* previous = nullptr;
    QueueOperation* next = nullptr;

protected:
    QueueOperation() = default;
    ~QueueOperation() = default;
};

using StartFunction = void (*)(void* argument, grpc::CompletionQueue* queue);

// Under the context's lock: unless the queue was shut down, calls start (which hands `operation`
// to gRPC as a tag), then counts the operation as pending work. False when the queue was shut down
// (start was not called). The lock keeps the event from being handled, and the operation from
// being deleted, before start has returned; start must therefore not post to the context or start
// another operation (nor may client interceptors that run inside it).
bool start_operation(GrpcContext& context, QueueOperation& operation, StartFunction start,
                     void* argument);

template <class Start>
bool start_operation(GrpcContext& context, QueueOperation& operation, Start&& start)
{
    return start_operation(
        context, operation,
        [](void* argument, grpc::CompletionQueue* queue) {
            (*static_cast<std::remove_reference_t<Start>*>(argument))(queue);
        },
        static_cast<void*>(std::addressof(start)));
}

// Counts an event that gRPC queues on its own (a server call's done notification) as pending
// work of the context.
void track_operation(GrpcContext& context, QueueOperation& operation);

} // namespace agrpc::detail
