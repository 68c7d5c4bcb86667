#pragma once

#include <memory>

#include "videowall/utils/frame_stamped.h"
#include "videowall/utils/master_clock.h"

namespace orvo::desktop::utils::audio {

// Plays decoded audio in step with the stream's master clock.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual bool init(std::shared_ptr<MasterClock> clock) = 0;
  // Queues a frame, waiting while the queue is full.
  virtual void push(FrameStamped frame) = 0;
  virtual void muteAudio(bool muted) = 0;
  // An output device plays the sound; false while it is lost.
  virtual bool playing() const = 0;
};

}  // namespace orvo::desktop::utils::audio
