/*
 * Drives the RPC client against a live loopback server and checks both ends of each call.
 * Coroutines run on the main thread through runOnMain or spawnOnMain, the recording observer shows
 * what the client reported, and the server's counters show whether a call was held or cancelled
 * there. Server-side effects arrive on other threads, so tests poll for them with waitFor. The
 * parameterized tests take one pending call of each kind through cancellation, destruction of the
 * context and a stopped connection.
 */
#include "relay_server.h"
#include "rpc_client_test/relay.grpc.pb.h"
#include "rpc_test_support.h"

#include <coro_utils/is_cancellation.h>
#include <coro_utils/scoped_cancelable.h>

#include <rpc_client/grpc_status_exception.h>
#include <rpc_client/qt_grpc_client.h>
#include <rpc_client/rpc_client.h>

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/system/system_error.hpp>
#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace rpc_client_test {
namespace {

using namespace std::chrono_literals;
using orvo::desktop::GrpcStatusException;
using RelayClient = orvo::desktop::rpc::RpcClient<Relay>;
using BidiStream = orvo::desktop::rpc::RpcStream<RelayRequest, RelayResponse>;
using ServerStream = orvo::desktop::rpc::RpcServerStream<RelayRequest, RelayResponse>;

// A count left at 0 does not appear in the observer's text, so the expected events for such
// requests name only the text field.
RelayRequest requestWith(const std::string& text, int count = 0)
{
    RelayRequest request;
    request.set_text(text);
    request.set_count(count);
    return request;
}

class RpcClientTest : public MainThreadRpcTest {
protected:
    RpcClientTest() { client.setChannel(server.makeChannel()); }

    // Trades one message on a started bidirectional call, so that the server's handler surely runs.
    static boost::asio::awaitable<void> ping(BidiStream& stream)
    {
        EXPECT_TRUE(co_await stream.write(requestWith("ping")));
        RelayResponse response;
        EXPECT_TRUE(co_await stream.read(response));
    }

