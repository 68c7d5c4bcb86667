/*
 * Declares the link's handler for direct export commands, which is also a source of state:
 * requests come in through onRequest, while changes in the service go out through the inherited
 * stateChanged signal and are read back in fillState.
 */
#pragma once

#include "videowall/services/desktop_ipc_service/service_proxy.h"
#include "videowall/services/direct_export_archive_ui_service/direct_export_archive_ui_service.h"

#include <QPointer>

namespace desktop::videowall {

// Cancels direct exports on the desktop application's command and reports whether any are running.
class DirectExportServiceProxy : public ServiceProxy {
  Q_OBJECT

public:
  DirectExportServiceProxy(DirectExportArchiveUIService* service, QObject* parent);

  int requestCase() const override;
  boost::asio::awaitable<void> onRequest(orvo::desktop::videowall::v1::ipc::VideowallRequest& request,
                                         std::shared_ptr<VideowallRequestStream> stream) override;
  void fillState(orvo::desktop::videowall::v1::ipc::VideowallState& state) override;
private:
  // Not owned; becomes null when the service is destroyed, so test it before each use.
  QPointer<DirectExportArchiveUIService> m_service;
};

}  // namespace desktop::videowall
