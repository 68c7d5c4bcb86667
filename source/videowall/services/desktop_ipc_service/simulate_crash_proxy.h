#pragma once

#include "videowall/services/desktop_ipc_service/service_proxy.h"

#include <QPointer>

namespace desktop::videowall {

// Crashes or freezes the video wall on request, so that the desktop application's handling of
// either can be tried out.
class SimulateCrashProxy : public ServiceProxy {
  Q_OBJECT

public:
  explicit SimulateCrashProxy(QObject* parent);

  int requestCase() const override;
  boost::asio::awaitable<void> onRequest(orvo::desktop::videowall::v1::ipc::VideowallRequest& request,
                                         std::shared_ptr<VideowallRequestStream> stream) override;

  
};

}  // namespace desktop::videowall
