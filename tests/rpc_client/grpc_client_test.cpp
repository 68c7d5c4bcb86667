#include "relay_server.h"
#include "rpc_test_support.h"

#include <rpc_client/grpc_client.h>
#include <rpc_client/qt_grpc_client.h>

#include <agrpc/grpc_context.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <QSignalSpy>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>
#include <stdexcept>

namespace rpc_client_test {
namespace {

using namespace std::chrono_literals;
using desktop::videowall::QtGrpcClient;

class QtGrpcClientTest : public MainThreadTest {
protected:
    bool waitForSignals(const QSignalSpy& spy, qsizetype count)
    {
        return QTest::qWaitFor([&] { return spy.size() >= count; }, std::chrono::seconds(10));
    }

    RelayServer server;
    std::optional<QtGrpcClient> client{std::in_place, "rpc_client_test"};
    QSignalSpy spy{&*client, &QtGrpcClient::connectedChanged};
};

TEST_F(QtGrpcClientTest, ReadyGivesOneTrueAndTheServerGoingAwayOneFalse)
{
    EXPECT_FALSE(client->isConnected());
    client->setChannel(server.makeChannel());
    ASSERT_TRUE(waitForSignals(spy, 1));
    EXPECT_TRUE(client->isConnected());
    spin(300ms);
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0).toBool(), true);

    server.stop();
    ASSERT_TRUE(waitForSignals(spy, 2));
    EXPECT_FALSE(client->isConnected());
    // The channel now cycles through connecting and failing: no further report.
    spin(1500ms);
    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(spy.at(1).at(0).toBool(), false);
}

TEST_F(QtGrpcClientTest, AChannelThatNeverConnectsReportsNothing)
{
    client->setChannel(grpc::CreateChannel("127.0.0.1:1", grpc::InsecureChannelCredentials()));
    spin(1000ms);
    EXPECT_EQ(spy.size(), 0);
    EXPECT_FALSE(client->isConnected());
}

TEST_F(QtGrpcClientTest, RemovingTheChannelClearsTheFlagSilentlyAndANewOneReportsAgain)
{
    client->setChannel(server.makeChannel());
    ASSERT_TRUE(waitForSignals(spy, 1));
    client->setChannel(nullptr);
    EXPECT_FALSE(client->isConnected());
    EXPECT_EQ(client->channel(), nullptr);
    spin(300ms);
    EXPECT_EQ(spy.size(), 1);

    client->setChannel(server.makeChannel());
    ASSERT_TRUE(waitForSignals(spy, 2));
    EXPECT_EQ(spy.at(1).at(0).toBool(), true);
    EXPECT_TRUE(client->isConnected());
}

TEST_F(QtGrpcClientTest, DestroyingAConnectedClientReportsFalseOnTheOwnersThread)
{
    client->setChannel(server.makeChannel());
    ASSERT_TRUE(waitForSignals(spy, 1));
    std::vector<std::pair<bool, QThread*>> reports;
    QObject::connect(&*client, &QtGrpcClient::connectedChanged,
                     [&](bool connected) { reports.emplace_back(connected, QThread::currentThread()); });
    client.reset();
    ASSERT_EQ(reports.size(), 1U);
    EXPECT_FALSE(reports[0].first);
    EXPECT_EQ(reports[0].second, QThread::currentThread());
}

TEST_F(QtGrpcClientTest, DestroyingAClientThatNeverConnectedReportsNothing)
{
    client->setChannel(grpc::CreateChannel("127.0.0.1:1", grpc::InsecureChannelCredentials()));
    spin(100ms);
    client.reset();
    EXPECT_EQ(spy.size(), 0);
}

TEST_F(QtGrpcClientTest, ConnectedReportsArriveOnTheOwnersThread)
{
    QThread* reportedOn = nullptr;
    QObject::connect(&*client, &QtGrpcClient::connectedChanged,
                     [&](bool) { reportedOn = QThread::currentThread(); });
    client->setChannel(server.makeChannel());
    ASSERT_TRUE(waitForSignals(spy, 1));
    EXPECT_EQ(reportedOn, QThread::currentThread());
    // The lambda writes to this frame: the client must not outlive it.
    client.reset();
}

TEST_F(QtGrpcClientTest, TheContextRunsWorkOnItsOwnThread)
{
    std::atomic<bool> ran = false;
    std::atomic<bool> onOtherThread = false;
    const std::thread::id main = std::this_thread::get_id();
    boost::asio::post(client->context(), [&] {
        onOtherThread = std::this_thread::get_id() != main;
        ran = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran.load(); }, std::chrono::seconds(5)));
    EXPECT_TRUE(onOtherThread.load());
}

TEST(GrpcClient, CallsTheCallbackOnlyWhenTheFlagChanges)
{
    boost::asio::io_context owner;
    std::vector<bool> reports;
    {
        orvo::desktop::rpc::GrpcClient client(
            spdlog::default_logger(), [&](bool connected) { reports.push_back(connected); }, owner.get_executor());
        for (const bool connected : {true, true, false, false, true}) {
            client.setConnected(connected);
            EXPECT_EQ(client.isConnected(), connected);
        }
    }
    // The last report comes from the destructor.
    EXPECT_EQ(reports, (std::vector<bool>{true, false, true, false}));
}

TEST(QtGrpcClientLogger, UsesTheRegisteredLoggerOrRegistersAClone)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    QtAsio::ExecutionContext context(QThread::currentThread());

    auto existing = spdlog::stdout_logger_mt("rpc_client_test_existing");
    { QtGrpcClient client("rpc_client_test_existing"); }
    EXPECT_EQ(spdlog::get("rpc_client_test_existing"), existing);

    ASSERT_EQ(spdlog::get("rpc_client_test_new"), nullptr);
    { QtGrpcClient client("rpc_client_test_new"); }
    const auto registered = spdlog::get("rpc_client_test_new");
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(registered->sinks(), spdlog::default_logger()->sinks());
    spdlog::drop("rpc_client_test_existing");
    spdlog::drop("rpc_client_test_new");
}

TEST(GrpcClientDeathTest, AnExceptionOnTheEventLoopEndsTheProcessAfterALogLine)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            boost::asio::io_context owner;
            auto logger = spdlog::stderr_logger_st("rpc_client_death");
            logger->set_pattern("%v");
            orvo::desktop::rpc::GrpcClient client(logger, [](bool) {}, owner.get_executor());
            boost::asio::post(client.context(), [] { throw std::runtime_error("handler broke"); });
            std::this_thread::sleep_for(10s);
        },
        "ev loop exception handler broke");
}

} // namespace
} // namespace rpc_client_test
