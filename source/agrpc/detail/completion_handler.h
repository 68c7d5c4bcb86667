#pragma once

#include "agrpc/grpc_executor.h"

#include <boost/asio/any_completion_executor.hpp>
#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/append.hpp>
#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/prefer.hpp>
#include <boost/asio/execution/outstanding_work.hpp>

#include <utility>

namespace agrpc::detail {

template <class Signature>
class CompletionHandler;

// The completion handler of one operation, with outstanding work counted on the executor it will
// run on: its associated executor, or the GrpcContext when it has none.
template <class... Args>
class CompletionHandler<void(Args...)> {
public:
    using Handler = boost::asio::any_completion_handler<void(Args...)>;

    CompletionHandler(Handler handler, const GrpcExecutor& fallback)
        : handler_(std::move(handler)),
          work_(boost::asio::prefer(boost::asio::get_associated_executor(handler_, fallback),
                                    boost::asio::execution::outstanding_work.tracked))
    {
    }

    boost::asio::cancellation_slot slot() const noexcept
    {
        return boost::asio::get_associated_cancellation_slot(handler_);
    }

    // From the thread that saw the operation end: runs the handler at once when that thread is
    // the handler's executor's, else queues it there.
    void complete(Args... args) &&
    {
        boost::asio::any_completion_executor work = std::move(work_);
        boost::asio::dispatch(work, boost::asio::append(std::move(handler_), std::move(args)...));
    }

    // From the initiating function, which must not run the handler itself: completes through the
    // context's queue (and is destroyed unrun when the context is gone).
    void post(const GrpcExecutor& executor, Args... args) &&
    {
        boost::asio::post(executor, [self = std::move(*this), ... args = std::move(args)]() mutable {
            std::move(self).complete(std::move(args)...);
        });
    }

private:
    Handler handler_;
    boost::asio::any_completion_executor work_;
};

} // namespace agrpc::detail
