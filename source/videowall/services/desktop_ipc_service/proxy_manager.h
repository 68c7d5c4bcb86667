#pragma once

#include "videowall/services/desktop_ipc_service/service_proxy.h"

#include <QList>
#include <QObject>
#include <QPointer>

namespace desktop::videowall {

// Hands each command to the first registered proxy of its case and gathers the state the proxies
// report. Owns the proxies.
class ProxyManager : public QObject {
  Q_OBJECT

public:
  using QObject::QObject;

  void addProxy(ServiceProxy* proxy);
  // A command no proxy takes is logged by its type and dropped with its call, which is then cancelled.
  boost::asio::awaitable<void> onRequest(orvo::desktop::videowall::v1::ipc::VideowallRequest& request,
                                         std::shared_ptr<VideowallRequestStream> stream) const;
  orvo::desktop::videowall::v1::ipc::VideowallState getState() const;

Q_SIGNALS:
  void stateChanged();

private:
  QList<QPointer<ServiceProxy>> m_proxies;
};

}  // namespace desktop::videowall
