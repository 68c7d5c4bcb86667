/*
 * Turns each submitted function into either a direct call or a heap-allocated operation handed to
 * the context. The blocking and work-tracking choices are bits of a template parameter, so every
 * combination is its own type: require() converts between these types and query() reports the
 * choice as a constant. An executor with the tracking bit holds one unit of work on the context
 * for as long as it lives, and its constructors, assignment and destructor keep that count
 * balanced. It stores a plain pointer and doesn't own the context, so the context must outlive it.
 */
#pragma once

#include "agrpc/detail/posted_operation.h"

#include <boost/asio/execution.hpp>

#include <memory>
#include <type_traits>
#include <utility>

namespace agrpc {

class GrpcContext;

namespace detail {
// Free functions let the executor use GrpcContext while that type is still incomplete:
// grpc_context.h includes this header, so the reverse include is impossible.
void post_operation(GrpcContext& context, PostedOperation* operation) noexcept;
bool running_in_this_thread(const GrpcContext& context) noexcept;
void work_started(GrpcContext& context) noexcept;
void work_finished(GrpcContext& context) noexcept;
} // namespace detail

// The executor of a GrpcContext, a standard Asio executor. Work submitted with blocking.possibly
// (dispatch) runs at once when the caller is already inside the context's run(); everything else
// is queued: locally without a lock on the context's own thread, through a wake-up of the
// completion queue from any other thread.
template <unsigned Options>
class BasicGrpcExecutor {
    // Bits of Options: 0 is possibly blocking and untracked, 3 is never blocking and tracked.
    // Requiring blocking.possibly on 3 gives 3 & ~1 = 2, which is still tracked.
    static constexpr unsigned blockingNever = 1U;
    static constexpr unsigned workTracked = 2U;

public:
    explicit BasicGrpcExecutor(GrpcContext& context) noexcept : context_(&context)
    {
        if constexpr (tracked()) {
            detail::work_started(*context_);
        }
    }

    BasicGrpcExecutor(const BasicGrpcExecutor& other) noexcept : context_(other.context_)
    {
        if constexpr (tracked()) {
            detail::work_started(*context_);
        }
    }

    BasicGrpcExecutor(BasicGrpcExecutor&& other) noexcept : context_(other.context_)
    {
        if constexpr (tracked()) {
            // A moved-from tracked executor keeps its context pointer: its destructor still ends
            // the work it counted, so the new copy counts its own.
            detail::work_started(*context_);
        }
    }

    BasicGrpcExecutor& operator=(const BasicGrpcExecutor& other) noexcept
    {
        if (this != &other) {
            if constexpr (tracked()) {
                // The new unit is taken before the old one is given up. With both executors on one
                // context whose count is 2, it goes 2, 3, 2; the reverse order could touch zero in
                // between and let run() see no work left.
                detail::work_started(*other.context_);
                detail::work_finished(*context_);
            }
            context_ = other.context_;
        }
        return *this;
    }

    // Copies, so the source keeps its context and its own unit of work, just as after move
    // construction.
    BasicGrpcExecutor& operator=(BasicGrpcExecutor&& other) noexcept { return *this = other; }

    ~BasicGrpcExecutor()
    {
        if constexpr (tracked()) {
            detail::work_finished(*context_);
        }
    }

    GrpcContext& context() const noexcept { return *context_; }

    bool running_in_this_thread() const noexcept
    {
        return detail::running_in_this_thread(*context_);
    }

    GrpcContext& query(boost::asio::execution::context_t) const noexcept { return *context_; }

    static constexpr boost::asio::execution::blocking_t query(boost::asio::execution::blocking_t) noexcept
    {
        if constexpr ((Options & blockingNever) != 0U) {
            return boost::asio::execution::blocking.never;
        } else {
            return boost::asio::execution::blocking.possibly;
        }
    }

