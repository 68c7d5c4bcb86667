/*
 * Runs an in-process gRPC server on loopback, with handlers that echo the request text, fail on
 * request or hold a call open until it is cancelled. The handlers run on gRPC's threads and keep
 * atomic counters, which a test reads from its own thread through the outer class.
 */
#include "relay_server.h"

#include "rpc_client_test/relay.grpc.pb.h"

#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>
#include <grpcpp/security/server_credentials.h>
#include <grpcpp/server_builder.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace rpc_client_test {

class RelayServer::Service final : public Relay::Service {
public:
    grpc::Status Unary(grpc::ServerContext*, const RelayRequest* request, RelayResponse* response) override
    {
        if (request->text() == "fail") {
            return {grpc::StatusCode::UNAVAILABLE, "unavailable on purpose", "details on purpose"};
        }
        response->set_text(request->text());
        return grpc::Status::OK;
    }

    grpc::Status Hang(grpc::ServerContext* context, const RelayRequest*, RelayResponse*) override
    {
        return waitForCancellation(*context);
    }

    grpc::Status ServerStream(grpc::ServerContext* context, const RelayRequest* request,
                              grpc::ServerWriter<RelayResponse>* writer) override
    {
        // A count of 0 sends nothing; "hang" with a count of 1 sends index 0 and then holds the
        // stream open, so a second read stays pending.
        for (int index = 0; index < request->count(); ++index) {
            RelayResponse response;
            response.set_text(request->text());
            response.set_index(index);
            writer->Write(response);
        }
        if (request->text() == "hang") {
            return waitForCancellation(*context);
        }
        return grpc::Status::OK;
    }

    grpc::Status Bidi(grpc::ServerContext* context,
                      grpc::ServerReaderWriter<RelayResponse, RelayRequest>* stream) override
    {
        RelayRequest request;
        int index = 0;
        while (stream->Read(&request)) {
            RelayResponse response;
            response.set_text(request.text());
            response.set_index(index++);
            stream->Write(response);
        }
        // Read() returns false both when the client has finished writing and when the call is
        // cancelled; IsCancelled() tells the two apart.
        if (context->IsCancelled()) {
            ++cancelled;
            return grpc::Status::CANCELLED;
        }
        return grpc::Status::OK;
    }

    std::atomic<int> waiting{0};
    std::atomic<int> cancelled{0};
    std::atomic<bool> stopping{false};

private:
    grpc::Status waitForCancellation(grpc::ServerContext& context)
    {
        ++waiting;
        while (!context.IsCancelled() && !stopping) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        --waiting;
        // A handler released by the stopping flag alone is not counted here.
        if (context.IsCancelled()) {
            ++cancelled;
        }
        return grpc::Status::CANCELLED;
    }
};

RelayServer::RelayServer() : m_service(std::make_unique<Service>())
{
    grpc::ServerBuilder builder;
    // Port 0 lets the system choose a free port, which BuildAndStart() stores in m_port.
    builder.AddListeningPort("127.0.0.1:0", grpc::InsecureServerCredentials(), &m_port);
    builder.RegisterService(m_service.get());
    m_server = builder.BuildAndStart();
    if (!m_server || m_port == 0) {
        throw std::runtime_error("test server did not start");
    }
}

RelayServer::~RelayServer() { stop(); }

void RelayServer::stop()
{
    if (!m_server) {
        return;
    }
    // The flag goes up first because the shutdown waits for running handlers to return; the
    // deadline of now cancels their calls without a grace period.
    m_service->stopping = true;
    m_server->Shutdown(std::chrono::system_clock::now());
    m_server->Wait();
    // The empty pointer turns a later stop(), such as the destructor's, into a no-op.
    m_server.reset();
}

std::string RelayServer::address() const { return "127.0.0.1:" + std::to_string(m_port); }

std::shared_ptr<grpc::Channel> RelayServer::makeChannel() const
{
    return grpc::CreateChannel(address(), grpc::InsecureChannelCredentials());
}

int RelayServer::waitingCalls() const { return m_service->waiting.load(); }

int RelayServer::cancelledCalls() const { return m_service->cancelled.load(); }

} // namespace rpc_client_test
