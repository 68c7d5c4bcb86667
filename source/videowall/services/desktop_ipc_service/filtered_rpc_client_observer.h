#pragma once

#include <rpc_client/logging_rpc_client_observer.h>

namespace desktop::videowall {

// The desktop link's traffic log: everything the logging observer logs, except the answers that
// carry channel previews or live frames, which are too frequent and too large to log.
class FilteredRpcClientObserver : public orvo::desktop::rpc::LoggingRpcClientObserver {
public:
    using LoggingRpcClientObserver::LoggingRpcClientObserver;

    void onMessageSent(const google::protobuf::Message& message) override;
};

} // namespace desktop::videowall
