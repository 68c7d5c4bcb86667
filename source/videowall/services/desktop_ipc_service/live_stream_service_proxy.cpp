#include "videowall/services/desktop_ipc_service/live_stream_service_proxy.h"

#include "videowall/checks/checks.h"
#include "videowall/services/desktop_ipc_service/frame_segment.h"
#include "videowall/services/desktop_ipc_service/frame_segment_names.h"

#include <log_rate_limiter/log_rate_limiter.h>
#include <qt_asio/wait_for_signal.h>

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <QLoggingCategory>

#include <chrono>
#include <cstdint>
#include <optional>

Q_LOGGING_CATEGORY(lcLiveStreamProxy, "live_stream_service_proxy")

namespace desktop::videowall {

namespace {

using orvo::desktop::videowall::v1::ipc::LiveStreamServiceCommand;
using orvo::desktop::videowall::v1::ipc::Subscribe;
using orvo::desktop::videowall::v1::ipc::VideowallRequest;
using orvo::desktop::videowall::v1::ipc::VideowallResponse;

// How long a frame waits for the reader to give the segment's lock back: the main thread waits with it.
constexpr std::chrono::milliseconds kLockTimeout{5};
// Frames skipped in a row for the lock before the segment is given up: its reader stalled or died
// holding the lock, which a dead holder never gives back.
constexpr int kSkippedFramesBeforeNewSegment = 3;

QSourceId sourceIdOf(const orvo::desktop::videowall::v1::ipc::SourceId& id) {
  return {QString::fromStdString(id.space_id()), QString::fromStdString(id.video_edge_id()),
          QString::fromStdString(id.channel_id())};
}

detections::Type detectionOf(int value) {
  switch (value) {
  case detections::ObjectDetector:
    return detections::ObjectDetector;
  case detections::MotionDetector:
    return detections::MotionDetector;
  default:
    return detections::None;
  }
}

// What one subscription has sent so far, and the segment its frames go through.
class Writer {
public:
  Writer(std::shared_ptr<LiveStreamSubscription> subscription, std::shared_ptr<VideowallRequestStream> stream)
      : _subscription(std::move(subscription)), _stream(std::move(stream)) {}

  boost::asio::awaitable<void> loop() {
    for (;;) {
      VideowallResponse response;
      if (!changed()) {
        // Cancelled, the wait throws and ends the subscription.
        co_await QtAsio::waitForSignal(_subscription.get(), &LiveStreamSubscription::updated,
                                       boost::asio::use_awaitable);
      }
      auto* answer = response.mutable_live_stream_service_response();
      if (const uint64_t version = _subscription->frameVersion(); version > _frameVersion) {
        publishFrame(*answer);
        _frameVersion = version;
      }
      if (const uint64_t version = _subscription->figuresVersion(); version > _figuresVersion) {
        auto* figures = answer->mutable_new_figures_available();
        for (const detections::Figure& item : _subscription->figures()) {
          auto* figure = figures->add_figures();
          figure->set_color(item.color.toStdString());
          figure->set_text(item.text.toStdString());
          figure->set_x1(item.x);
          figure->set_y1(item.y);
          figure->set_width(item.width);
          figure->set_height(item.height);
        }
        _figuresVersion = version;
      }
      if (const uint64_t version = _subscription->pirMotionVersion(); version > _pirMotionVersion) {
        const detections::PirMotion& motion = _subscription->pirMotion();
        auto* pir = answer->mutable_new_pir_motion_available();
        pir->set_detected(motion.detected);
        pir->set_raw_pir_data(motion.rawData.toStdString());
        _pirMotionVersion = version;
      }
      if (const uint64_t version = _subscription->radarMotionVersion(); version > _radarMotionVersion) {
        const detections::RadarMotion& motion = _subscription->radarMotion();
        auto* radar = answer->mutable_new_radar_motion_available();
        radar->set_detected(motion.detected);
        for (const QPoint& zone : motion.zones) {
          auto* point = radar->add_detected_zones();
          point->set_x(zone.x());
          point->set_y(zone.y());
        }
        _radarMotionVersion = version;
      }
      _sleeping = _subscription->isEdgeSleeping();
      answer->set_is_edge_sleeping(_sleeping);
      if (!co_await _stream->write(response)) {
        co_return;
      }
    }
  }

private:
  bool changed() const {
    return _subscription->frameVersion() > _frameVersion || _subscription->figuresVersion() > _figuresVersion ||
           _subscription->pirMotionVersion() > _pirMotionVersion ||
           _subscription->radarMotionVersion() > _radarMotionVersion || _subscription->isEdgeSleeping() != _sleeping;
  }

