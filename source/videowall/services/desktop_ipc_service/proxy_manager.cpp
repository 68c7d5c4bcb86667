#include "videowall/services/desktop_ipc_service/proxy_manager.h"

#include <google/protobuf/unknown_field_set.h>

#include <QLoggingCategory>

namespace desktop::videowall {

using orvo::desktop::videowall::v1::ipc::VideowallRequest;
using orvo::desktop::videowall::v1::ipc::VideowallState;

namespace {

Q_LOGGING_CATEGORY(lcProxyManager, "desktop_ipc_service")

// The number of the command's alternative; for one this program does not know, the number of the
// field it came in.
int commandType(const VideowallRequest& request) {
  if (request.request_case() != VideowallRequest::REQUEST_NOT_SET) {
    return static_cast<int>(request.request_case());
  }
  const google::protobuf::UnknownFieldSet& unknown = request.GetReflection()->GetUnknownFields(request);
  return unknown.field_count() > 0 ? unknown.field(0).number() : 0;
}

}  // namespace

void ProxyManager::addProxy(ServiceProxy* proxy) {
  if (!proxy) {
    return;
  }
  proxy->setParent(this);
  m_proxies.append(proxy);
  connect(proxy, &ServiceProxy::stateChanged, this, &ProxyManager::stateChanged);
}

boost::asio::awaitable<void> ProxyManager::onRequest(VideowallRequest& request,
                                                     std::shared_ptr<VideowallRequestStream> stream) const {
  if (!stream) {
    co_return;
  }
  const int requestCase = static_cast<int>(request.request_case());
  for (const QPointer<ServiceProxy>& proxy : m_proxies) {
    if (proxy && proxy->requestCase() == requestCase) {
      co_await proxy->onRequest(request, std::move(stream));
      co_return;
    }
  }
  // The command may carry anything: its type is logged, never its content.
  qCWarning(lcProxyManager) << "Desktop command of type" << commandType(request) << "has no handler: cancelled";
}

VideowallState ProxyManager::getState() const {
  VideowallState state;
  for (const QPointer<ServiceProxy>& proxy : m_proxies) {
    if (proxy) {
      proxy->fillState(state);
    }
  }
  return state;
}

}  // namespace desktop::videowall
