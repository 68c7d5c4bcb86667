/*
 * Implements the thread that runs a GrpcContext for a test, and two polling waits that end at a
 * time limit.
 */
#include "test_support.h"

namespace agrpc_test {

// The guard exists before the thread starts, or run() could find no work and return at once.
ContextThread::ContextThread()
    : context_(std::make_unique<agrpc::GrpcContext>()), guard_(boost::asio::make_work_guard(*context_)),
      thread_([this] { context_->run(); })
{
}

ContextThread::~ContextThread() { shutdown(); }

void ContextThread::stop()
{
    // Already shut down, as when the destructor follows an explicit shutdown().
    if (!context_) {
        return;
    }
    guard_.reset();
    context_->stop();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void ContextThread::shutdown()
{
    stop();
    context_.reset();
}

bool runUntil(boost::asio::io_context& main, const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done() && std::chrono::steady_clock::now() < end) {
        // An io_context that ran out of work stays stopped until restarted.
        main.restart();
        main.run_for(5ms);
    }
    return done();
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(2ms);
    }
    return done();
}

} // namespace agrpc_test
