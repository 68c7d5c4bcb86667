#pragma once

#include "videowall/services/desktop_ipc_service/log_rate_limiter.h"

#include <rpc_client/logging_rpc_client_observer.h>

#include <mutex>

namespace desktop::videowall {

// The desktop link's traffic log: everything the logging observer logs, except the answers that
// carry channel previews or live frames, which are too frequent and too large to log, and all but one
// UNAVAILABLE end a second: while the desktop application is away every call of the link fails.
class FilteredRpcClientObserver : public orvo::desktop::rpc::LoggingRpcClientObserver {
public:
    using LoggingRpcClientObserver::LoggingRpcClientObserver;

    void onMessageSent(const google::protobuf::Message& message) override;
    void onFinished(const grpc::Status& status) override;

private:
    std::mutex m_mutex;
    LogRateLimiter m_unavailable{std::chrono::seconds(1)};
};

} // namespace desktop::videowall
