/*
 * Drops selected messages and repeated failures before they reach the logging base class; whatever
 * passes is logged there unchanged.
 */
#include "videowall/services/desktop_ipc_service/filtered_rpc_client_observer.h"

#include "orvo/desktop/videowall/v1/ipc/service.pb.h"

namespace desktop::videowall {

void FilteredRpcClientObserver::onMessageSent(const google::protobuf::Message& message)
{
    using orvo::desktop::videowall::v1::ipc::VideowallResponse;
    if (const auto* response = dynamic_cast<const VideowallResponse*>(&message)) {
        if (response->response_case() == VideowallResponse::kChannelPreviewServiceResponse ||
            response->response_case() == VideowallResponse::kLiveStreamServiceResponse) {
            return;
        }
    }
    LoggingRpcClientObserver::onMessageSent(message);
}

void FilteredRpcClientObserver::onFinished(const grpc::Status& status)
{
    if (!status.ok()) {
        const std::lock_guard lock(m_mutex);
        // The first failure with a code creates its limiter, later ones find it again. Five
        // UNAVAILABLE ends and one CANCELLED within a second thus log two lines. The lock covers
        // the map and the limiter, and is released before the logging below.
        if (!m_failures.try_emplace(status.error_code(), std::chrono::seconds(1)).first->second.allow()) {
            return;
        }
    }
    LoggingRpcClientObserver::onFinished(status);
}

} // namespace desktop::videowall
