#pragma once

#include <grpcpp/channel.h>
#include <grpcpp/server.h>

#include <memory>
#include <string>

namespace rpc_client_test {

// The test service on loopback, served by gRPC's own threads. It counts the calls that are waiting
// for their cancellation and those that ended because the client cancelled them.
class RelayServer {
public:
    RelayServer();
    RelayServer(const RelayServer&) = delete;
    RelayServer& operator=(const RelayServer&) = delete;
    ~RelayServer();

    std::string address() const;
    std::shared_ptr<grpc::Channel> makeChannel() const;

    // Ends every call and closes the port.
    void stop();

    int waitingCalls() const;
    int cancelledCalls() const;

private:
    class Service;

    std::unique_ptr<Service> m_service;
    std::unique_ptr<grpc::Server> m_server;
    int m_port = 0;
};

} // namespace rpc_client_test
