#pragma once

#include "videowall/services/channel_preview_service/channel_preview_service.h"
#include "videowall/services/desktop_ipc_service/service_proxy.h"

#include <QPointer>

namespace desktop::videowall {

// Streams the preview images of one channel back on the call of the desktop application's subscribe
// command, until the desktop application sends anything more on that call or ends it.
class ChannelPreviewServiceProxy : public ServiceProxy {
  Q_OBJECT

public:
  ChannelPreviewServiceProxy(ChannelPreviewService* service, QObject* parent);

  int requestCase() const override;
  boost::asio::awaitable<void> onRequest(orvo::desktop::videowall::v1::ipc::VideowallRequest& request,
                                         std::shared_ptr<VideowallRequestStream> rpc) override;

private:
  static boost::asio::awaitable<void> writer(std::shared_ptr<ChannelPreviewSubscription> subscription,
                                             QString spaceId, QString videoEdgeId, QString channelId,
                                             std::shared_ptr<VideowallRequestStream> rpc);

  QPointer<ChannelPreviewService> m_service;
};

}  // namespace desktop::videowall
