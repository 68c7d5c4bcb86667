/*
 * Shares one preview subscription per channel and links it to the preview table. A new
 * subscription is returned at once; on a later turn of the event loop a coroutine loads the stored
 * preview, decodes it, hands it over and starts the subscription. From then on each updated signal
 * writes the current preview back to the table. Previews from live video enter through
 * updatePreview(). init() must run before the first subscribe(), since it creates the table and
 * sets the refresh interval that new subscriptions copy.
 */
#include "videowall/services/channel_preview_service/channel_preview_service_impl.h"

#include "videowall/repositories/player_data_repository/i_player_sources_repository.h"
#include "videowall/repositories/player_data_repository/player_sources_repository_factory.h"
#include "videowall/services/channel_preview_service/channel_preview_database_impl.h"
#include "videowall/services/channel_preview_service/channel_preview_logging.h"
#include "videowall/services/channel_preview_service/channel_preview_source_impl.h"
#include "videowall/services/channel_preview_service/channel_preview_stream_interceptor.h"
#include "videowall/services/channel_preview_service/channel_preview_subscription_impl.h"
#include "videowall/services/channel_preview_service/pictora.h"
#include "videowall/services/channel_preview_service/picture_off_the_main_thread.h"
#include "videowall/services/driftwing_service/driftwing_service.h"

#include "videowall/configuration/configuration.h"

#include <coro_utils/spawn.h>
#include <qt_asio/execution_context.h>
#include <qt_asio/executor.h>

#include <boost/property_tree/ptree.hpp>

#include <QDateTime>
#include <QQmlEngine>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace desktop::videowall {

namespace {

constexpr auto kImageProviderId = "channel_preview_service";

}  // namespace

ChannelPreviewServiceImpl::ChannelPreviewServiceImpl(std::shared_ptr<PlayerSourcesRepositoryFactory> repositoryFactory,
                                                     DriftwingService* streamingService,
                                                     std::shared_ptr<SQLite::Database> database, QQmlEngine* engine,
                                                     QObject* parent)
    : ChannelPreviewService(parent),
      m_repositoryFactory(std::move(repositoryFactory)),
      m_streamingService(streamingService),
      m_database(std::make_shared<ChannelPreviewDatabaseImpl>(std::move(database))),
      m_cleanupTimer(new QTimer(this)),
      m_engine(engine) {}

ChannelPreviewServiceImpl::~ChannelPreviewServiceImpl() = default;

void ChannelPreviewServiceImpl::init(const boost::property_tree::ptree& configuration) {
  const auto removeInterval = configuration::requiredValue<std::uint64_t>(configuration, "channel_preview_service.remove_preview_interval");
  const auto deleteAfter = configuration::requiredValue<std::uint64_t>(configuration, "channel_preview_service.delete_old_previews_duration");
  const auto liveInterval = configuration::requiredValue<std::uint64_t>(configuration, "channel_preview_service.live_update_interval_seconds");
  const auto updateInterval = configuration::requiredValue<std::uint64_t>(configuration, "channel_preview_service.update_interval");

  // Also the greatest age at which a source accepts a stored preview instead of downloading. At
  // the initial zero no stored row would be young enough.
  m_updateInterval = std::chrono::seconds(static_cast<int64_t>(updateInterval));
  m_database->initPreviewsTable();

  // A Qt timer holds int milliseconds: a longer setting waits as long as a timer can.
  constexpr std::uint64_t kLongestInterval = std::numeric_limits<int>::max() / 1000;
  // Limited before it is multiplied, so the product fits an int: 3600 becomes 3600000 ms, while
  // 3000000 is cut to 2147483 and becomes 2147483000 ms.
  m_cleanupTimer->setInterval(static_cast<int>(std::min(removeInterval, kLongestInterval) * 1000));
  // A repeating timer with interval zero would fire on every pass of the event loop; with zero the
  // clean-up runs just once.
  m_cleanupTimer->setSingleShot(removeInterval == 0);
  connect(m_cleanupTimer, &QTimer::timeout, this, [this, deleteAfter] {
    // A duration reaching back before the epoch keeps every preview: no unsigned wrap to the far future.
    const auto now = static_cast<std::uint64_t>(std::max<qint64>(QDateTime::currentSecsSinceEpoch(), 0));
    // With now at 1000 and a duration of 300 the limit is 700; with a duration of 2000 it is 0,
    // and no row stamped at or after the epoch is deleted.
    m_database->removePreviewsUntil(deleteAfter >= now ? 0 : now - deleteAfter);
  });
  m_cleanupTimer->start();

  if (m_engine) {
    auto* provider = new Pictora();
    m_imageProvider = provider;
    // The engine takes ownership of the provider, which is why the service keeps only a QPointer
    // to it.
    m_engine->addImageProvider(kImageProviderId, provider);
  }
  if (m_streamingService) {
    // The setting is in seconds, the interceptor is given milliseconds: 5 becomes 5000.
    m_streamingService->addStreamInterceptor(
        std::make_shared<ChannelPreviewStreamInterceptor>(this, static_cast<int64_t>(liveInterval * 1000)));
  }
}

void ChannelPreviewServiceImpl::shutdown() {
  if (m_engine) {
    // Removing the provider lets the engine release it, and the QPointer turns null once it is
    // deleted.
    m_engine->removeImageProvider(kImageProviderId);
  }
}

