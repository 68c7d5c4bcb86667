#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "videowall/utils/bounded_frame_queue.h"
#include "videowall/utils/video/sink.h"

namespace spdlog {
class logger;
}

namespace orvo::desktop::utils::video {

class SinkImpl : public Sink {
 public:
  static constexpr std::size_t kQueueCapacity = 4;
  // The refresh period given to init is held to this range: a rate guessed above 1000 fps gives 0 ms, at
  // which the idle worker would spin a core, and a frame should not wait more than a second for a look.
  static constexpr std::chrono::milliseconds kShortestRefreshPeriod{1};
  static constexpr std::chrono::milliseconds kLongestRefreshPeriod{1000};

  // `now` gives the monotonic time in seconds that the clock is read with.
  explicit SinkImpl(std::function<double()> now = monotonicSeconds);
  ~SinkImpl() override;

  SinkImpl(const SinkImpl&) = delete;
  SinkImpl& operator=(const SinkImpl&) = delete;

  bool init(std::shared_ptr<MasterClock> clock,
            std::function<void(std::unique_ptr<AVFrame, AVFrameDeleter>)> callback,
            std::chrono::milliseconds period) override;
  void push(FrameStamped frame) override;

 private:
  void run();
  // Passes over the frames far behind the clock (passOver), then shows the front frame if it is due; the time to
  // sleep before the next look (none after a frame far behind: farBehind).
  std::chrono::milliseconds refreshVideo();

  BoundedFrameQueue queue{kQueueCapacity};
  std::shared_ptr<MasterClock> clock;
  std::thread worker;
  std::function<void(std::unique_ptr<AVFrame, AVFrameDeleter>)> frameCallback;
  std::shared_ptr<spdlog::logger> logger;
  std::chrono::milliseconds refreshPeriod{0};
  bool inited = false;
  std::function<double()> now;
};

}  // namespace orvo::desktop::utils::video
