#pragma once

#include "agrpc/grpc_context.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace agrpc_test {

using namespace std::chrono_literals;

// A GrpcContext run by a thread of its own, kept running by a work guard, as the program's gRPC
// clients run theirs.
class ContextThread {
public:
    ContextThread();
    ContextThread(const ContextThread&) = delete;
    ContextThread& operator=(const ContextThread&) = delete;
    ~ContextThread();

    agrpc::GrpcContext& context() { return *context_; }
    std::thread::id threadId() const { return thread_.get_id(); }

    // Releases the guard, stops the context and joins the thread; the context stays, stopped.
    void stop();
    // Stops as above and destroys the context.
    void shutdown();

private:
    std::unique_ptr<agrpc::GrpcContext> context_;
    std::optional<boost::asio::executor_work_guard<agrpc::GrpcContext::executor_type>> guard_;
    std::thread thread_;
};

// Runs `main` (the test's stand-in for the program's main thread) until `done` holds or the time
// is up; returns whether `done` holds.
bool runUntil(boost::asio::io_context& main, const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s);

// Waits, without running anything, until `done` holds or the time is up.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s);

} // namespace agrpc_test
