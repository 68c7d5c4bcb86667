#pragma once

#include "videowall/services/desktop_ipc_service/service_proxy.h"
#include "videowall/services/monitors_service/monitors_service.h"

#include <QPointer>

namespace desktop::videowall {

// Carries the desktop application's monitor commands and reports the screens and their highlighting.
class MonitorsServiceProxy : public ServiceProxy {
  Q_OBJECT

public:
  MonitorsServiceProxy(MonitorsService* service, QObject* parent);

  int requestCase() const override;
  boost::asio::awaitable<void> onRequest(orvo::desktop::videowall::v1::ipc::VideowallRequest& request,
                                         std::shared_ptr<VideowallRequestStream> stream) override;
  void fillState(orvo::desktop::videowall::v1::ipc::VideowallState& state) override;
private:
  QPointer<MonitorsService> m_service;
};

}  // namespace desktop::videowall
