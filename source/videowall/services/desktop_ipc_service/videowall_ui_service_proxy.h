#pragma once

#include "videowall/services/desktop_ipc_service/service_proxy.h"
#include "videowall/services/videowall_ui_service/videowall_ui_service.h"

#include <QPointer>

namespace desktop::videowall {

// Takes the desktop application's user-interface settings, so that no other proxy does; the video wall
// takes its locale and measurement system from the user-settings command instead.
class VideowallUiServiceProxy : public ServiceProxy {
  Q_OBJECT

public:
  VideowallUiServiceProxy(VideowallUiService* service, QObject* parent);

  int requestCase() const override;
  boost::asio::awaitable<void> onRequest(orvo::desktop::videowall::v1::ipc::VideowallRequest& request,
                                         std::shared_ptr<VideowallRequestStream> stream) override;

private:
  QPointer<VideowallUiService> m_service;
};

}  // namespace desktop::videowall
