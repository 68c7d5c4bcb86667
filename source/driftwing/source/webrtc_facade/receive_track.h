#pragma once

#include "webrtc_facade/media_tracks.h"
#include "webrtc_facade/video_decoding.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace Orvo::Driftwing::Rtc {

// A received track: hands decoded frames to its sinks while enabled. Registered with its
// receiver's decoder, it renders what that decoder produced.
class ReceiveTrack : public VideoTrack, public DecodedFrameCallback {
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
  void decoded(const VideoFrame& frame) override { render(frame); }

 private:
  const std::string id_;
  const MediaKind kind_;
  std::atomic<bool> enabled_ = true;
  mutable std::mutex mutex_;
  std::vector<VideoSink*> sinks_;
};

}  // namespace Orvo::Driftwing::Rtc
