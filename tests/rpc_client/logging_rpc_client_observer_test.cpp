#include "relay_server.h"
#include "rpc_client_test/relay.grpc.pb.h"
#include "rpc_test_support.h"

#include <rpc_client/dummy_rpc_client_observer.h>
#include <rpc_client/grpc_status_exception.h>
#include <rpc_client/logging_rpc_client_observer.h>
#include <rpc_client/qt_grpc_client.h>
#include <rpc_client/rpc_client.h>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <sstream>
#include <string>

namespace rpc_client_test {
namespace {

using orvo::desktop::rpc::LoggingRpcClientObserver;

// Every line the observer writes, as "level|text".
class CapturedLog {
public:
    CapturedLog() : logger(std::make_shared<spdlog::logger>("rpc_client_capture", sink))
    {
        sink->set_pattern("%l|%v");
        logger->set_level(spdlog::level::trace);
    }

    std::string text() const
    {
        logger->flush();
        return out.str();
    }

    std::ostringstream out;
    std::shared_ptr<spdlog::sinks::ostream_sink_st> sink = std::make_shared<spdlog::sinks::ostream_sink_st>(out);
    std::shared_ptr<spdlog::logger> logger;
};

class LoggingRpcClientObserverTest : public MainThreadRpcTest {
protected:
    LoggingRpcClientObserverTest() { client.setChannel(server.makeChannel()); }

    CapturedLog log;
    RelayServer server;
    desktop::videowall::QtGrpcClient connection{"rpc_client_test"};
    orvo::desktop::rpc::RpcClient<Relay> client{
        connection.context(), std::make_shared<LoggingRpcClientObserver>("rpc_client_test.Relay", log.logger)};
};

TEST_F(LoggingRpcClientObserverTest, LogsTheCallsOfAServiceUnderItsName)
{
    runOnMain([&]() -> boost::asio::awaitable<void> {
        RelayRequest request;
        request.set_text("hello");
        co_await client.call<&Relay::Stub::PrepareAsyncUnary>(request);
        request.set_text("fail");
        try {
            co_await client.call<&Relay::Stub::PrepareAsyncUnary>(request);
        } catch (const orvo::desktop::GrpcStatusException&) {
        }
        const auto stream = client.createStream<&Relay::Stub::PrepareAsyncBidi>();
        co_await stream->start();
        co_await stream->finish();
    });
    EXPECT_EQ(log.text(),
              "info|Sending message: rpc_client_test.Relay\nrpc_client_test.RelayRequest text: \"hello\"\n\n"
              "info|Received message: rpc_client_test.Relay\nrpc_client_test.RelayResponse text: \"hello\"\n\n"
              "info|Sending message: rpc_client_test.Relay\nrpc_client_test.RelayRequest text: \"fail\"\n\n"
              "error|Error: rpc_client_test.Relay UNAVAILABLE unavailable on purpose\n"
              "info|End: rpc_client_test.Relay\n");
}

TEST_F(LoggingRpcClientObserverTest, APlantedSecretNeverReachesTheLog)
{
    runOnMain([&]() -> boost::asio::awaitable<void> {
        RelayRequest request;
        request.set_text("hello");
        (*request.mutable_metadata())["authorization"] = "Bearer PLANTED-SECRET-1";
        request.set_access_token("PLANTED-SECRET-2");
        request.mutable_login()->set_password("PLANTED-SECRET-3");
        const auto stream = client.createStream<&Relay::Stub::PrepareAsyncBidi>();
        co_await stream->start();
        EXPECT_TRUE(co_await stream->write(request));
        RelayResponse response;
        EXPECT_TRUE(co_await stream->read(response));
        co_await stream->finish();
    });
    const std::string text = log.text();
    EXPECT_EQ(text.find("PLANTED-SECRET"), std::string::npos) << text;
    for (const char* visible : {"rpc_client_test.RelayRequest", "key: \"authorization\"", "access_token: ",
                                "password: ", "text: \"hello\""}) {
        EXPECT_NE(text.find(visible), std::string::npos) << visible << " missing in " << text;
    }
}

TEST_F(LoggingRpcClientObserverTest, WithANameOnlyItLogsToTheRpcClientLogger)
{
    spdlog::drop("rpc_client");
    const auto registered = std::make_shared<spdlog::logger>("rpc_client", log.sink);
    spdlog::register_logger(registered);
    LoggingRpcClientObserver observer("named.Service");
    observer.onFinished(grpc::Status::OK);
    EXPECT_EQ(log.text(), "info|End: named.Service\n");
    spdlog::drop("rpc_client");
}

TEST(DummyRpcClientObserver, LogsNothing)
{
    std::ostringstream out;
    const auto sink = std::make_shared<spdlog::sinks::ostream_sink_st>(out);
    const auto previous = spdlog::default_logger();
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("", sink));
    desktop::videowall::DummyRpcClientObserver observer;
    RelayRequest request;
    request.set_text("ping");
    observer.onMessageSent(request);
    observer.onMessageReceived(request);
    observer.onFinished(grpc::Status(grpc::StatusCode::UNAVAILABLE, "down"));
    spdlog::set_default_logger(previous);
    EXPECT_TRUE(out.str().empty());
}

} // namespace
} // namespace rpc_client_test
