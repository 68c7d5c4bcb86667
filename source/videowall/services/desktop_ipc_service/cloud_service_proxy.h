/*
 * Declares the handler that ties cloud commands, picked out by requestCase(), to the CloudService
 * that takes their settings.
 */
#pragma once

#include "videowall/services/desktop_ipc_service/service_proxy.h"
#include "videowall/services/cloud_service/cloud_service.h"

#include <QPointer>

namespace desktop::videowall {

// Applies the cloud configuration that the desktop application sends.
class CloudServiceProxy : public ServiceProxy {
  Q_OBJECT

public:
  CloudServiceProxy(CloudService* service, QObject* parent);

  int requestCase() const override;
  boost::asio::awaitable<void> onRequest(orvo::desktop::videowall::v1::ipc::VideowallRequest& request,
                                         std::shared_ptr<VideowallRequestStream> stream) override;

private:
  // Not owned; it reads as null once the service is deleted, so onRequest tests it before use.
  QPointer<CloudService> m_service;
};

}  // namespace desktop::videowall
