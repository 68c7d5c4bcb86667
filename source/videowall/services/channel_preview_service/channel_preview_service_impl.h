#pragma once

#include "videowall/services/channel_preview_service/channel_preview_service.h"
#include "videowall/services/channel_preview_service/subscription_key.h"

#include <coro_utils/cancelable.h>

#include <boost/asio/awaitable.hpp>

#include <QHash>
#include <QPointer>

#include <chrono>
#include <memory>

class QQmlEngine;
class QTimer;

namespace SQLite {
class Database;
}

namespace desktop::videowall {

class ChannelPreviewDatabase;
class ChannelPreviewSubscriptionImpl;
class DriftwingService;
class Pictora;
class PlayerSourcesRepositoryFactory;

// One shared subscription per channel while anybody holds it, the preview table with its periodic
// clean-up, the QML image provider "channel_preview_service" and the tap on live video.
class ChannelPreviewServiceImpl : public ChannelPreviewService {
  Q_OBJECT

public:
  ChannelPreviewServiceImpl(std::shared_ptr<PlayerSourcesRepositoryFactory> repositoryFactory,
                            DriftwingService* streamingService, std::shared_ptr<SQLite::Database> database,
                            QQmlEngine* engine, QObject* parent);
  ~ChannelPreviewServiceImpl() override;

  void init(const boost::property_tree::ptree& configuration) override;
  void shutdown() override;

  std::shared_ptr<ChannelPreviewSubscription> subscribe(QString spaceId, QString videoEdgeId,
                                                        QString channelId) override;
  std::optional<Preview> getPreview(QString spaceId, QString videoEdgeId, QString channelId) override;
  void updatePreview(const QString& spaceId, const QString& videoEdgeId, const QString& channelId,
                     Preview preview) override;

private:
  void startSubscription(const SubscriptionKey& key, const std::weak_ptr<ChannelPreviewSubscriptionImpl>& weak);
  // Hands the stored preview, its picture decoded off the main thread, to the subscription, then starts it.
  boost::asio::awaitable<void> handOverStoredPreview(SubscriptionKey key,
                                                     std::weak_ptr<ChannelPreviewSubscriptionImpl> weak);

  QHash<SubscriptionKey, std::weak_ptr<ChannelPreviewSubscriptionImpl>> m_subscriptions;
  // The hand-over of each subscription still starting.
  QHash<SubscriptionKey, std::shared_ptr<CoroUtils::Cancelable>> m_starts;
  std::shared_ptr<PlayerSourcesRepositoryFactory> m_repositoryFactory;
  QPointer<DriftwingService> m_streamingService;
  std::shared_ptr<ChannelPreviewDatabase> m_database;
  QTimer* m_cleanupTimer;
  std::chrono::seconds m_updateInterval{0};
  QPointer<Pictora> m_imageProvider;
  QPointer<QQmlEngine> m_engine;
};

}  // namespace desktop::videowall
