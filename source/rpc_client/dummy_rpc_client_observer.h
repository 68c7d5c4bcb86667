#pragma once

#include "rpc_client/rpc_client_observer.h"

namespace desktop::videowall {

// Sees the calls and reports nothing: for traffic too frequent to log, such as keep-alive pings.
class DummyRpcClientObserver : public orvo::desktop::rpc::RpcClientObserver {
public:
    void onMessageSent(const google::protobuf::Message& message) override;
    void onMessageReceived(const google::protobuf::Message& message) override;
    void onFinished(const grpc::Status& status) override;
};

} // namespace desktop::videowall
