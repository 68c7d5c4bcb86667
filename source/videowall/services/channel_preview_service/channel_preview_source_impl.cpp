#include "videowall/services/channel_preview_service/channel_preview_source_impl.h"

#include "videowall/repositories/player_data_repository/i_player_sources_repository.h"
#include "videowall/services/channel_preview_service/channel_preview_logging.h"
#include "videowall/services/channel_preview_service/picture_off_the_main_thread.h"
#include "videowall/services/driftwing_service/driftwing_service.h"

#include <coro_utils/event.h>
#include <qt_asio/sleep.h>
#include <qt_asio/wait_for_signal.h>

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <QDateTime>

#include <utility>

namespace desktop::videowall {

namespace {

constexpr std::chrono::milliseconds kDownloadTimeout{30000};
constexpr int kNvrSource = 2;

// Shared between one download and the thumbnail callback of its stream.
struct DownloadState {
  CoroUtils::Event event;
  ChannelPreviewSubscription::Preview preview;
};

// Milliseconds since the epoch as whole seconds not above the time, the rest as nanoseconds.
google::protobuf::Timestamp timestampOfMilliseconds(int64_t ms) {
  int64_t seconds = ms / 1000;
  int64_t rest = ms % 1000;
  if (rest < 0) {
    seconds -= 1;
    rest += 1000;
  }
  google::protobuf::Timestamp timestamp;
  timestamp.set_seconds(seconds);
  timestamp.set_nanos(static_cast<int32_t>(rest * 1000000));
  return timestamp;
}

// Nothing will answer: waits until cancelled.
boost::asio::awaitable<void> waitForever() {
  for (;;) {
    co_await QtAsio::sleep(std::chrono::hours(1));
  }
}

}  // namespace

ChannelPreviewSourceImpl::ChannelPreviewSourceImpl(SubscriptionKey key, std::chrono::seconds maxAge,
                                                   DriftwingService* streamingService,
                                                   std::shared_ptr<IPlayerSourcesRepository> repository,
                                                   std::shared_ptr<ChannelPreviewDatabase> database)
    : m_key(std::move(key)),
      m_maxAge(maxAge),
      m_streamingService(streamingService),
      m_repository(std::move(repository)),
      m_database(std::move(database)) {}

boost::asio::awaitable<std::optional<ChannelPreviewSourceImpl::Preview>> ChannelPreviewSourceImpl::fetchPreview() {
  using namespace boost::asio::experimental::awaitable_operators;
  if (m_repository && m_repository->isLoading()) {
    co_await QtAsio::waitForSignal(m_repository.get(), &IPlayerSourcesRepository::updated, boost::asio::use_awaitable);
  }
  if (std::optional<Preview> stored = findPreviewInDatabase()) {
    stored->picture = co_await pictureOffTheMainThread(stored->thumbnail.data());
    if (!stored->picture.isNull()) {
      qCInfo(channel_preview_service) << "Use preview from database for channel" << m_key;
      co_return stored;
    }
    qCWarning(channel_preview_service) << "Stored preview is no JPEG picture for channel" << m_key;
  }
  const PreviewRequestData requestData = co_await findBestSource();
  std::optional<Preview> output;
  co_await (downloadThumbnail(output, requestData) || QtAsio::sleep(kDownloadTimeout));
  co_return output;
}

std::optional<ChannelPreviewSourceImpl::Preview> ChannelPreviewSourceImpl::findPreviewInDatabase() const {
  if (!m_repository || !m_database) {
    return std::nullopt;
  }
  const QList<PlayerSourceData> sources =
      m_repository->listSources(m_key.spaceId, m_key.videoEdgeId, m_key.channelId);
  const long long now = QDateTime::currentSecsSinceEpoch();
  const long long threshold = now - static_cast<long long>(m_maxAge.count());
  for (const PlayerSourceData& source : sources) {
    const SubscriptionKey candidate{m_key.spaceId, source.videoEdgeId, source.channelId};
    std::optional<Preview> preview = m_database->loadPreviewNewerThan(candidate, threshold);
    // A row without picture is no preview; taking it would only start the next refresh at once. A row stamped
    // ahead of now was stored under a wrong clock and tells nothing of its age: taken as young, it would stand
    // in for a download at every refresh until that time.
    if (preview && !preview->thumbnail.data().empty() && preview->timestamp.seconds() <= now) {
      qCInfo(channel_preview_service) << "Found preview in database for source" << m_key << "Use preview from"
                                      << candidate;
      return preview;
    }
  }
  return std::nullopt;
}

boost::asio::awaitable<ChannelPreviewSourceImpl::PreviewRequestData> ChannelPreviewSourceImpl::findBestSource() const {
  if (!m_repository) {
    qCWarning(channel_preview_service) << "findBestSource failed, waiting for subscription update ..." << m_key;
    co_await waitForever();
  }
  for (;;) {
    const QList<PlayerSourceData> sources =
        m_repository->listSources(m_key.spaceId, m_key.videoEdgeId, m_key.channelId);
    const PlayerSourceData* own = nullptr;
    for (const PlayerSourceData& source : sources) {
      if (source.videoEdgeId == m_key.videoEdgeId && source.channelId == m_key.channelId) {
        own = &source;
        break;
      }
    }
    if (own != nullptr && !own->pauseInterval && own->hasAccessToLive) {
      for (const PlayerSourceData& source : sources) {
        if (source.sourceKind == kNvrSource && source.isEdgeOnline && source.isChannelOnline) {
          co_return PreviewRequestData{source.videoEdgeId, source.channelId};
        }
      }
      if (own->isEdgeOnline && own->isChannelOnline) {
        co_return PreviewRequestData{m_key.videoEdgeId, m_key.channelId};
      }
    }
    qCWarning(channel_preview_service) << "findBestSource failed, waiting for subscription update ..." << m_key;
    co_await QtAsio::waitForSignal(m_repository.get(), &IPlayerSourcesRepository::updated, boost::asio::use_awaitable);
  }
}

boost::asio::awaitable<void> ChannelPreviewSourceImpl::downloadThumbnail(std::optional<Preview>& output,
                                                                         const PreviewRequestData& requestData) const {
  auto state = std::make_shared<DownloadState>();
  if (requestData.videoEdgeId == m_key.videoEdgeId) {
    qCInfo(channel_preview_service) << "Use primary edge id for channel preview" << m_key;
  }
  if (requestData.channelId == m_key.channelId) {
    qCInfo(channel_preview_service) << "Use primary channel id for channel preview" << m_key;
  }
  Orvo::Driftwing::StreamRequestData request;
  request.spaceId = m_key.spaceId.toStdString();
  request.videoEdgeId = requestData.videoEdgeId.toStdString();
  request.channelId = requestData.channelId.toStdString();
  request.streamType = 2;
  request.live = true;
  request.metadata = Orvo::Driftwing::StreamRequestData::kMetadataThumbnail;

  std::shared_ptr<Orvo::Driftwing::IStream> stream;
  if (m_streamingService) {
    stream = m_streamingService->createStream(request);
  }
  if (stream) {
    const auto executor = co_await boost::asio::this_coro::executor;
    stream->setThumbnailCallback([executor, weak = std::weak_ptr<DownloadState>(state)](Orvo::Driftwing::Thumbnail thumbnail) {
      boost::asio::post(executor, [weak, thumbnail = std::move(thumbnail)]() mutable {
        const std::shared_ptr<DownloadState> target = weak.lock();
        if (!target) {
          return;
        }
        target->preview.timestamp = timestampOfMilliseconds(thumbnail.timestamp);
        target->preview.thumbnail.set_format(orvo::video::v1::metadata::Thumbnail::JPEG);
        target->preview.thumbnail.set_data(std::move(thumbnail.data));
        target->event.set();
      });
    });
  }
  // Without a stream nothing arrives, and the caller's time limit ends the wait.
  co_await state->event.wait(co_await boost::asio::this_coro::executor, boost::asio::use_awaitable);
  // A cancelled wait completes like a set event: a download that lost its race ends silently.
  if ((co_await boost::asio::this_coro::cancellation_state).cancelled() != boost::asio::cancellation_type::none) {
    co_return;
  }
  // The stream may still deliver while the thumbnail is checked: the check and the preview keep what came first.
  ChannelPreviewSubscription::Preview preview = state->preview;
  if (preview.thumbnail.data().empty()) {
    qCWarning(channel_preview_service) << "Thumbnail data is empty for channel" << m_key;
    co_return;
  }
  preview.picture = co_await pictureOffTheMainThread(preview.thumbnail.data());
  if ((co_await boost::asio::this_coro::cancellation_state).cancelled() != boost::asio::cancellation_type::none) {
    co_return;
  }
  if (preview.picture.isNull()) {
    // Bytes that are no JPEG picture, or one beyond the bound, would stand as the preview until the next
    // refresh and be stored: they fail like an empty thumbnail.
    qCWarning(channel_preview_service) << "Thumbnail is no JPEG picture for channel" << m_key;
  } else {
    qCInfo(channel_preview_service) << "Downloaded new thumbnail for channel" << m_key;
    output = std::move(preview);
  }
}

}  // namespace desktop::videowall
