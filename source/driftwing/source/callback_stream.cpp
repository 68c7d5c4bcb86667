#include "callback_stream.h"

#include <utility>

namespace Orvo::Driftwing {

void CallbackStream::nullifyCallbacks() {
  std::lock_guard lock(callbacksMutex_);
  clearCallbacks();
}

void CallbackStream::clearCallbacks() {
  videoFrameCallback_ = nullptr;
  encodedFrameCallback_ = nullptr;
  qualityReportCallback_ = nullptr;
  timelineCallback_ = nullptr;
  statusCallback_ = nullptr;
  statisticsCallback_ = nullptr;
  activityCallback_ = nullptr;
  figuresCallback_ = nullptr;
  pirMotionCallback_ = nullptr;
  radarMotionCallback_ = nullptr;
  thumbnailCallback_ = nullptr;
  connectionStatusCallback_ = nullptr;
  connectionErrorCallback_ = nullptr;
  codecSupportCallback_ = nullptr;
}

#define DRIFTWING_SETTER(name, member, type)                    \
  void CallbackStream::name(std::function<void(type)> callback) { \
    std::lock_guard lock(callbacksMutex_);                        \
    member = std::move(callback);                                 \
  }
DRIFTWING_SETTER(setStatusCallback, statusCallback_, Status)
DRIFTWING_SETTER(setCodecSupportedChangedCallback, codecSupportCallback_, CodecSupport)
DRIFTWING_SETTER(setActivityCallback, activityCallback_, ActivityBatch)
DRIFTWING_SETTER(setTimelineCallback, timelineCallback_, Timeline)
DRIFTWING_SETTER(setVideoFrameCallback, videoFrameCallback_, std::shared_ptr<AVFrame>)
DRIFTWING_SETTER(setEncodedFrameCallback, encodedFrameCallback_, EncodedFrame)
DRIFTWING_SETTER(setQualityReportCallback, qualityReportCallback_, QualityReport)
DRIFTWING_SETTER(setThumbnailCallback, thumbnailCallback_, Thumbnail)
DRIFTWING_SETTER(setConnectionStatusCallback, connectionStatusCallback_, bool)
DRIFTWING_SETTER(setFiguresCallback, figuresCallback_, Figures)
DRIFTWING_SETTER(setPirMotionCallback, pirMotionCallback_, PirMotion)
DRIFTWING_SETTER(setRadarMotionCallback, radarMotionCallback_, RadarMotion)
DRIFTWING_SETTER(setConnectionErrorCallback, connectionErrorCallback_, ConnectionError)
#undef DRIFTWING_SETTER

void CallbackStream::setStatisticsCallback(std::function<void(std::string, std::string, int)> callback) {
  std::lock_guard lock(callbacksMutex_);
  statisticsCallback_ = std::move(callback);
}

}  // namespace Orvo::Driftwing
