/*
 * Answers the test calls on gRPC's own threads and lets the text and count of a request choose the
 * outcome. Hang leaves only when its call is cancelled, Bidi also when the client stops writing,
 * and both count cancelled calls in an atomic that the test's thread reads meanwhile. The service
 * is built before the server that points to it and is destroyed after it.
 */
#include "echo_server.h"

#include "agrpc_test/echo.grpc.pb.h"

#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>
#include <grpcpp/security/server_credentials.h>
#include <grpcpp/server_builder.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace agrpc_test {

class EchoServer::Service final : public Echo::Service {
public:
    grpc::Status Unary(grpc::ServerContext*, const EchoRequest* request, EchoResponse* response) override
    {
        if (request->text() == "fail") {
            return {grpc::StatusCode::UNAVAILABLE, "unavailable on purpose", "details on purpose"};
        }
        response->set_text(request->text());
        return grpc::Status::OK;
    }

    grpc::Status Hang(grpc::ServerContext* context, const EchoRequest*, EchoResponse*) override
    {
        ++hanging;
        while (!context->IsCancelled()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // The running count falls before the cancelled one rises, so a test that sees the
        // cancellation counted no longer finds the call among the hanging.
        --hanging;
        ++cancelled;
        return grpc::Status::CANCELLED;
    }

    grpc::Status ServerStream(grpc::ServerContext*, const EchoRequest* request,
                              grpc::ServerWriter<EchoResponse>* writer) override
    {
        for (int index = 0; index < request->count(); ++index) {
            EchoResponse response;
            response.set_text(request->text());
            response.set_index(index);
            writer->Write(response);
        }
        return grpc::Status::OK;
    }

    grpc::Status Bidi(grpc::ServerContext* context,
                      grpc::ServerReaderWriter<EchoResponse, EchoRequest>* stream) override
    {
        EchoRequest request;
        int index = 0;
        // Read gives false both when the client half-closes and when the call is cancelled;
        // IsCancelled below tells the two apart.
        while (stream->Read(&request)) {
            EchoResponse response;
            response.set_text(request.text());
            response.set_index(index++);
            stream->Write(response);
        }
        if (context->IsCancelled()) {
            ++cancelled;
            return grpc::Status::CANCELLED;
        }
        return grpc::Status::OK;
    }

    std::atomic<int> hanging{0};
    std::atomic<int> cancelled{0};
};

EchoServer::EchoServer() : service_(std::make_unique<Service>())
{
    grpc::ServerBuilder builder;
    // Port 0 lets the system pick a free port, which BuildAndStart stores in port_.
    builder.AddListeningPort("127.0.0.1:0", grpc::InsecureServerCredentials(), &port_);
    builder.RegisterService(service_.get());
    server_ = builder.BuildAndStart();
    if (!server_ || port_ == 0) {
        throw std::runtime_error("test server did not start");
    }
}

// With the deadline already reached, calls still running are cancelled at once, which lets a Hang
// handler out of its loop.
EchoServer::~EchoServer() { server_->Shutdown(std::chrono::system_clock::now()); }

std::string EchoServer::address() const { return "127.0.0.1:" + std::to_string(port_); }

std::shared_ptr<grpc::Channel> EchoServer::makeChannel() const
{
    return grpc::CreateChannel(address(), grpc::InsecureChannelCredentials());
}

int EchoServer::hangingCalls() const { return service_->hanging.load(); }

int EchoServer::cancelledCalls() const { return service_->cancelled.load(); }

} // namespace agrpc_test
