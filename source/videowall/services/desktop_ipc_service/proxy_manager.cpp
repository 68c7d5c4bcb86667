#include "videowall/services/desktop_ipc_service/proxy_manager.h"

namespace desktop::videowall {

using orvo::desktop::videowall::v1::ipc::VideowallRequest;
using orvo::desktop::videowall::v1::ipc::VideowallState;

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
