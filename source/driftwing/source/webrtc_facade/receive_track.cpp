#include "webrtc_facade/receive_track.h"

#include <algorithm>

namespace Orvo::Driftwing::Rtc {

void ReceiveTrack::addOrUpdateSink(VideoSink* sink) {
  std::lock_guard lock(mutex_);
  if (std::find(sinks_.begin(), sinks_.end(), sink) == sinks_.end()) {
    sinks_.push_back(sink);
  }
}

void ReceiveTrack::removeSink(VideoSink* sink) {
  std::lock_guard lock(mutex_);
  std::erase(sinks_, sink);
}

int ReceiveTrack::render(const VideoFrame& frame) {
  if (!enabled_) {
    return 0;
  }
  // Held while the sinks run: once removeSink() returned, the sink is not in a call.
  std::lock_guard lock(mutex_);
  for (VideoSink* sink : sinks_) {
    sink->onFrame(frame);
  }
  return static_cast<int>(sinks_.size());
}

std::size_t ReceiveTrack::sinkCount() const {
  std::lock_guard lock(mutex_);
  return sinks_.size();
}

}  // namespace Orvo::Driftwing::Rtc