    static constexpr boost::asio::execution::outstanding_work_t query(
        boost::asio::execution::outstanding_work_t) noexcept
    {
        if constexpr (tracked()) {
            return boost::asio::execution::outstanding_work.tracked;
        } else {
            return boost::asio::execution::outstanding_work.untracked;
        }
    }

    static constexpr boost::asio::execution::relationship_t query(
        boost::asio::execution::relationship_t) noexcept
    {
        return boost::asio::execution::relationship.fork;
    }

    static constexpr boost::asio::execution::mapping_t query(boost::asio::execution::mapping_t) noexcept
    {
        return boost::asio::execution::mapping.thread;
    }

    // Reports the default allocator for any requested one, in line with the require() overload
    // that ignores the allocator.
    template <class Allocator>
    std::allocator<void> query(boost::asio::execution::allocator_t<Allocator>) const noexcept
    {
        return {};
    }

    // The result is a new executor built from the context: if tracked it counts a unit of its own,
    // and this executor's unit stays until its destructor runs.
    BasicGrpcExecutor<Options | blockingNever> require(boost::asio::execution::blocking_t::never_t) const noexcept
    {
        return BasicGrpcExecutor<Options | blockingNever>(*context_);
    }

    BasicGrpcExecutor<Options & ~blockingNever> require(
        boost::asio::execution::blocking_t::possibly_t) const noexcept
    {
        return BasicGrpcExecutor<Options & ~blockingNever>(*context_);
    }

    BasicGrpcExecutor<Options | workTracked> require(
        boost::asio::execution::outstanding_work_t::tracked_t) const noexcept
    {
        return BasicGrpcExecutor<Options | workTracked>(*context_);
    }

    // Dropping the bit affects the returned executor only; a tracked source goes on holding the
    // context's work until it is destroyed.
    BasicGrpcExecutor<Options & ~workTracked> require(
        boost::asio::execution::outstanding_work_t::untracked_t) const noexcept
    {
        return BasicGrpcExecutor<Options & ~workTracked>(*context_);
    }

    BasicGrpcExecutor require(boost::asio::execution::relationship_t::fork_t) const noexcept { return *this; }

    // Accepted without effect: the relationship query still answers fork.
    BasicGrpcExecutor require(boost::asio::execution::relationship_t::continuation_t) const noexcept
    {
        return *this;
    }

    // Operations allocate with the default allocator whatever is asked for.
    template <class Allocator>
    BasicGrpcExecutor require(boost::asio::execution::allocator_t<Allocator>) const noexcept
    {
        return *this;
    }

    template <class Function>
    void execute(Function&& function) const
    {
        using Decayed = std::decay_t<Function>;
        // With blocking.never this branch isn't compiled at all, so even a call from inside run()
        // is queued and the function can't run before execute() returns.
        if constexpr ((Options & blockingNever) == 0U) {
            if (detail::running_in_this_thread(*context_)) {
                // The function is moved or copied into a local first, then invoked as an rvalue,
                // so move-only callables work. An exception it throws reaches the caller of
                // execute() here, not run().
                Decayed local(std::forward<Function>(function));
                std::move(local)();
                return;
            }
        }
        // The operation passes to the context, which runs it later or destroys it unrun.
        detail::post_operation(*context_, new detail::FunctionOperation<Decayed>(std::forward<Function>(function)));
    }

    // Takes two executors of the same Options, so comparing the contexts is enough.
    friend bool operator==(const BasicGrpcExecutor& a, const BasicGrpcExecutor& b) noexcept
    {
        return a.context_ == b.context_;
    }

    friend bool operator!=(const BasicGrpcExecutor& a, const BasicGrpcExecutor& b) noexcept
    {
        return a.context_ != b.context_;
    }

private:
    static constexpr bool tracked() noexcept { return (Options & workTracked) != 0U; }

    GrpcContext* context_;
};

using GrpcExecutor = BasicGrpcExecutor<0U>;

} // namespace agrpc
