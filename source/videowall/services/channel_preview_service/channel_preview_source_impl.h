#pragma once

#include "videowall/services/channel_preview_service/channel_preview_database.h"
#include "videowall/services/channel_preview_service/channel_preview_source.h"
#include "videowall/services/channel_preview_service/subscription_key.h"

#include <QPointer>
#include <QString>

#include <chrono>
#include <memory>

class IPlayerSourcesRepository;

namespace desktop::videowall {

class DriftwingService;

// A stored preview young enough from any source of the channel that is a picture, else one thumbnail asked
// of the best reachable video edge (an online recorder first, else the channel's own edge).
class ChannelPreviewSourceImpl : public ChannelPreviewSource {
public:
  using Preview = ChannelPreviewSubscription::Preview;

  // The video edge to ask and the channel to ask it for.
  struct PreviewRequestData {
    QString videoEdgeId;
    QString channelId;
  };

  ChannelPreviewSourceImpl(SubscriptionKey key, std::chrono::seconds maxAge, DriftwingService* streamingService,
                           std::shared_ptr<IPlayerSourcesRepository> repository,
                           std::shared_ptr<ChannelPreviewDatabase> database);

  boost::asio::awaitable<std::optional<Preview>> fetchPreview() override;

  std::optional<Preview> findPreviewInDatabase() const;
  // Completes only once a source is reachable.
  boost::asio::awaitable<PreviewRequestData> findBestSource() const;
  // Writes `output` when a thumbnail that is a JPEG picture arrives, with that picture.
  boost::asio::awaitable<void> downloadThumbnail(std::optional<Preview>& output,
                                                 const PreviewRequestData& requestData) const;

private:
  SubscriptionKey m_key;
  std::chrono::seconds m_maxAge;
  QPointer<DriftwingService> m_streamingService;
  std::shared_ptr<IPlayerSourcesRepository> m_repository;
  std::shared_ptr<ChannelPreviewDatabase> m_database;
};

}  // namespace desktop::videowall
