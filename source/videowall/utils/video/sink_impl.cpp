/*
 * Shows queued pictures from a worker thread at the pace of the master clock. The worker
 * repeatedly looks at the front of the queue, passes over what is too late, shows a picture that
 * is due and sleeps for as long as the pacing says. Each picture shown also reports its time back
 * to the clock. Closing the queue ends the loop.
 */
#include "videowall/utils/video/sink_impl.h"

#include <algorithm>
#include <cmath>

#include <spdlog/spdlog.h>

#include "init_logger.h"
#include "videowall/utils/video/video_pacing.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace orvo::desktop::utils::video {

SinkImpl::SinkImpl(std::function<double()> now)
    : logger(::desktop::videowall::namedLogger("video_sink")), now(std::move(now)) {}

SinkImpl::~SinkImpl() {
  queue.close();
  // The worker works through a pointer into the queue, so the queue is cleared only after the
  // join.
  if (worker.joinable()) {
    worker.join();
  }
  queue.clear();
}

bool SinkImpl::init(std::shared_ptr<MasterClock> masterClock,
                    std::function<void(std::unique_ptr<AVFrame, AVFrameDeleter>)> callback,
                    std::chrono::milliseconds period) {
  if (inited) {
    logger->info("{}: Sink is already inited", "init");
    return true;
  }
  if (!masterClock) {
    logger->info("{}: Master clock is not set", "init");
    return false;
  }
  if (!callback) {
    logger->info("{}: Frame callback isn't valid", "init");
    return false;
  }
  clock = std::move(masterClock);
  frameCallback = std::move(callback);
  refreshPeriod = std::clamp(period, kShortestRefreshPeriod, kLongestRefreshPeriod);
  worker = std::thread([this] { run(); });
  inited = true;
  return true;
}

void SinkImpl::push(FrameStamped frame) {
  queue.push(std::move(frame));
}

void SinkImpl::run() {
  while (!queue.isClosed()) {
    const std::chrono::milliseconds wait = refreshVideo();
    if (wait.count() <= 0) {
      continue;
    }
    // With nothing left to show, the next frame is looked at as it comes: a live picture would otherwise wait up
    // to a refresh period for the sink's next look.
    if (queue.empty() ? queue.waitFilledOrClosed(wait) : queue.waitClosed(wait)) {
      break;
    }
  }
}

std::chrono::milliseconds SinkImpl::refreshVideo() {
  // One reading serves the whole look, for the master time and for the video time set at the end.
  const double current = now();
  const double master = masterTime(*clock, current);
  const double catchUpTo = clock->catchUpTo;
  // The pointer is fetched again after each pop, which removes the entry it points to. With no
  // next frame queued, passOver is given an infinite next time.
  FrameStamped* front = queue.front();
  // The frame popped unshown becomes the last frame: the next one's step is taken from it.
  while (front != nullptr && passOver(front->pts, queue.nextTime().value_or(INFINITY), master, catchUpTo)) {
    queue.pop();
    front = queue.front();
  }
  if (front == nullptr) {
    return refreshPeriod;
  }
  const double frameTime = front->pts;
  const double video = clock->videoTimeValid.load() ? clock->videoTime.load() : 0.0;
  const VideoPacing pacing = paceVideo(frameTime, queue.lastTime(), master, video, refreshPeriod);
  if (!pacing.show) {
    return pacing.wait;
  }
  // An entry without a picture calls nothing, yet it still sets the video time and leaves the
  // queue.
  if (front->frame) {
    frameCallback(std::move(front->frame));
  }
  // The result is not needed: a time too far from the master leaves the video time as it was, and
  // the frame is popped all the same.
  setVideoTime(*clock, frameTime, current);
  queue.pop();
  // A frame far behind asks for no wait, so the worker looks at the next one at once.
  return farBehind(frameTime, master, catchUpTo) ? std::chrono::milliseconds(0) : pacing.wait;
}

}  // namespace orvo::desktop::utils::video
