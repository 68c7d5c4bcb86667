/*
 * Handles one cloud command per call: the settings are copied from the request into a
 * CloudService::Configuration and handed to the service, an empty answer is written, and the call
 * is finished.
 */
#include "videowall/services/desktop_ipc_service/cloud_service_proxy.h"

#include <cstdlib>

namespace desktop::videowall {

namespace {
using orvo::desktop::videowall::v1::ipc::VideowallRequest;
using orvo::desktop::videowall::v1::ipc::VideowallState;
}  // namespace

CloudServiceProxy::CloudServiceProxy(CloudService* service, QObject* parent)
    : ServiceProxy(parent), m_service(service) {}

int CloudServiceProxy::requestCase() const { return VideowallRequest::kCloudServiceCommand; }

boost::asio::awaitable<void> CloudServiceProxy::onRequest(VideowallRequest& request,
                                                          std::shared_ptr<VideowallRequestStream> stream) {
  // The caller must pass a request that carries a cloud command, and a stream; without either the
  // whole program ends here.
  if (!request.has_cloud_service_command() || !stream) {
    std::abort();
  }
  const auto& command = request.cloud_service_command();
  // With another command or the service gone, nothing is applied and the call finishes without an
  // answer message.
  if (command.has_set_configuration() && m_service) {
    const auto& settings = command.set_configuration();
    CloudService::Configuration configuration;
    configuration.metadata.insert(settings.metadata().begin(), settings.metadata().end());
    configuration.cloudHostname = settings.cloud_hostname();
    configuration.useSsl = settings.use_ssl();
    configuration.sessionContext = settings.session_context();
    m_service->setConfiguration(configuration);
    co_await stream->write(emptyAnswer());
  }
  co_await stream->finish();
}

}  // namespace desktop::videowall