  void publishFrame(orvo::desktop::videowall::v1::ipc::LiveStreamServiceResponse& answer) {
    const QImage& image = _subscription->currentFrame();
    if (image.isNull()) {
      qCCritical(lcLiveStreamProxy) << "Current frame is null";
      return;
    }
    const std::optional<qsizetype> length = FrameSegment::messageLength(image);
    // The prefix holds the length in 32 bits; a larger message cannot be handed over.
    if (!length) {
      qCCritical(lcLiveStreamProxy) << "Failed to create shared memory for frame";
      return;
    }
    if (!_segment || _segment->size() < *length + FrameSegment::kPrefixSize) {
      // The name is ours alone, naming this process and a random number, nothing from outside.
      const QString key = FrameSegmentNames::newKey();
      QString error;
      std::unique_ptr<FrameSegment> segment = FrameSegment::create(key, *length + FrameSegment::kPrefixSize, error);
      _segment.reset();
      _skippedFrames = 0;
      if (!segment) {
        qCCritical(lcLiveStreamProxy) << "Failed to create shared memory segment of size" << *length << "with key"
                                      << key << ":" << error;
        qCCritical(lcLiveStreamProxy) << "Failed to create shared memory for frame";
        return;
      }
      _segment = std::move(segment);
    }
    switch (_segment->write(image, kLockTimeout)) {
      case FrameSegment::Outcome::kWritten:
        _skippedFrames = 0;
        answer.mutable_new_frame_available()->set_shared_memory_key(_segment->nativeKey().toStdString());
        break;
      case FrameSegment::Outcome::kLocked:
        skippedForTheLock();
        break;
      case FrameSegment::Outcome::kSerializeFailed:
        qCCritical(lcLiveStreamProxy) << "SerializeToArray failed";
        qCCritical(lcLiveStreamProxy) << "Failed to write frame to shared memory";
        break;
    }
  }

  void skippedForTheLock() {
    if (const std::optional<long> leftOut = _lockLog.allow()) {
      qCWarning(lcLiveStreamProxy) << "Frame skipped: the desktop application holds the lock of segment"
                                   << _segment->nativeKey();
      if (*leftOut > 0) {
        qCInfo(lcLiveStreamProxy) << *leftOut << "more frames skipped for a segment's lock left out of the log";
      }
    }
    if (++_skippedFrames == kSkippedFramesBeforeNewSegment) {
      // The next frame makes a new segment under a new key, as a larger frame does.
      _segment.reset();
      _skippedFrames = 0;
    }
  }

  std::shared_ptr<LiveStreamSubscription> _subscription;
  std::shared_ptr<VideowallRequestStream> _stream;
  std::unique_ptr<FrameSegment> _segment;
  int _skippedFrames = 0;
  orvo::desktop::utils::LogRateLimiter _lockLog;
  uint64_t _frameVersion = 0;
  uint64_t _figuresVersion = 0;
  uint64_t _pirMotionVersion = 0;
  uint64_t _radarMotionVersion = 0;
  bool _sleeping = false;
};

}  // namespace

LiveStreamServiceProxy::LiveStreamServiceProxy(LiveStreamService* service, QObject* parent)
    : ServiceProxy(parent), m_service(service) {
  // Runs that ended without removing their segments (a crash, a kill) leave them to the next start.
  if (const int removed = FrameSegmentNames::removeLeftovers(); removed > 0) {
    qCInfo(lcLiveStreamProxy) << "Removed" << removed << "frame segments of runs that have ended";
  }
}

int LiveStreamServiceProxy::requestCase() const { return VideowallRequest::kLiveStreamServiceCommand; }

boost::asio::awaitable<void> LiveStreamServiceProxy::onRequest(VideowallRequest& request,
                                                               std::shared_ptr<VideowallRequestStream> rpc) {
  using namespace boost::asio::experimental::awaitable_operators;
  // A handler of the link must not throw for a broken precondition: it reports and gives up.
  if (!request.has_live_stream_service_command()) {
    checks::reportFailure("!(request.has_live_stream_service_command())", "should contain live stream command",
                          __FILE__, __LINE__);
    co_return;
  }
  if (!rpc) {
    checks::reportFailure("!(rpc)", "rpc should be set", __FILE__, __LINE__);
    co_return;
  }
  if (!m_service) {
    qCWarning(lcLiveStreamProxy) << "Live stream service not initialized";
    co_return;
  }
  const LiveStreamServiceCommand& command = request.live_stream_service_command();
  if (command.has_wake_up()) {
    m_service->wakeUpSubscription(sourceIdOf(command.wake_up().source_id()));
    co_return;
  }
  // An empty command counts as a Subscribe with every field at its default.
  std::shared_ptr<LiveStreamSubscription> subscription = subscribeFor(command.subscribe());
  // No subscription (the service warned why): the call is finished at once. Racing a read that would
  // be cancelled would cancel the whole call instead.
  if (subscription) {
    co_await (serve(std::move(subscription), rpc) || readOne(rpc));
  }
  co_await rpc->finish();
}

std::shared_ptr<LiveStreamSubscription> LiveStreamServiceProxy::subscribeFor(const Subscribe& subscribe) const {
  if (!m_service) {
    return {};
  }
  return m_service->subscribe(sourceIdOf(subscribe.source_id()), QString::fromStdString(subscribe.media_device_id()),
                              subscribe.disable_sleeping(), detectionOf(subscribe.detection()),
                              subscribe.pir_motion(), subscribe.radar_motion());
}

boost::asio::awaitable<void> LiveStreamServiceProxy::serve(std::shared_ptr<LiveStreamSubscription> subscription,
                                                           std::shared_ptr<VideowallRequestStream> stream) {
  Writer writer(std::move(subscription), std::move(stream));
  co_await writer.loop();
}

boost::asio::awaitable<void> LiveStreamServiceProxy::run(const Subscribe& subscribe,
                                                         std::shared_ptr<VideowallRequestStream> stream) const {
  std::shared_ptr<LiveStreamSubscription> subscription = subscribeFor(subscribe);
  if (subscription) {
    co_await serve(std::move(subscription), std::move(stream));
  }
}

}  // namespace desktop::videowall
