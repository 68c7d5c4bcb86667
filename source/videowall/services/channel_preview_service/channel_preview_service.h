#pragma once

#include "videowall/services/channel_preview_service/channel_preview_subscription.h"
#include "videowall/services/service.h"

#include <QString>

#include <memory>
#include <optional>

namespace desktop::videowall {

// Keeps one preview picture per channel, stored across runs and refreshed while somebody holds the
// channel's subscription.
class ChannelPreviewService : public Service {
  Q_OBJECT

public:
  using Preview = ChannelPreviewSubscription::Preview;

  using Service::Service;

  // Null when an id is empty; otherwise the channel's one live subscription.
  virtual std::shared_ptr<ChannelPreviewSubscription> subscribe(QString spaceId, QString videoEdgeId,
                                                                QString channelId) = 0;
  // The stored preview of the channel, without subscribing.
  virtual std::optional<Preview> getPreview(QString spaceId, QString videoEdgeId, QString channelId) = 0;
  // A preview taken elsewhere (from live video); main thread only.
  virtual void updatePreview(const QString& spaceId, const QString& videoEdgeId, const QString& channelId,
                             Preview preview) = 0;
};

}  // namespace desktop::videowall
