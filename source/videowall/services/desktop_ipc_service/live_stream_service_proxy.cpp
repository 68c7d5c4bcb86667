#include "videowall/services/desktop_ipc_service/live_stream_service_proxy.h"

#include "videowall/checks/checks.h"

#include <qt_asio/wait_for_signal.h>

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <google/protobuf/io/coded_stream.h>

#include <QLoggingCategory>
#include <QRandomGenerator64>
#include <QFile>
#include <QSharedMemory>

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <limits>

Q_LOGGING_CATEGORY(lcLiveStreamProxy, "live_stream_service_proxy")

namespace desktop::videowall {

namespace {

using google::protobuf::io::CodedOutputStream;
using orvo::desktop::videowall::v1::ipc::Frame;
using orvo::desktop::videowall::v1::ipc::LiveStreamServiceCommand;
using orvo::desktop::videowall::v1::ipc::Subscribe;
using orvo::desktop::videowall::v1::ipc::VideowallRequest;
using orvo::desktop::videowall::v1::ipc::VideowallResponse;

// The length prefix in front of the serialized frame.
constexpr qsizetype kPrefixSize = sizeof(uint32_t);
// The frame's data field: its tag (length-delimited) and, at most, its 32-bit length.
constexpr uint32_t kDataTag = (static_cast<uint32_t>(Frame::kDataFieldNumber) << 3) | 2;
constexpr size_t kDataTagLength = 1;
static_assert(kDataTag < 0x80, "the tag is one byte");
constexpr size_t kDataHeaderMax = kDataTagLength + 5;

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

// A segment this process created. Qt's detach leaves a POSIX segment's name behind, so every released
// segment would stay in the system until reboot: releasing one also removes its name. Readers that
// are attached keep their mapping.
struct SegmentDeleter {
  void operator()(QSharedMemory* segment) const {
    const QByteArray name = QFile::encodeName(segment->nativeKey());
    // A handle whose create() failed never owned the name (it may be somebody else's).
    const bool owned = segment->isAttached();
    delete segment;
    if (owned) {
      ::shm_unlink(name.constData());
    }
  }
};
using Segment = std::unique_ptr<QSharedMemory, SegmentDeleter>;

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
    // The picture goes straight from the image into the segment: the frame message is written there as its
    // data field (field 1, so first, as the message itself would be written) followed by the other fields.
    Frame sizes;
    sizes.set_height(static_cast<uint32_t>(image.height()));
    sizes.set_width(static_cast<uint32_t>(image.width()));
    sizes.set_bytes_per_line(static_cast<uint64_t>(image.bytesPerLine()));
    const auto dataLength = static_cast<size_t>(image.sizeInBytes());
    const size_t sizesLength = sizes.ByteSizeLong();
    // The prefix holds the length in 32 bits; a larger message cannot be handed over.
    if (dataLength > std::numeric_limits<uint32_t>::max() - static_cast<size_t>(kPrefixSize) - kDataHeaderMax -
                         sizesLength) {
      qCCritical(lcLiveStreamProxy) << "Failed to create shared memory for frame";
      return;
    }
    const size_t length = kDataTagLength +
                          CodedOutputStream::VarintSize32(static_cast<uint32_t>(dataLength)) + dataLength +
                          sizesLength;
    const auto size = static_cast<qsizetype>(length) + kPrefixSize;
    if (!_segment || _segment->size() < size) {
      // The name is ours alone: a fixed prefix and a random number, nothing from outside.
      const QString key = QStringLiteral("live_stream_") + QString::number(QRandomGenerator64::global()->generate64());
      Segment segment(new QSharedMemory(QSharedMemory::platformSafeKey(key, QNativeIpcKey::Type::PosixRealtime)));
      if (!segment->create(size, QSharedMemory::ReadWrite)) {
        qCCritical(lcLiveStreamProxy) << "Failed to create shared memory segment of size" << length << "with key"
                                      << key << ":" << segment->errorString();
        _segment.reset();
        qCCritical(lcLiveStreamProxy) << "Failed to create shared memory for frame";
        return;
      }
      _segment = std::move(segment);
    }
    // The reader takes the same lock; without it this frame is skipped and the next one tries again.
    if (!_segment->lock()) {
      qCCritical(lcLiveStreamProxy) << "Failed to write frame to shared memory";
      return;
    }
    auto* data = static_cast<uint8_t*>(_segment->data());
    const auto prefix = static_cast<uint32_t>(length);
    std::memcpy(data, &prefix, sizeof prefix);
    uint8_t* out = CodedOutputStream::WriteTagToArray(kDataTag, data + kPrefixSize);
    out = CodedOutputStream::WriteVarint32ToArray(static_cast<uint32_t>(dataLength), out);
    std::memcpy(out, image.constBits(), dataLength);
    out = sizes.SerializeWithCachedSizesToArray(out + dataLength);
    const bool written = out == data + kPrefixSize + length;
    if (!written) {
      qCCritical(lcLiveStreamProxy) << "SerializeToArray failed";
    }
    _segment->unlock();
    if (!written) {
      qCCritical(lcLiveStreamProxy) << "Failed to write frame to shared memory";
      return;
    }
    answer.mutable_new_frame_available()->set_shared_memory_key(_segment->nativeKey().toStdString());
  }

  std::shared_ptr<LiveStreamSubscription> _subscription;
  std::shared_ptr<VideowallRequestStream> _stream;
  Segment _segment;
  uint64_t _frameVersion = 0;
  uint64_t _figuresVersion = 0;
  uint64_t _pirMotionVersion = 0;
  uint64_t _radarMotionVersion = 0;
  bool _sleeping = false;
};

}  // namespace

LiveStreamServiceProxy::LiveStreamServiceProxy(LiveStreamService* service, QObject* parent)
    : ServiceProxy(parent), m_service(service) {}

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
