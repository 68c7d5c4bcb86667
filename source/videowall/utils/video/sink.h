#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "videowall/utils/av_deleters.h"
#include "videowall/utils/frame_stamped.h"
#include "videowall/utils/master_clock.h"

namespace orvo::desktop::utils::video {

// Shows decoded frames when the stream's master clock says they are due.
class Sink {
 public:
  virtual ~Sink() = default;
  // `callback` receives each due frame on the sink's thread; `period` is the refresh period.
  virtual bool init(std::shared_ptr<MasterClock> clock,
                    std::function<void(std::unique_ptr<AVFrame, AVFrameDeleter>)> callback,
                    std::chrono::milliseconds period) = 0;
  // Queues a frame, waiting while the queue is full.
  virtual void push(FrameStamped frame) = 0;
};

}  // namespace orvo::desktop::utils::video