    // Members are destroyed in reverse order: the client goes before the connection whose context
    // it was given, and the server goes last, after the calls' client side.
    RelayServer server;
    std::unique_ptr<desktop::videowall::QtGrpcClient> connection =
        std::make_unique<desktop::videowall::QtGrpcClient>("rpc_client_test");
    std::shared_ptr<RecordingObserver> observer = std::make_shared<RecordingObserver>();
    RelayClient client{connection->context(), observer};
};

TEST_F(RpcClientTest, AnOkUnaryCallReportsTheRequestThenTheAnswer)
{
    runOnMain([&]() -> boost::asio::awaitable<void> {
        const RelayRequest request = requestWith("hello");
        const RelayResponse response = co_await client.call<&Relay::Stub::PrepareAsyncUnary>(request);
        EXPECT_EQ(response.text(), "hello");
    });
    // The unary handler sets no index, so the answer prints its text alone. A successful unary
    // call adds no "finished" event, unlike a stream that ends well.
    EXPECT_EQ(observer->events, (std::vector<std::string>{"sent rpc_client_test.RelayRequest text: \"hello\"",
                                                          "received rpc_client_test.RelayResponse text: \"hello\""}));
}

TEST_F(RpcClientTest, AFailingUnaryCallReportsTheStatusThenThrowsItWhole)
{
    std::optional<grpc::Status> thrown;
    runOnMain([&]() -> boost::asio::awaitable<void> {
        const RelayRequest request = requestWith("fail");
        try {
            co_await client.call<&Relay::Stub::PrepareAsyncUnary>(request);
        } catch (const GrpcStatusException& error) {
            EXPECT_STREQ(error.what(), "unavailable on purpose");
            thrown = error.status();
        }
    });
    // The status is checked out here because ASSERT macros return from the function, which a
    // coroutine body does not allow. Stopping at an empty optional also keeps the lines below from
    // dereferencing it.
    ASSERT_TRUE(thrown.has_value());
    EXPECT_EQ(thrown->error_code(), grpc::StatusCode::UNAVAILABLE);
    EXPECT_EQ(thrown->error_message(), "unavailable on purpose");
    EXPECT_EQ(thrown->error_details(), "details on purpose");
    // 14 is the numeric value of UNAVAILABLE. No "received" event stands between the two, since a
    // failed call has no answer to report.
    EXPECT_EQ(observer->events,
              (std::vector<std::string>{"sent rpc_client_test.RelayRequest text: \"fail\"", "finished 14"}));
}

TEST_F(RpcClientTest, AUnaryCallWithATimeLimitThatTheServerNeverAnswersEndsPastItsDeadline)
{
    std::optional<grpc::StatusCode> thrown;
    runOnMain([&]() -> boost::asio::awaitable<void> {
        const RelayRequest request = requestWith("hang");
        try {
            // Long enough for the request to reach the server's handler first on a loaded machine: a call
            // whose limit had passed by its arrival is ended by the server without reaching it.
            co_await client.call<&Relay::Stub::PrepareAsyncHang>(request, 2s);
        } catch (const GrpcStatusException& error) {
            thrown = error.status().error_code();
        }
    });
    // An empty optional never equals a status code, so this also fails when the call returns
    // without throwing.
    EXPECT_EQ(thrown, grpc::StatusCode::DEADLINE_EXCEEDED);
    EXPECT_EQ(observer->events,
              (std::vector<std::string>{"sent rpc_client_test.RelayRequest text: \"hang\"", "finished 4"}));
    // The client can learn of the deadline before the server's handler wakes from its polling
    // sleep, so the count may rise a little later.
    EXPECT_TRUE(waitFor([&] { return server.cancelledCalls() == 1; }));
}

TEST_F(RpcClientTest, WithoutAChannelNothingIsSentAndTheCallSaysSo)
{
    client.setChannel(nullptr);
    EXPECT_FALSE(client.hasStub());
    std::string message;
    runOnMain([&]() -> boost::asio::awaitable<void> {
        const RelayRequest request = requestWith("hello");
        try {
            co_await client.call<&Relay::Stub::PrepareAsyncUnary>(request);
        } catch (const std::runtime_error& error) {
            message = error.what();
        }
    });
    // The message stays empty if the call does not throw, and the comparison then fails.
    EXPECT_EQ(message, "Channel is not set");
    EXPECT_TRUE(observer->events.empty());

    // Streams must refuse at creation, before any start(), so plain functions are enough here and
    // no coroutine has to run.
    const std::function<void()> creators[] = {
        [&] { client.createStream<&Relay::Stub::PrepareAsyncBidi>(); },
        [&] { client.createServerStream<&Relay::Stub::PrepareAsyncServerStream>(); }};
    for (const auto& create : creators) {
        try {
            create();
            ADD_FAILURE() << "created a stream without a channel";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Channel is not set");
        }
    }
}

TEST_F(RpcClientTest, AServerStreamDeliversInOrderAndReportsTheRequestOnce)
{
    std::vector<int> indexes;
    runOnMain([&]() -> boost::asio::awaitable<void> {
        const auto stream = client.createServerStream<&Relay::Stub::PrepareAsyncServerStream>();
        co_await stream->start(requestWith("tick", 4));
        RelayResponse response;
        // read() returns false once the server has sent its last message; finish() then collects
        // the status.
        while (co_await stream->read(response)) {
            indexes.push_back(response.index());
        }
        co_await stream->finish();
    });
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2, 3}));
    // One request, four responses and one final status make 6 events: the request is at 0, the
    // responses with indexes 0 to 3 are at 1 to 4, and the status is at 5.
    ASSERT_EQ(observer->events.size(), 6U);
    EXPECT_EQ(observer->events.front(), "sent rpc_client_test.RelayRequest text: \"tick\" count: 4");
    // Index 0 is the field's default and is left out of the text, while the fourth response below
    // prints its index 3.
    EXPECT_EQ(observer->events[1], "received rpc_client_test.RelayResponse text: \"tick\"");
    EXPECT_EQ(observer->events[4], "received rpc_client_test.RelayResponse text: \"tick\" index: 3");
    EXPECT_EQ(observer->events.back(), "finished 0");
}

