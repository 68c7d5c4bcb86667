#pragma once

#include "videowall/services/desktop_ipc_service/service_proxy.h"
#include "videowall/services/live_stream_service/live_stream_service.h"

#include <QPointer>

namespace desktop::videowall {

// Serves the desktop application's live streams: a Subscribe turns its call into a stream of
// answers (frames through shared memory, figures, motion, the sleeping state) until the desktop
// application sends anything else on that call or ends it; a WakeUp wakes a sleeping channel.
class LiveStreamServiceProxy : public ServiceProxy {
  Q_OBJECT

public:
  LiveStreamServiceProxy(LiveStreamService* service, QObject* parent);

  int requestCase() const override;
  boost::asio::awaitable<void> onRequest(orvo::desktop::videowall::v1::ipc::VideowallRequest& request,
                                         std::shared_ptr<VideowallRequestStream> stream) override;

  // Serves one subscription until a write fails or the coroutine is cancelled.
  boost::asio::awaitable<void> run(const orvo::desktop::videowall::v1::ipc::Subscribe& subscribe,
                                   std::shared_ptr<VideowallRequestStream> stream) const;

private:
  std::shared_ptr<LiveStreamSubscription> subscribeFor(const orvo::desktop::videowall::v1::ipc::Subscribe& subscribe) const;
  static boost::asio::awaitable<void> serve(std::shared_ptr<LiveStreamSubscription> subscription,
                                            std::shared_ptr<VideowallRequestStream> stream);

  QPointer<LiveStreamService> m_service;
};

}  // namespace desktop::videowall
