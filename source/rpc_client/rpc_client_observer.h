#pragma once

namespace google::protobuf {
class Message;
}

namespace grpc {
class Status;
}

namespace orvo::desktop::rpc {

// Sees every message an RPC sends or receives and every final status it reports; called on the
// thread of the coroutine that runs the call.
class RpcClientObserver {
public:
    virtual ~RpcClientObserver() = default;

    virtual void onMessageSent(const google::protobuf::Message& message) = 0;
    virtual void onMessageReceived(const google::protobuf::Message& message) = 0;
    virtual void onFinished(const grpc::Status& status) = 0;
};

} // namespace orvo::desktop::rpc
