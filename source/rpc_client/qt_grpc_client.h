#pragma once

#include "rpc_client/grpc_client.h"

#include <QObject>

#include <memory>
#include <string>

namespace grpc {
class Channel;
}

namespace agrpc {
class GrpcContext;
}

namespace desktop::videowall {

// A gRPC connection owned by a QObject on a Qt thread: connectedChanged is emitted on that thread,
// and watch steps left over from a destroyed client are dropped.
class QtGrpcClient : public QObject {
    Q_OBJECT

public:
    // Logs to the spdlog logger of that name, registering a clone of the default logger under it
    // when there is none.
    explicit QtGrpcClient(const std::string& loggerName, QObject* parent = nullptr);
    ~QtGrpcClient() override;

    void setChannel(std::shared_ptr<grpc::Channel> channel);
    // Stops the connection's gRPC thread for good (GrpcClient::stop).
    void stop();
    std::shared_ptr<grpc::Channel> channel() const;
    agrpc::GrpcContext& context();
    bool isConnected() const;

Q_SIGNALS:
    void connectedChanged(bool connected);

private:
    std::unique_ptr<orvo::desktop::rpc::GrpcClient> m_client;
};

} // namespace desktop::videowall
