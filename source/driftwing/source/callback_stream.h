#pragma once

#include "streaming_interface.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace Orvo::Driftwing {

// The callback slots a stream handle keeps for the application: setters and clearing under one
// mutex, which the deliveries of the derived handle hold while a callback runs.
class CallbackStream : public IStream {
 public:
  void nullifyCallbacks() override;
  void setStatusCallback(std::function<void(Status)> callback) override;
  void setStatisticsCallback(std::function<void(std::string, std::string, int)> callback) override;
  void setCodecSupportedChangedCallback(std::function<void(CodecSupport)> callback) override;
  void setActivityCallback(std::function<void(ActivityBatch)> callback) override;
  void setTimelineCallback(std::function<void(Timeline)> callback) override;
  void setVideoFrameCallback(std::function<void(std::shared_ptr<AVFrame>)> callback) override;
  void setEncodedFrameCallback(std::function<void(EncodedFrame)> callback) override;
  void setQualityReportCallback(std::function<void(QualityReport)> callback) override;
  void setThumbnailCallback(std::function<void(Thumbnail)> callback) override;
  void setConnectionStatusCallback(std::function<void(bool)> callback) override;
  void setFiguresCallback(std::function<void(Figures)> callback) override;
  void setPirMotionCallback(std::function<void(PirMotion)> callback) override;
  void setRadarMotionCallback(std::function<void(RadarMotion)> callback) override;
  void setConnectionErrorCallback(std::function<void(ConnectionError)> callback) override;

 protected:
  // With callbacksMutex_ held.
  void clearCallbacks();

  std::mutex callbacksMutex_;
  std::function<void(std::shared_ptr<AVFrame>)> videoFrameCallback_;
  std::function<void(EncodedFrame)> encodedFrameCallback_;
  std::function<void(QualityReport)> qualityReportCallback_;
  std::function<void(Timeline)> timelineCallback_;
  std::function<void(Status)> statusCallback_;
  std::function<void(std::string, std::string, int)> statisticsCallback_;
  std::function<void(ActivityBatch)> activityCallback_;
  std::function<void(Figures)> figuresCallback_;
  std::function<void(PirMotion)> pirMotionCallback_;
  std::function<void(RadarMotion)> radarMotionCallback_;
  std::function<void(Thumbnail)> thumbnailCallback_;
  std::function<void(bool)> connectionStatusCallback_;
  std::function<void(ConnectionError)> connectionErrorCallback_;
  std::function<void(CodecSupport)> codecSupportCallback_;
};

}  // namespace Orvo::Driftwing