TEST_F(RpcClientTest, ABidirectionalStreamReportsEachWriteBeforeItAndDeliversInOrder)
{
    std::vector<std::string> seen;
    runOnMain([&]() -> boost::asio::awaitable<void> {
        const auto stream = client.createStream<&Relay::Stub::PrepareAsyncBidi>();
        co_await stream->start();
        for (const std::string text : {"one", "two", "three"}) {
            // This is the position the next event will take: 0, 2 and 4 in the three rounds, as
            // each round adds one "sent" and one "received". If the write recorded nothing, at()
            // throws and runOnMain passes the exception on to the test.
            const std::size_t before = observer->events.size();
            EXPECT_TRUE(co_await stream->write(requestWith(text)));
            EXPECT_EQ(observer->events.at(before), "sent rpc_client_test.RelayRequest text: \"" + text + "\"");
            RelayResponse response;
            EXPECT_TRUE(co_await stream->read(response));
            seen.push_back(response.text() + "/" + std::to_string(response.index()));
        }
        co_await stream->finish();
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"one/0", "two/1", "three/2"}));
    EXPECT_EQ(observer->events.back(), "finished 0");
    // The server's loop ends either because the client is done writing or because the call was
    // cancelled. A count of 0 shows that finish() ended the stream the first way.
    EXPECT_EQ(server.cancelledCalls(), 0);
}

TEST_F(RpcClientTest, AStreamThatCannotStartReportsAndThrowsItsStatus)
{
    // Nothing is expected to listen on this port, so the connection attempt fails and gRPC answers
    // UNAVAILABLE.
    client.setChannel(grpc::CreateChannel("127.0.0.1:1", grpc::InsecureChannelCredentials()));
    std::optional<grpc::StatusCode> code;
    runOnMain([&]() -> boost::asio::awaitable<void> {
        const auto stream = client.createServerStream<&Relay::Stub::PrepareAsyncServerStream>();
        try {
            // The try block spans all three steps, so the test holds whichever of them throws. If
            // start() passes, the read must still yield no message.
            co_await stream->start(requestWith("x", 1));
            RelayResponse response;
            EXPECT_FALSE(co_await stream->read(response));
            co_await stream->finish();
        } catch (const GrpcStatusException& error) {
            code = error.status().error_code();
        }
    });
    EXPECT_EQ(code, grpc::StatusCode::UNAVAILABLE);
    // Only the last event is compared, which leaves open what was reported before the failure.
    EXPECT_EQ(observer->events.back(), "finished 14");
}

TEST_F(RpcClientTest, AStreamKeepsItsStubWhenTheClientsChannelChanges)
{
    std::vector<std::string> seen;
    runOnMain([&]() -> boost::asio::awaitable<void> {
        const auto stream = client.createStream<&Relay::Stub::PrepareAsyncBidi>();
        co_await stream->start();
        // The exchange proves that the call is established on the first channel before that
        // channel is taken from the client.
        co_await ping(*stream);
        client.setChannel(nullptr);
        RelayResponse response;
        EXPECT_TRUE(co_await stream->write(requestWith("after")));
        EXPECT_TRUE(co_await stream->read(response));
        seen.push_back(response.text());
        // A channel to a dead port is a second trap: a stream that picked up the client's current
        // stub would fail on the write below.
        client.setChannel(grpc::CreateChannel("127.0.0.1:1", grpc::InsecureChannelCredentials()));
        EXPECT_TRUE(co_await stream->write(requestWith("again")));
        EXPECT_TRUE(co_await stream->read(response));
        seen.push_back(response.text());
        co_await stream->finish();
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"after", "again"}));
    EXPECT_EQ(server.cancelledCalls(), 0);
}

TEST_F(RpcClientTest, AUnaryCallInFlightWhenTheChannelGoesCompletesOnItsOwn)
{
    bool done = false;
    std::string answer;
    // The task runs inside spawn up to its first suspension: the call is under way on return.
    CoroUtils::Cancelable task = spawnOnMain([&]() -> boost::asio::awaitable<void> {
        const RelayRequest request = requestWith("in flight");
        answer = (co_await client.call<&Relay::Stub::PrepareAsyncUnary>(request)).text();
        done = true;
    });
    // The channel is taken away before waitFor starts polling for the answer, so the call has to
    // finish without the client's help.
    client.setChannel(nullptr);
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(answer, "in flight");
}

// How a task leaves a call pending on the server.
struct PendingCase {
    std::string name;
    // The client comes in as an argument because the table is built once, outside any fixture, and
    // each test has a client of its own.
    std::function<boost::asio::awaitable<void>(RelayClient&)> run;
    // What the observer has seen once the task waits on its last operation.
    std::size_t events;
    // Whether the server's handler then waits for the cancellation.
    int waiting;
};

// googletest finds this overload by argument-dependent lookup and prints the case's name in its
// messages instead of the bytes of the struct.
void PrintTo(const PendingCase& pending, std::ostream* out) { *out << pending.name; }

