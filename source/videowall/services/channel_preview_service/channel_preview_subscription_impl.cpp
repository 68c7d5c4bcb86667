/*
 * Keeps one channel's preview fresh through a coroutine loop that waits until the current picture
 * is old enough, asks the source for a new one and passes it to setPreview(). Previews pushed in
 * through updatePreview() take the same path, so one place decides what replaces the current
 * picture, swaps it in the image provider and emits updated(). The two sides meet at the wake-up
 * event: a push sets it, and the loop drops its wait or running fetch and plans again. Without
 * start() there is no loop, and pushes are the sole supply.
 */
#include "videowall/services/channel_preview_service/channel_preview_subscription_impl.h"

#include "videowall/checks/checks.h"
#include "videowall/services/channel_preview_service/channel_preview_logging.h"
#include "videowall/services/channel_preview_service/pictora.h"

#include <coro_utils/spawn.h>
#include <qt_asio/execution_context.h>
#include <qt_asio/executor.h>
#include <qt_asio/sleep.h>

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <google/protobuf/util/time_util.h>

#include <QRandomGenerator64>

#include <algorithm>
#include <chrono>
#include <climits>
#include <utility>

namespace desktop::videowall {

namespace {

constexpr std::chrono::milliseconds kFirstPassDelay{200};
// Without any preview a failed download is tried again after a wait that doubles from the first to the
// longest: an edge that answers at once with nothing (a camera without a picture yet) is not asked in a loop.
constexpr std::chrono::milliseconds kFirstRetryWait{1000};
constexpr std::chrono::milliseconds kLongestRetryWait{30000};
constexpr double kOldPreviewMaxWaitMs = 30 * 1000;
// A timer cannot wait longer; a longer update interval waits this long at most.
constexpr double kLongestWaitMs = INT_MAX;

// Whole seconds of (now - then), truncated toward zero.
int64_t ageSeconds(const google::protobuf::Timestamp& now, const google::protobuf::Timestamp& then) {
  int64_t seconds = 0;
  if (__builtin_sub_overflow(now.seconds(), then.seconds(), &seconds)) {
    // The difference does not fit 64 bits, so it is pinned to the end of the range on the side of
    // its true sign.
    return now.seconds() < then.seconds() ? INT64_MIN : INT64_MAX;
  }
  // Example: 10.2 s minus 8.9 s gives 2 s and -0.7 s of nanos, so 1 is returned for the true 1.3
  // s. Swapped, -2 s and +0.7 s give -1.
  const int32_t nanos = now.nanos() - then.nanos();
  if (seconds > 0 && nanos < 0) {
    --seconds;
  } else if (seconds < 0 && nanos > 0) {
    ++seconds;
  }
  return seconds;
}

// Uniform in [0, 1).
double uniform() {
  // The shift leaves 53 random bits, which a double holds exactly, so the largest result is 1 -
  // 2^-53 and never rounds up to 1.
  return static_cast<double>(QRandomGenerator64::global()->generate64() >> 11) * 0x1.0p-53;
}

}  // namespace

ChannelPreviewSubscriptionImpl::ChannelPreviewSubscriptionImpl(SubscriptionKey key,
                                                               std::shared_ptr<ChannelPreviewSource> source,
                                                               Pictora* imageProvider,
                                                               std::chrono::seconds updateInterval, QObject* parent)
    : ChannelPreviewSubscription(parent),
      m_source(std::move(source)),
      m_key(std::move(key)),
      m_updateInterval(updateInterval),
      m_imageProvider(imageProvider) {
  VIDEOWALL_CHECK(!m_key.spaceId.isEmpty() && !m_key.videoEdgeId.isEmpty() && !m_key.channelId.isEmpty(),
                  "Subscription key with an empty id");
}

ChannelPreviewSubscriptionImpl::~ChannelPreviewSubscriptionImpl() {
  m_refreshTask.cancel();
  // The QPointer turns null when the provider is destroyed first; otherwise the picture has to be
  // withdrawn here, while m_preview still yields its id.
  if (m_imageProvider) {
    m_imageProvider->removeImage(id());
  }
}

std::optional<ChannelPreviewSubscription::Preview> ChannelPreviewSubscriptionImpl::preview() const {
  return m_preview;
}

QString ChannelPreviewSubscriptionImpl::id() const {
  if (!m_preview) {
    return {};
  }
  return QStringLiteral("%1/%2/%3/%4")
      .arg(m_key.spaceId, m_key.videoEdgeId, m_key.channelId)
      .arg(m_preview->timestamp.seconds());
}

QUrl ChannelPreviewSubscriptionImpl::url() const {
  if (!m_imageProvider || !m_preview) {
    return {};
  }
  // Only JPEG is ever stored or captured; anything else is no picture like a broken JPEG.
  if (m_preview->thumbnail.format() != orvo::video::v1::metadata::Thumbnail::JPEG || m_preview->picture.isNull()) {
    qCCritical(channel_preview_service) << "Failed to load image from data for channel preview" << id()
                                        << m_preview->thumbnail.data().size();
    return {};
  }
  return QUrl(QStringLiteral("image://channel_preview_service/") + id());
}

void ChannelPreviewSubscriptionImpl::start() {
  if (m_updateInterval.count() <= 0) {
    return;
  }
  m_refreshTask =
      CoroUtils::spawn(QtAsio::Executor<true>(QtAsio::ExecutionContext::fromObject(this), this), run());
}

boost::asio::awaitable<void> ChannelPreviewSubscriptionImpl::run() {
  using namespace boost::asio::experimental::awaitable_operators;
  const QtAsio::Executor<true> executor(QtAsio::ExecutionContext::fromObject(this), this);
  if (m_preview) {
    // A push during this sleep does not cut it short. The reset below then clears its event
    // without loss, because the pass reads the newest m_preview afterwards.
    co_await QtAsio::sleep(kFirstPassDelay);
  }
  std::chrono::milliseconds retryWait{0};
  for (;;) {
    // Must come before m_preview is read: a push from here on ends the waits below, and an earlier
    // one is already visible in m_preview.
    m_wakeUp.reset();
    if (!m_preview && retryWait.count() > 0) {
      qCDebug(channel_preview_service) << "No preview yet. Waiting for"
                                       << static_cast<double>(retryWait.count()) / 1000 << "s";
      const auto woken = co_await (m_wakeUp.wait(executor, boost::asio::use_awaitable) || QtAsio::sleep(retryWait));
      // Index 0 means the event finished before the sleep.
      if (woken.index() == 0) {
        continue;
      }
    }
    if (m_preview) {
      const int64_t age = ageSeconds(google::protobuf::util::TimeUtil::GetCurrentTime(), m_preview->timestamp);
      const double u = uniform();
      double waitMs = 0;
      const auto interval = static_cast<int64_t>(m_updateInterval.count());
      if (age < interval) {
        // Example: interval 60 s and age 20 s leave 40 s, scaled to between 36 and 44 s, so
        // equally old previews do not refresh together. The age is not checked again after the
        // wait. Subtracting as doubles keeps a pinned age from overflowing.
        waitMs = (static_cast<double>(interval) - static_cast<double>(age)) * (0.9 + 0.2 * u) * 1000;
        waitMs = std::min(waitMs, kLongestWaitMs);
        qCDebug(channel_preview_service) << "Recent preview. Skipping update, waiting for"
                                         << static_cast<double>(static_cast<int64_t>(waitMs)) / 1000 << "s";
      } else {
        // Overdue previews spread over 0 to 30 s; u = 0.5 waits 15 s. This is also the pause
        // between attempts when fetches fail while an old preview is held.
        waitMs = u * kOldPreviewMaxWaitMs;
        qCDebug(channel_preview_service) << "Old preview. Waiting for"
                                         << static_cast<double>(static_cast<int64_t>(waitMs)) / 1000 << "s";
      }
      const auto wait = std::chrono::milliseconds(static_cast<int64_t>(waitMs));
      const auto woken = co_await (m_wakeUp.wait(executor, boost::asio::use_awaitable) || QtAsio::sleep(wait));
      if (woken.index() == 0) {
        continue;
      }
    }
    // Whichever side ends first cancels the other, so a push stops a running fetch.
    co_await (m_wakeUp.wait(executor, boost::asio::use_awaitable) || downloadAndSavePreview());
    if (!m_preview) {
      // Waits run 1, 2, 4, 8, 16 and then 30 s, as 32 is capped. The very first fetch has no wait.
      retryWait = retryWait.count() == 0 ? kFirstRetryWait : std::min(2 * retryWait, kLongestRetryWait);
    }
  }
}

boost::asio::awaitable<void> ChannelPreviewSubscriptionImpl::downloadAndSavePreview() {
  std::optional<Preview> preview = co_await m_source->fetchPreview();
  // Waits end quietly when cancelled: a refresh that lost to an external preview reports nothing.
  if ((co_await boost::asio::this_coro::cancellation_state).cancelled() != boost::asio::cancellation_type::none) {
    co_return;
  }
  if (preview) {
    setPreview(std::move(*preview));
  } else {
    qCWarning(channel_preview_service) << "Failed to fetch preview for channel" << m_key;
  }
}

void ChannelPreviewSubscriptionImpl::updatePreview(Preview preview) {
  qCInfo(channel_preview_service) << "External preview update for channel" << m_key;
  // Set even if setPreview() then refuses the preview; the loop in that case draws a new wait from
  // the unchanged one.
  m_wakeUp.set();
  setPreview(std::move(preview));
}

void ChannelPreviewSubscriptionImpl::setPreview(Preview preview) {
  // The current preview and its URL stay as they are, and nothing is emitted.
  if (preview.thumbnail.data().empty()) {
    return;
  }
  // A camera with a wrong clock stamps its pictures ahead: such a preview counts as taken when it came, so
  // that it neither outranks every later preview (also once stored) nor waits years for its refresh.
  // Protobuf's own current time has whole seconds only.
  const google::protobuf::Timestamp now = google::protobuf::util::TimeUtil::NanosecondsToTimestamp(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count());
  if (preview.timestamp > now) {
    qCWarning(channel_preview_service) << "Preview stamped ahead of its arrival for channel" << m_key
                                       << "Stamped:" << preview.timestamp.seconds() << "Now:" << now.seconds();
    preview.timestamp = now;
  }
  // Whole seconds are compared: with 100.9 s held, 100.2 s is still taken and 99.9 s refused.
  if (m_preview && m_preview->timestamp.seconds() > preview.timestamp.seconds()) {
    qCWarning(channel_preview_service) << "Received an older preview for channel" << m_key
                                       << "Current:" << m_preview->timestamp.seconds()
                                       << "New:" << preview.timestamp.seconds();
    return;
  }
  if (m_imageProvider) {
    // id() is built from m_preview, so the old picture has to go before the assignment below
    // changes the id.
    m_imageProvider->removeImage(id());
  }
  m_preview = std::move(preview);
  // A preview with a null picture is still kept and its age counts for the schedule, but url()
  // stays empty.
  if (m_imageProvider && !m_preview->picture.isNull()) {
    m_imageProvider->setImage(id(), m_preview->picture);
  }
  qCInfo(channel_preview_service) << "Preview updated" << id();
  // Emitted last, so a slot that calls url() finds the new picture already registered.
  Q_EMIT updated();
}

}  // namespace desktop::videowall
