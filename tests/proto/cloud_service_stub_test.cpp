// The generated C++ service bases and client stubs of the two services declared without a package
// work over a real loopback channel: the unary hub command and the bidirectional keep-alive. (Their
// bare method paths are checked on the wire by the Python peer.)

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <grpcpp/grpcpp.h>
#include <gtest/gtest.h>

#include "v1/hub/main/hub_service.grpc.pb.h"
#include "v1/ping/ping-endpoints.grpc.pb.h"

namespace {

namespace hub = systems::orvo::hx27::grpc::v1::hub::main;

// Stands in for the hub service: it keeps a copy of each command it receives and answers each one
// as performed, so a test can check both directions of the call.
class RecordingHub final : public HubService::Service
{
public:
    grpc::Status sendHubCommand(grpc::ServerContext*, const hub::HubCommand* request,
                                hub::HubCommand::Result* response) override
    {
        {
            const std::lock_guard lock(mutex_);
            // The request belongs to the call, so a copy is kept that outlives it. Handlers may
            // run on several server threads at once, hence the lock around the vector.
            commands_.push_back(*request);
        }
        // Setting the answer also selects that case of the result's oneof, which the test reads
        // back as kAnswer.
        response->set_answer(hub::HubCommand::DELIVERED_COMMAND_PERFORMED);
        return grpc::Status::OK;
    }

    // The handler runs on a server thread: the test reads what it recorded under the same lock.
    std::vector<hub::HubCommand> commands() const
    {
        const std::lock_guard lock(mutex_);
        return commands_;
    }

private:
    // Mutable so that the const accessor can lock it.
    mutable std::mutex mutex_;
    std::vector<hub::HubCommand> commands_;
};

class EchoingKeepAlive final : public PingPongService::Service
{
public:
    grpc::Status pingPongStream(grpc::ServerContext*, grpc::ServerReaderWriter<Pong, Ping>* stream) override
    {
        Ping ping;
        // Read returns false once the client has half-closed the stream or the call has broken
        // off. Only then does the handler return its status.
        while (stream->Read(&ping)) {
            Pong pong;
            *pong.mutable_ping_timestamp() = ping.timestamp();
            // One second after the ping, so 1700000000 is answered with 1700000001 and the two
            // timestamps of a pong cannot be confused.
            pong.mutable_server_timestamp()->set_seconds(ping.timestamp().seconds() + 1);
            stream->Write(pong);
        }
        return grpc::Status::OK;
    }
};

class PackagelessServices : public testing::Test
{
protected:
    void SetUp() override
    {
        int port = 0;
        grpc::ServerBuilder builder;
        // Port 0 lets the system pick a free port, so parallel runs do not collide. The number is
        // filled in by BuildAndStart, and it stays 0 if the bind fails.
        builder.AddListeningPort("127.0.0.1:0", grpc::InsecureServerCredentials(), &port);
        builder.RegisterService(&hub_);
        builder.RegisterService(&keepAlive_);
        server_ = builder.BuildAndStart();
        ASSERT_NE(server_, nullptr);
        ASSERT_GT(port, 0);
        channel_ = grpc::CreateChannel("127.0.0.1:" + std::to_string(port), grpc::InsecureChannelCredentials());
    }

    void TearDown() override
    {
        // Without a deadline this waits for calls in progress, so no handler still uses the
        // services when the fixture is destroyed.
        server_->Shutdown();
    }

    static void withDeadline(grpc::ClientContext& context)
    {
        // The deadline is one absolute point in time for the whole call, a stream with all its
        // messages included. A call that hangs then fails instead of blocking the run.
        context.set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(10));
    }

    // The builder takes plain pointers to the services. They are declared before server_ so that
    // they are destroyed after it.
    RecordingHub hub_;
    EchoingKeepAlive keepAlive_;
    std::unique_ptr<grpc::Server> server_;
    std::shared_ptr<grpc::Channel> channel_;
};

TEST_F(PackagelessServices, ValveCommandReachesTheHubServiceOnItsBarePath)
{
    hub::HubCommand command;
    command.set_hub_id("h");
    command.mutable_device_command()->set_device_id("d");
    command.mutable_device_command()->set_type(hub::DeviceCommand::SWITCH_OFF);
    command.mutable_device_command()->set_device_type(hub::VALVORA);
    hub::HubCommand::Result result;
    grpc::ClientContext context;
    withDeadline(context);
    const grpc::Status status = HubService::NewStub(channel_)->sendHubCommand(&context, command, &result);

    ASSERT_TRUE(status.ok()) << status.error_message();
    const std::vector<hub::HubCommand> commands = hub_.commands();
    ASSERT_EQ(commands.size(), 1U);
    EXPECT_EQ(commands[0].SerializeAsString(), command.SerializeAsString());
    EXPECT_EQ(result.statuses_case(), hub::HubCommand::Result::kAnswer);
    EXPECT_EQ(result.answer(), hub::HubCommand::DELIVERED_COMMAND_PERFORMED);
}

TEST_F(PackagelessServices, KeepAliveAnswersEachPingOnOneStream)
{
    grpc::ClientContext context;
    withDeadline(context);
    const auto stream = PingPongService::NewStub(channel_)->pingPongStream(&context);
    for (const std::int64_t seconds : {1700000000, 1700000005}) {
        Ping ping;
        ping.mutable_timestamp()->set_seconds(seconds);
        ASSERT_TRUE(stream->Write(ping));
        Pong pong;
        ASSERT_TRUE(stream->Read(&pong));
        EXPECT_TRUE(pong.has_ping_timestamp());
        EXPECT_EQ(pong.ping_timestamp().seconds(), seconds);
    }
    // Half-closes the stream, which ends the handler's Read loop. Without it Finish would wait for
    // a status until the deadline.
    ASSERT_TRUE(stream->WritesDone());
    const grpc::Status status = stream->Finish();
    ASSERT_TRUE(status.ok()) << status.error_message();
}

} // namespace
