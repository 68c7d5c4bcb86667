#pragma once

#include <grpcpp/channel.h>
#include <grpcpp/server.h>

#include <memory>
#include <string>

namespace agrpc_test {

// The test service on loopback, served synchronously by gRPC's own threads, counting the calls it
// saw cancelled.
class EchoServer {
public:
    EchoServer();
    EchoServer(const EchoServer&) = delete;
    EchoServer& operator=(const EchoServer&) = delete;
    ~EchoServer();

    std::string address() const;
    std::shared_ptr<grpc::Channel> makeChannel() const;

    // Calls of Hang now waiting for their cancellation.
    int hangingCalls() const;
    // Hang and Bidi calls that ended because the client cancelled them.
    int cancelledCalls() const;

private:
    class Service;

    std::unique_ptr<Service> service_;
    std::unique_ptr<grpc::Server> server_;
    int port_ = 0;
};

} // namespace agrpc_test
