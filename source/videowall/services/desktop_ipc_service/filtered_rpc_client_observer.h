#pragma once

#include "log_rate_limiter/log_rate_limiter.h"

#include <rpc_client/logging_rpc_client_observer.h>

#include <grpcpp/support/status.h>

#include <map>
#include <mutex>

namespace desktop::videowall {

// The desktop link's traffic log: everything the logging observer logs, except the answers that
// carry channel previews or live frames, which are too frequent and too large to log, and all but one
// failed end of each status a second: while the desktop application is away, or its address is
// wrong, every call of the link fails over and over.
class FilteredRpcClientObserver : public orvo::desktop::rpc::LoggingRpcClientObserver {
public:
    using LoggingRpcClientObserver::LoggingRpcClientObserver;

    void onMessageSent(const google::protobuf::Message& message) override;
    void onFinished(const grpc::Status& status) override;

private:
    std::mutex m_mutex;
    std::map<grpc::StatusCode, orvo::desktop::utils::LogRateLimiter> m_failures;
};

} // namespace desktop::videowall
