#pragma once

#include "webrtc_facade/media_tracks.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace Orvo::Driftwing::Rtc {

// A received track: hands decoded frames to its sinks while enabled.
class ReceiveTrack : public VideoTrack {
 public:
  ReceiveTrack(std::string id, MediaKind kind) : id_(std::move(id)), kind_(kind) {}

  std::string id() const override { return id_; }
  MediaKind kind() const override { return kind_; }
  bool enabled() const override { return enabled_; }
  void setEnabled(bool enabled) override { enabled_ = enabled; }
  void addOrUpdateSink(VideoSink* sink) override;
  void removeSink(VideoSink* sink) override;

  // Returns how many sinks got the frame (0 while disabled).
  int render(const VideoFrame& frame);
  std::size_t sinkCount() const;

 private:
  const std::string id_;
  const MediaKind kind_;
  std::atomic<bool> enabled_ = true;
  mutable std::mutex mutex_;
  std::vector<VideoSink*> sinks_;
};

}  // namespace Orvo::Driftwing::Rtc
