#pragma once

#include "main_thread_test.h"

#include <coro_utils/cancelable.h>
#include <coro_utils/spawn.h>
#include <qt_asio/executor.h>

#include <rpc_client/rpc_client_observer.h>

#include <boost/asio/awaitable.hpp>
#include <google/protobuf/message.h>
#include <grpcpp/support/status.h>

#include <QObject>

#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace rpc_client_test {

// Keeps a coroutine lambda's closure (and its captures) in the frame of the task that runs it.
template <typename Lambda>
boost::asio::awaitable<void> ownedTask(Lambda lambda)
{
    co_await lambda();
}

// Records what the calls report, in order: "sent <type> <text>", "received <type> <text>",
// "finished <code>".
class RecordingObserver : public orvo::desktop::rpc::RpcClientObserver {
public:
    void onMessageSent(const google::protobuf::Message& message) override
    {
        events.push_back("sent " + message.GetTypeName() + " " + message.ShortDebugString());
    }

    void onMessageReceived(const google::protobuf::Message& message) override
    {
        events.push_back("received " + message.GetTypeName() + " " + message.ShortDebugString());
    }

    void onFinished(const grpc::Status& status) override
    {
        events.push_back("finished " + std::to_string(static_cast<int>(status.error_code())));
    }

    std::vector<std::string> events;
};

// The program's main thread as the tests have it: a Qt application with its execution context, and
// an owner object whose executor runs the tasks.
class MainThreadRpcTest : public MainThreadTest {
protected:
    template <typename Lambda>
    CoroUtils::Cancelable spawnOnMain(Lambda lambda)
    {
        return CoroUtils::spawn(QtAsio::Executor<true>(&owner), ownedTask(std::move(lambda)));
    }

    // Runs the coroutine on the main thread to its end; rethrows what escaped it.
    template <typename Lambda>
    void runOnMain(Lambda lambda)
    {
        bool done = false;
        std::exception_ptr error;
        CoroUtils::Cancelable handle = spawnOnMain([&]() -> boost::asio::awaitable<void> {
            try {
                co_await lambda();
            } catch (...) {
                error = std::current_exception();
            }
            done = true;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, std::chrono::seconds(10)));
        if (error) {
            std::rethrow_exception(error);
        }
    }

    QObject owner;
};

} // namespace rpc_client_test