std::shared_ptr<ChannelPreviewSubscription> ChannelPreviewServiceImpl::subscribe(QString spaceId, QString videoEdgeId,
                                                                                 QString channelId) {
  // Checked before the ids are moved into the key, so the warning can still print them.
  if (spaceId.isEmpty() || videoEdgeId.isEmpty() || channelId.isEmpty()) {
    qCWarning(channel_preview_service) << "Invalid parameters for subscription" << spaceId << videoEdgeId
                                       << channelId;
    return nullptr;
  }
  const SubscriptionKey key{std::move(spaceId), std::move(videoEdgeId), std::move(channelId)};
  if (const auto found = m_subscriptions.constFind(key); found != m_subscriptions.cend()) {
    // An entry can outlive its subscription for a moment; if the lock fails, a new subscription is
    // built and overwrites the entry.
    if (std::shared_ptr<ChannelPreviewSubscriptionImpl> existing = found->lock()) {
      return existing;
    }
  }
  qCDebug(channel_preview_service) << "create new subscription for" << key;
  // May stay null: the source then skips the stored previews and waits instead of choosing a
  // stream.
  std::shared_ptr<IPlayerSourcesRepository> repository;
  if (m_repositoryFactory) {
    repository = m_repositoryFactory->create();
    if (repository) {
      repository->init(key.spaceId);
    }
  }
  auto source = std::make_shared<ChannelPreviewSourceImpl>(key, m_updateInterval, m_streamingService.data(),
                                                           std::move(repository), m_database);
  auto subscription = std::make_shared<ChannelPreviewSubscriptionImpl>(key, std::move(source), m_imageProvider.data(),
                                                                       m_updateInterval, nullptr);
  m_subscriptions.insert(key, subscription);
  connect(subscription.get(), &QObject::destroyed, this, [this, key] {
    qCDebug(channel_preview_service) << "remove subscription for" << key;
    // A newer subscription of the channel may hold the entry by now.
    if (const auto found = m_subscriptions.constFind(key); found != m_subscriptions.cend() && found->expired()) {
      // The start handle goes together with the entry. If a newer subscription owns the entry,
      // both are kept, because the handle under this key is then the newer one's.
      m_subscriptions.erase(found);
      m_starts.remove(key);
    }
  });
  // Deferred so that the caller has its pointer and can connect to signals before the first
  // preview arrives. The weak pointer lets the caller drop the subscription in the meantime.
  QTimer::singleShot(0, this, [this, key, weak = std::weak_ptr<ChannelPreviewSubscriptionImpl>(subscription)] {
    startSubscription(key, weak);
  });
  return subscription;
}

void ChannelPreviewServiceImpl::startSubscription(const SubscriptionKey& key,
                                                  const std::weak_ptr<ChannelPreviewSubscriptionImpl>& weak) {
  m_starts.insert(key, std::make_shared<CoroUtils::Cancelable>(CoroUtils::spawn(
                           QtAsio::Executor<true>(QtAsio::ExecutionContext::fromObject(this), this),
                           handOverStoredPreview(key, weak))));
}

// Key and pointer are taken by value because the coroutine runs on after its caller has returned.
boost::asio::awaitable<void> ChannelPreviewServiceImpl::handOverStoredPreview(
    SubscriptionKey key, std::weak_ptr<ChannelPreviewSubscriptionImpl> weak) {
  // Released before its start: the database read and the decoding are spared.
  if (weak.expired()) {
    co_return;
  }
  std::optional<Preview> stored = m_database->loadPreview(key);
  if (stored) {
    stored->picture = co_await pictureOffTheMainThread(stored->thumbnail.data());
  }
  // Locked only after the decoding, so waiting does not keep an abandoned subscription alive. The
  // holder may have let go meanwhile.
  const std::shared_ptr<ChannelPreviewSubscriptionImpl> subscription = weak.lock();
  if (!subscription) {
    co_return;
  }
  // A live capture that came during the decode is newer than anything stored.
  if (!stored) {
    qCDebug(channel_preview_service) << "No preview found in storage for" << key;
  } else if (!subscription->preview()) {
    subscription->updatePreview(std::move(*stored));
  }
  subscription->start();
  // Connected after the hand-over, so the stored preview is not written straight back to the table
  // it came from. The lambda holds the subscription weakly: a shared pointer inside its own
  // connection would keep it alive for good.
  connect(subscription.get(), &ChannelPreviewSubscription::updated, this, [this, key, weak] {
    const std::shared_ptr<ChannelPreviewSubscriptionImpl> alive = weak.lock();
    if (!alive) {
      return;
    }
    if (const std::optional<Preview> preview = alive->preview()) {
      m_database->savePreview(key, *preview);
    }
  });
}

std::optional<ChannelPreviewService::Preview> ChannelPreviewServiceImpl::getPreview(QString spaceId,
                                                                                   QString videoEdgeId,
                                                                                   QString channelId) {
  if (spaceId.isEmpty() || videoEdgeId.isEmpty() || channelId.isEmpty()) {
    qCWarning(channel_preview_service) << "Invalid parameters for a preview" << spaceId << videoEdgeId << channelId;
    return std::nullopt;
  }
  // Returns the row whatever its age, with the encoded thumbnail but without a decoded picture.
  return m_database->loadPreview({std::move(spaceId), std::move(videoEdgeId), std::move(channelId)});
}

void ChannelPreviewServiceImpl::updatePreview(const QString& spaceId, const QString& videoEdgeId,
                                              const QString& channelId, Preview preview) {
  const SubscriptionKey key{spaceId, videoEdgeId, channelId};
  if (const auto found = m_subscriptions.constFind(key); found != m_subscriptions.cend()) {
    // A held channel gets the preview through its subscription, whose updated signal leads to the
    // save. Otherwise nobody is listening and the row is written directly.
    if (const std::shared_ptr<ChannelPreviewSubscriptionImpl> subscription = found->lock()) {
      subscription->updatePreview(std::move(preview));
      return;
    }
  }
  m_database->savePreview(key, preview);
}

}  // namespace desktop::videowall
