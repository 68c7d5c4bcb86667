#include "videowall/services/channel_preview_service/channel_preview_stream_interceptor.h"

#include "videowall/checks/checks.h"
#include "videowall/services/channel_preview_service/channel_preview_service.h"
#include "videowall/services/channel_preview_service/driftwing_stream_wrapper_base.h"
#include "videowall/services/channel_preview_service/preview_converter.h"
#include "videowall/utils/video/get_cpu_frame.h"

#include <bounded_picture/bounded_picture.h>
#include <google/protobuf/util/time_util.h>

#include <QCoreApplication>
#include <QPointer>
#include <QRandomGenerator64>

#include <atomic>
#include <utility>

extern "C" {
#include <libavutil/frame.h>
}

namespace desktop::videowall {

namespace {

constexpr int kPreviewWidth = 640;

// Passes every frame on, and first makes a preview of one whole frame per (spread) interval.
class PreviewInterceptorStreamWrapper : public DriftwingStreamWrapperBase {
public:
  PreviewInterceptorStreamWrapper(std::shared_ptr<Orvo::Driftwing::IStream> stream, ChannelPreviewService* service,
                                  int64_t captureIntervalMs, ChannelPreviewStreamInterceptor::Clock clock,
                                  ChannelPreviewStreamInterceptor::Random random, QString spaceId,
                                  QString videoEdgeId, QString channelId)
      : DriftwingStreamWrapperBase(std::move(stream)),
        m_service(service),
        m_captureIntervalMs(captureIntervalMs),
        m_clock(std::move(clock)),
        m_random(std::move(random)),
        m_converter(kPreviewWidth),
        m_spaceId(std::move(spaceId)),
        m_videoEdgeId(std::move(videoEdgeId)),
        m_channelId(std::move(channelId)) {}

  ~PreviewInterceptorStreamWrapper() override {
    // The tap refers to this wrapper: the stream must never call it again. Replacing the callback
    // waits for a call that is running.
    stream()->setVideoFrameCallback({});
  }

  void setVideoFrameCallback(std::function<void(std::shared_ptr<AVFrame>)> callback) override {
    stream()->setVideoFrameCallback([this, consumer = std::move(callback)](std::shared_ptr<AVFrame> frame) {
      capture(frame);
      if (consumer) {
        consumer(std::move(frame));
      }
    });
  }

private:
  int64_t spreadInterval() const {
    int64_t interval = m_captureIntervalMs;
    if (interval >= 32) {
      const int64_t spread = interval >> 5;
      const auto random = static_cast<int64_t>(m_random(static_cast<quint64>(2 * spread)));
      interval = interval - spread + random;
    }
    return interval;
  }

  // Whether the picture was decoded whole: without a decoding error, not one the decoder marks as made
  // without its references (a stream joined between key frames), and a key frame or one after a whole
  // key frame of this stream with no damaged picture since (a later picture is decoded against the
  // damaged one and shows its damage). The live decoder hands damaged pictures on for the cell to show;
  // a preview is kept for long.
  bool decodedWhole(const AVFrame& frame) {
    if (frame.decode_error_flags != 0 || (frame.flags & AV_FRAME_FLAG_CORRUPT) != 0) {
      m_wholeSinceKeyFrame.store(false);
      return false;
    }
    if ((frame.flags & AV_FRAME_FLAG_KEY) != 0) {
      m_wholeSinceKeyFrame.store(true);
    }
    return m_wholeSinceKeyFrame.load();
  }

  // On the thread that delivers the frame.
  void capture(const std::shared_ptr<AVFrame>& frame) {
    if (!frame || !decodedWhole(*frame)) {
      return;
    }
    const google::protobuf::Timestamp now = m_clock();
    const int64_t nowMs = google::protobuf::util::TimeUtil::TimestampToMilliseconds(now);
    int64_t due = m_nextCaptureMs.load();
    if (nowMs <= due) {
      return;
    }
    // Only the thread that moves the mark captures this interval.
    if (!m_nextCaptureMs.compare_exchange_strong(due, nowMs + spreadInterval())) {
      return;
    }
    const std::shared_ptr<AVFrame> cpuFrame = orvo::desktop::utils::video::getCPUFrame(frame);
    VIDEOWALL_CHECK_RETURN(cpuFrame, "Empty cpu frame");
    ChannelPreviewService::Preview preview;
    preview.timestamp = now;
    const orvo::video::v1::metadata::Thumbnail previewData = m_converter.convertFrame(cpuFrame.get());
    VIDEOWALL_CHECK_RETURN(!previewData.data().empty(), "Converted preview is empty");
    preview.thumbnail = previewData;
    preview.picture = bounded_picture::decode(QByteArray::fromRawData(previewData.data().data(),
                                                                      static_cast<qsizetype>(previewData.data().size())),
                                              bounded_picture::kMaxPicturePixels, "JPEG");
    // The service may be gone by the time the main thread runs this; the application object is not.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [service = m_service, spaceId = m_spaceId, videoEdgeId = m_videoEdgeId, channelId = m_channelId,
         preview = std::move(preview)]() mutable {
          if (service) {
            service->updatePreview(spaceId, videoEdgeId, channelId, std::move(preview));
          }
        },
        Qt::QueuedConnection);
  }

  QPointer<ChannelPreviewService> m_service;
  const int64_t m_captureIntervalMs;
  const ChannelPreviewStreamInterceptor::Clock m_clock;
  const ChannelPreviewStreamInterceptor::Random m_random;
  PreviewConverter m_converter;
  const QString m_spaceId;
  const QString m_videoEdgeId;
  const QString m_channelId;
  std::atomic<int64_t> m_nextCaptureMs{0};
  std::atomic<bool> m_wholeSinceKeyFrame{false};
};

}  // namespace

ChannelPreviewStreamInterceptor::ChannelPreviewStreamInterceptor(ChannelPreviewService* service,
                                                                 int64_t captureIntervalMs, Clock clock, Random random)
    : m_service(service),
      m_captureIntervalMs(captureIntervalMs),
      m_clock(clock ? std::move(clock) : Clock(&google::protobuf::util::TimeUtil::GetCurrentTime)),
      m_random(random ? std::move(random)
                      : Random([](quint64 bound) { return QRandomGenerator64::global()->bounded(bound); })) {}

std::shared_ptr<Orvo::Driftwing::IStream> ChannelPreviewStreamInterceptor::onStreamCreated(
    std::shared_ptr<Orvo::Driftwing::IStream> stream, const Orvo::Driftwing::StreamRequestData& request) {
  using Orvo::Driftwing::StreamRequestData;
  if (!stream) {
    return stream;
  }
  if (!request.live || !request.video || (request.metadata & StreamRequestData::kMetadataThumbnail) != 0) {
    return stream;
  }
  return std::make_shared<PreviewInterceptorStreamWrapper>(
      std::move(stream), m_service, m_captureIntervalMs, m_clock, m_random, QString::fromStdString(request.spaceId),
      QString::fromStdString(request.videoEdgeId), QString::fromStdString(request.channelId));
}

}  // namespace desktop::videowall
