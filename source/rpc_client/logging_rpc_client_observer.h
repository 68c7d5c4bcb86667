#pragma once

#include "rpc_client/rpc_client_observer.h"

#include <memory>
#include <string>

namespace spdlog {
class logger;
}

namespace orvo::desktop::rpc {

// Logs every message (through the redacting printer) and every final status of the calls of one
// service, under the service's name.
class LoggingRpcClientObserver : public RpcClientObserver {
public:
    // Logs to "rpc_client".
    explicit LoggingRpcClientObserver(std::string name);
    LoggingRpcClientObserver(std::string name, std::shared_ptr<spdlog::logger> logger);

    void onMessageSent(const google::protobuf::Message& message) override;
    void onMessageReceived(const google::protobuf::Message& message) override;
    void onFinished(const grpc::Status& status) override;

private:
    std::string m_name;
    std::shared_ptr<spdlog::logger> m_logger;
};

} // namespace orvo::desktop::rpc
