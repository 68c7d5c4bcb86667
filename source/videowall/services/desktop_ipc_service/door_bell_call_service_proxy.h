/*
 * Declares the link's handler for doorbell commands; unlike the direct export proxy it connects no
 * signal and adds nothing to the reported state.
 */
#pragma once

#include "videowall/services/desktop_ipc_service/service_proxy.h"
#include "videowall/services/doorbell_call_service/doorbell_call_service.h"

#include <QPointer>

namespace desktop::videowall {

// Announces the doorbell calls that the desktop application receives.
class DoorBellCallServiceProxy : public ServiceProxy {
  Q_OBJECT

public:
  DoorBellCallServiceProxy(DoorbellCallService* service, QObject* parent);

  int requestCase() const override;
  boost::asio::awaitable<void> onRequest(orvo::desktop::videowall::v1::ipc::VideowallRequest& request,
                                         std::shared_ptr<VideowallRequestStream> stream) override;

private:
  // Not owned; null once the service is destroyed, and then calls are acknowledged without being
  // announced.
  QPointer<DoorbellCallService> m_service;
};

}  // namespace desktop::videowall
