#include "videowall/services/desktop_ipc_service/videowall_ui_service_proxy.h"

#include <cstdlib>

namespace desktop::videowall {

namespace {
using orvo::desktop::videowall::v1::ipc::VideowallRequest;
using orvo::desktop::videowall::v1::ipc::VideowallState;
}  // namespace

VideowallUiServiceProxy::VideowallUiServiceProxy(VideowallUiService* service, QObject* parent)
    : ServiceProxy(parent), m_service(service) {}

int VideowallUiServiceProxy::requestCase() const { return VideowallRequest::kUiServiceCommand; }

boost::asio::awaitable<void> VideowallUiServiceProxy::onRequest(VideowallRequest& request,
                                                                std::shared_ptr<VideowallRequestStream> stream) {
  if (!request.has_ui_service_command() || !stream) {
    std::abort();
  }
  // Acknowledged, so that the desktop application sees a completed call rather than a cancelled one.
  co_await stream->write(emptyAnswer());
  co_await stream->finish();
}

}  // namespace desktop::videowall