// The two numbers in each row are events, then waiting. The unary call has only sent its request:
// 1 event. The server stream has sent one and received one: 2 events, with its handler held after
// the single response. The bidirectional call also has 2 events, but its handler blocks in Read()
// rather than in the counted wait, hence 0.
const PendingCase kPendingCases[] = {
    {"unary",
     [](RelayClient& client) -> boost::asio::awaitable<void> {
         const RelayRequest request = requestWith("hang");
         co_await client.call<&Relay::Stub::PrepareAsyncHang>(request);
     },
     1, 1},
    {"server_stream_read",
     [](RelayClient& client) -> boost::asio::awaitable<void> {
         const auto stream = client.createServerStream<&Relay::Stub::PrepareAsyncServerStream>();
         co_await stream->start(requestWith("hang", 1));
         RelayResponse response;
         co_await stream->read(response);
         // The request asked for one response, so this second read has nothing to receive and
         // stays pending.
         co_await stream->read(response);
     },
     2, 1},
    {"bidi_read",
     [](RelayClient& client) -> boost::asio::awaitable<void> {
         const auto stream = client.createStream<&Relay::Stub::PrepareAsyncBidi>();
         co_await stream->start();
         EXPECT_TRUE(co_await stream->write(requestWith("ping")));
         RelayResponse response;
         EXPECT_TRUE(co_await stream->read(response));
         co_await stream->read(response);
     },
     2, 0},
};

class RpcClientPendingTest : public RpcClientTest, public testing::WithParamInterface<PendingCase> {
protected:
    // Starts the case's call in a task and waits until the server holds it.
    CoroUtils::ScopedCancelable startPending(bool& resumed)
    {
        // The task outlives this function. Its captures stay valid because pending and resumed are
        // references to the test's parameter and the caller's variable; a plain local captured by
        // reference here would dangle.
        const PendingCase& pending = GetParam();
        CoroUtils::ScopedCancelable task = spawnOnMain([&]() -> boost::asio::awaitable<void> {
            co_await pending.run(client);
            resumed = true;
        });
        // The task must be waiting on its last operation: the context goes while it is pending.
        EXPECT_TRUE(waitFor([&] {
            // Both conditions are needed. For the bidirectional case waiting is 0 from the start,
            // so only the events show progress; for the unary case the request is reported on the
            // client's side, so only the waiting count shows that the handler runs.
            return server.waitingCalls() == pending.waiting && observer->events.size() == pending.events;
        })) << "the call never got under way";
        return task;
    }
};

TEST_P(RpcClientPendingTest, CancellingTheAwaitingTaskCancelsTheCallOnTheServer)
{
    // Declared before the task, so that it is still alive when the task is destroyed at the end of
    // the test.
    bool resumed = false;
    CoroUtils::ScopedCancelable task = startPending(resumed);
    task.cancel();
    EXPECT_TRUE(waitFor([&] { return server.cancelledCalls() == 1; }));
    // A wrong resumption could arrive after the server has noticed the cancellation, so the event
    // loop gets time to deliver it before the check.
    spin(100ms);
    EXPECT_FALSE(resumed);
}

TEST_P(RpcClientPendingTest, DestroyingTheContextWithTheCallInFlightEndsCleanly)
{
    bool resumed = false;
    CoroUtils::ScopedCancelable task = startPending(resumed);
    // The task handle is still held here, so it is the loss of the connection, not a cancelled
    // task, that must end the call on the server.
    connection.reset();
    EXPECT_TRUE(waitFor([&] { return server.cancelledCalls() == 1; }));
    spin(50ms);
    EXPECT_FALSE(resumed);
}

// An owner shutting down stops the connection's thread before cancelling its tasks: nothing resumes,
// and the call ends on the server once the stopped connection is destroyed.
TEST_P(RpcClientPendingTest, CancellingAfterStoppingTheConnectionResumesNothing)
{
    bool resumed = false;
    CoroUtils::ScopedCancelable task = startPending(resumed);
    connection->stop();
    // The second stop() checks that repeating it does no harm.
    connection->stop();
    task.cancel();
    client.setChannel(nullptr);
    spin(100ms);
    EXPECT_FALSE(resumed);
    // From here the call can end on the server. The flag is checked once more afterwards, because
    // destroying the connection must not resume the task either.
    connection.reset();
    EXPECT_TRUE(waitFor([&] { return server.cancelledCalls() == 1; }));
    EXPECT_FALSE(resumed);
}

