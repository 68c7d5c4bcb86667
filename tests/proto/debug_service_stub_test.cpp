// The generated C++ service base and client stub of the debug service work over a real loopback
// channel.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include <grpcpp/grpcpp.h>
#include <gtest/gtest.h>

#include "orvo/desktop/videowall/v1/debug/service.grpc.pb.h"

namespace {

namespace debug = orvo::desktop::videowall::v1::debug;

// Answers every request with the offline error and records two request fields, which shows that
// the request arrived and that a nested error case comes back.
class OfflineEdgeDebugService final : public debug::DebugService::Service
{
public:
    grpc::Status DumpTimeline(grpc::ServerContext*, const debug::DumpTimelineRequest* request,
                              debug::DumpTimelineResponse* response) override
    {
        const std::lock_guard lock(mutex);
        lastVideoEdgeId = request->video_edge_id();
        lastStartSeconds = request->start_time().seconds();
        // Both calls create an empty message, and that alone selects the case: error in the
        // response, then video_edge_is_offline inside the error.
        response->mutable_error()->mutable_video_edge_is_offline();
        return grpc::Status::OK;
    }

    // The handler runs on a server thread: the test reads what it recorded under the same lock.
    std::mutex mutex;
    std::string lastVideoEdgeId;
    // Starts at -1 so that a handler that never ran differs from one that received a start time of
    // zero.
    std::int64_t lastStartSeconds = -1;
};

TEST(DebugServiceStub, UnaryCallReachesTheServiceAndCarriesTheErrorCase)
{
    // Declared before the server, which holds only a pointer to it, and so destroyed after it.
    OfflineEdgeDebugService service;
    int port = 0;
    grpc::ServerBuilder builder;
    builder.AddListeningPort("127.0.0.1:0", grpc::InsecureServerCredentials(), &port);
    builder.RegisterService(&service);
    const std::unique_ptr<grpc::Server> server = builder.BuildAndStart();
    ASSERT_NE(server, nullptr);
    ASSERT_GT(port, 0);

    const auto stub = debug::DebugService::NewStub(
        grpc::CreateChannel("127.0.0.1:" + std::to_string(port), grpc::InsecureChannelCredentials()));
    debug::DumpTimelineRequest request;
    request.set_video_edge_id("edge-1");
    request.mutable_start_time()->set_seconds(1700000000);
    request.mutable_start_time()->set_nanos(999);
    debug::DumpTimelineResponse response;
    grpc::ClientContext context;
    context.set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(10));
    const grpc::Status status = stub->DumpTimeline(&context, request, &response);

    ASSERT_TRUE(status.ok()) << status.error_message();
    // Held to the end of the test, also during Shutdown. The one call has already returned, so no
    // handler is waiting for this mutex.
    const std::lock_guard lock(service.mutex);
    EXPECT_EQ(service.lastVideoEdgeId, "edge-1");
    EXPECT_EQ(service.lastStartSeconds, 1700000000);
    EXPECT_EQ(response.result_case(), debug::DumpTimelineResponse::kError);
    EXPECT_EQ(response.error().type_case(), debug::Error::kVideoEdgeIsOffline);
    server->Shutdown();
}

} // namespace