// The row's name becomes the suffix of the test name, as in "bidi_read". googletest requires these
// suffixes to be unique and to hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Calls, RpcClientPendingTest, testing::ValuesIn(kPendingCases),
                         [](const testing::TestParamInfo<PendingCase>& info) { return info.param.name; });

TEST_F(RpcClientTest, CancellationReachesTheAwaitingCoroutineAsAnError)
{
    bool cancelled = false;
    bool done = false;
    boost::asio::cancellation_signal signal;
    // co_spawn is called directly, without spawnOnMain, so that a cancellation slot can be bound
    // to the completion token. The coroutine is then resumed with an error, whereas the pending
    // tests expect a task cancelled through its handle never to go on.
    boost::asio::co_spawn(QtAsio::Executor<true>(&owner), ownedTask([&]() -> boost::asio::awaitable<void> {
                              const RelayRequest request = requestWith("hang");
                              try {
                                  co_await client.call<&Relay::Stub::PrepareAsyncHang>(request);
                              } catch (const boost::system::system_error& error) {
                                  cancelled = CoroUtils::isCancellation(error.code());
                              }
                              // Set after the try block, so done alone does not prove a
                              // cancellation; the flag beside it does. An exception of another
                              // type would skip this line and make the wait below time out.
                              done = true;
                          }),
                          boost::asio::bind_cancellation_slot(signal.slot(), boost::asio::detached));
    ASSERT_TRUE(waitFor([&] { return server.waitingCalls() == 1; }));
    // Coroutines started by co_spawn react only to terminal cancellation by default, so a weaker
    // type would not reach the call.
    signal.emit(boost::asio::cancellation_type::terminal);
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(waitFor([&] { return server.cancelledCalls() == 1; }));
    // A cancelled call is not the server's answer: the observer saw only the request.
    EXPECT_EQ(observer->events.size(), 1U);
}

TEST_F(RpcClientTest, DroppingAStartedStreamCancelsItOnTheServer)
{
    const std::function<boost::asio::awaitable<void>()> starts[] = {
        [&]() -> boost::asio::awaitable<void> {
            auto stream = client.createStream<&Relay::Stub::PrepareAsyncBidi>();
            co_await stream->start();
            // The round trip makes sure the handler runs before the stream is dropped. A call
            // cancelled before reaching its handler would never be counted.
            co_await ping(*stream);
        },
        [&]() -> boost::asio::awaitable<void> {
            auto stream = client.createServerStream<&Relay::Stub::PrepareAsyncServerStream>();
            co_await stream->start(requestWith("hang", 1));
            RelayResponse response;
            EXPECT_TRUE(co_await stream->read(response));
        },
    };
    // The server's count is cumulative, so the first dropped stream must bring it to 1 and the
    // second to 2.
    int expected = 0;
    for (const auto& start : starts) {
        // The stream is a local of the coroutine and is destroyed when that ends, without a
        // finish().
        runOnMain(start);
        ++expected;
        EXPECT_TRUE(waitFor([&] { return server.cancelledCalls() == expected; })) << expected;
    }
}

TEST_F(RpcClientTest, DestroyingTheContextWithManyCallsInFlightEndsCleanly)
{
    std::vector<CoroUtils::ScopedCancelable> tasks;
    for (int round = 0; round < 3; ++round) {
        for (const PendingCase& pending : kPendingCases) {
            // Capturing pending by reference is sound although the task outlives the iteration,
            // because it refers to an element of the static table.
            tasks.emplace_back(spawnOnMain([&]() -> boost::asio::awaitable<void> { co_await pending.run(client); }));
        }
    }
    // Three rounds of the three cases give 3 * (1 + 1 + 0) = 6 waiting handlers and 3 * (1 + 2 +
    // 2) = 15 events. All 9 calls count as cancelled below, since the bidirectional handlers count
    // theirs too.
    ASSERT_TRUE(waitFor([&] { return server.waitingCalls() == 6 && observer->events.size() == 15; }));
    connection.reset();
    EXPECT_TRUE(waitFor([&] { return server.cancelledCalls() == 9; }));
    // The handles are dropped only now, so releasing tasks whose context is already gone is part
    // of the test.
    tasks.clear();
}

} // namespace
} // namespace rpc_client_test
