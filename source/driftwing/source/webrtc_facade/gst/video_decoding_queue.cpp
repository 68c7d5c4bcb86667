#include "webrtc_facade/gst/video_decoding_queue.h"

#include "webrtc_facade/gst/exit_awaited_threads.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace Orvo::Driftwing::Rtc {

namespace {

constexpr int kLowestPriority = 19;
// Best effort: a thread the system keeps at its priority decodes all the same.
void lowerOwnPriority() {
  errno = 0;
  // The process's id names its main thread; on Linux each thread has a nice value of its own.
  const int main = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
  if (errno != 0) {
    return;
  }
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()),
              std::min(kLowestPriority, main + VideoDecodingQueue::kNicenessAboveMain));
}

}  // namespace

// Shared by the queue and its thread, which keeps it until it ends.
struct VideoDecodingQueue::State : DecodedFrameCallback {
  struct Waiting {
    std::unique_ptr<EncodedFrame> frame;
    std::string codec;
    std::chrono::steady_clock::time_point queued;
  };
  struct TakenFrame {
    std::uint32_t rtpTimestamp;
    std::chrono::steady_clock::time_point queued;
  };

  State(std::shared_ptr<VideoDecoderFactory> decoders, std::shared_ptr<ReceiveTrack> track,
        std::function<void(const Progress&)> report)
      : decoders(std::move(decoders)), track(std::move(track)), report(std::move(report)) {}

  static bool isKeyFrame(const Waiting& entry) { return entry.frame->keyFrame; }

  // Decoding thread, as the decoder decodes the frame taken. A picture it held back to put the
  // pictures in order is of a frame taken before, which may have arrived long before the one taken, as
  // the last picture before a gap up to a key frame does: it is judged by its own frame's arrival.
  void decoded(const VideoFrame& frame) override {
    const auto now = std::chrono::steady_clock::now();
    if (now - decodingQueued > decodingBound) {
      pictureLate = true;
      return;
    }
    // A picture labelled with no frame taken is the frame taken's.
    auto queued = decodingQueued;
    const auto own = std::find_if(taken.rbegin(), taken.rend(),
                                  [&](const TakenFrame& entry) { return entry.rtpTimestamp == frame.rtpTimestamp; });
    if (own != taken.rend()) {
      queued = own->queued;
      taken.erase(std::next(own).base());
    }
    if (now - queued <= decodingBound && rendering) {
      track->render(frame);
    }
  }

  // Any thread.
  void stop() {
    std::deque<Waiting> dropped;
    {
      std::lock_guard lock(mutex);
      stopping = true;
      dropped.swap(waiting);
    }
    wake.notify_one();
    rendering = false;
  }

  // The rest of the interval goes, the frames that refer to the one not shown: what waits up to the
  // next key frame among it, or, with none waiting, every frame up to the next to arrive. A key frame
  // waiting arrived before what made the queue behind, if anything did (a loss after it): that still
  // holds. Returns how many went. Holds `mutex`.
  std::uint32_t dropInterval() {
    const auto key = std::find_if(waiting.begin(), waiting.end(), isKeyFrame);
    const auto dropped = static_cast<std::uint32_t>(std::distance(waiting.begin(), key));
    behind = behind || key == waiting.end();
    waiting.erase(waiting.begin(), key);
    if (dropped > 0) {
      markAfterGap();
    }
    return dropped;
  }

  // Frames before what waits went: the first left waiting, or the next to wait, is marked as after a
  // loss, as the frames it refers to may be among them (a recovery point's, or those of the pictures
  // before an open interval's key picture). Holds `mutex`.
  void markAfterGap() {
    if (waiting.empty()) {
      gap = true;
    } else {
      waiting.front().frame->afterLoss = true;
    }
  }

  // How long a frame has waited for the decoder to come to it. A frame after a key frame waits while
  // the decoder decodes that key frame, however long a costly one takes, on a decoder that keeps up
  // with the frames all the same: that time does not count. Of a frame next in line, or just taken,
  // the key frame the thread took last is its own. Holds `mutex`.
  std::chrono::steady_clock::duration waitedForDecoder(const Waiting& entry,
                                                       std::chrono::steady_clock::time_point now) const {
    const auto waited = now - entry.queued;
    if (entry.frame->keyFrame) {
      return waited;
    }
    const auto behindKeyFrame = keyFrameDecoded.value_or(now) - std::max(entry.queued, keyFrameTaken);
    return waited - std::max(behindKeyFrame, std::chrono::steady_clock::duration::zero());
  }

  // The decoder does not keep up with the frames. Holds `mutex`.
  bool fallsBehind(std::chrono::steady_clock::time_point now) const {
    return waiting.size() >= kMaxQueuedFrames ||
           (!waiting.empty() && waitedForDecoder(waiting.front(), now) > kMaxQueuedDelay);
  }

  // A decoder that lags takes up at the newest key frame, the one `arriving` or one waiting: what
  // waits before it would show pictures older than its. Returns how many went. Holds `mutex`.
  std::uint32_t takeUpAtNewestKeyFrame(bool arriving) {
    auto from = waiting.end();
    if (!arriving) {
      const auto newest = std::find_if(waiting.rbegin(), waiting.rend(), isKeyFrame);
      from = newest == waiting.rend() ? waiting.begin() : std::prev(newest.base());
    }
    const auto dropped = static_cast<std::uint32_t>(std::distance(waiting.begin(), from));
    waiting.erase(waiting.begin(), from);
    if (dropped > 0) {
      markAfterGap();
    }
    return dropped;
  }

  // The receiver is told to ask for a key frame. Holds `mutex`.
  void ask(std::chrono::steady_clock::time_point now) {
    if (!askedSince) {
      askedSince = now;
    }
  }

  // A key frame arrives: the picture bound follows the longest of the last intervals, so that a key
  // frame asked for, coming early, does not shorten it. An interval that a key frame ends soon after
  // the receiver was told to ask for one is left out: that key frame may be the answer, and a camera
  // that sends key frames only when asked would otherwise draw the bound out to the time a lagging
  // decoder takes to reach it, and so on to the longest. Holds `mutex`.
  void keyFrameArrived(std::chrono::steady_clock::time_point now) {
    const bool answer = askedSince && now - *askedSince < kMinPictureDelay;
    askedSince.reset();
    if (lastKeyFrame && !answer) {
      intervals.at(intervalCount++ % intervals.size()) = now - *lastKeyFrame;
      pictureBound = std::clamp<std::chrono::steady_clock::duration>(
          *std::max_element(intervals.begin(), intervals.end()) + kPictureDelayOverInterval, kMinPictureDelay,
          kMaxPictureDelay);
    }
    lastKeyFrame = now;
  }

  // Decoding thread: the frame taken is decoded, to a picture or not (`made`). Returns how many
  // frames went: the frames after a picture too late to be shown refer to it.
  std::uint32_t decoded(bool made) {
    std::lock_guard lock(mutex);
    const auto now = std::chrono::steady_clock::now();
    decoding = false;
    if (!keyFrameDecoded) {
      keyFrameDecoded = now;
    }
    if (!made) {
      ask(now);
    }
    return pictureLate ? dropInterval() : 0;
  }

  const std::shared_ptr<VideoDecoderFactory> decoders;
  const std::shared_ptr<ReceiveTrack> track;
  const std::function<void(const Progress&)> report;

  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Waiting> waiting;
  std::vector<std::function<void()>> restarts;
  // Lagging: the decoder fell behind the frames and has not found the queue empty since; the newest
  // key frame drops what waits before it.
  bool lagging = false;
  // Behind: the frames arriving are dropped up to the next key frame.
  bool behind = false;
  // Frames went after all that waits: the next to wait is marked as after a loss (markAfterGap).
  bool gap = false;
  // The decoding thread decodes a frame taken from `waiting`.
  bool decoding = false;
  bool stopping = false;
  // When the decoding thread took the last key frame it decoded, and when it was done with it (none
  // while it decodes it).
  std::chrono::steady_clock::time_point keyFrameTaken;
  std::optional<std::chrono::steady_clock::time_point> keyFrameDecoded = std::chrono::steady_clock::time_point{};
  // When the last key frame arrived, the last intervals between key frames, and the picture bound
  // they give.
  std::optional<std::chrono::steady_clock::time_point> lastKeyFrame;
  // When the receiver was first told to ask for a key frame since the last one arrived.
  std::optional<std::chrono::steady_clock::time_point> askedSince;
  std::array<std::chrono::steady_clock::duration, 4> intervals{};
  std::size_t intervalCount = 0;
  std::chrono::steady_clock::duration pictureBound = kMinPictureDelay;

  // Once stop() cleared it, no picture decoded after reaches the track. A picture on its way to
  // the sinks then is not waited for: the receiver may end on any thread, one that holds a lock a
  // sink takes among them; the track itself orders its sinks' calls before their removal.
  std::atomic<bool> rendering = true;

  // Decoding thread only.
  std::unique_ptr<VideoDecoder> decoder;
  // The frames the decoder took whose pictures it may yet hand on, newest last: no more than the
  // pictures an H.264 or H.265 decoder keeps.
  static constexpr std::size_t kMaxHeldBack = 16;
  std::deque<TakenFrame> taken;
  std::string decoderCodec;
  // Of the frame the decoder decodes: when it arrived, the picture bound when it was taken, and
  // whether its picture came too late.
  std::chrono::steady_clock::time_point decodingQueued;
  std::chrono::steady_clock::duration decodingBound = kMinPictureDelay;
  bool pictureLate = false;
};

VideoDecodingQueue::VideoDecodingQueue(std::shared_ptr<VideoDecoderFactory> decoders,
                                       std::shared_ptr<ReceiveTrack> track,
                                       std::function<void(const Progress&)> report)
    : state_(std::make_shared<State>(std::move(decoders), std::move(track), std::move(report))) {
  const std::uint64_t running = ExitAwaitedThreads::instance().add(state_->decoders.get(), [weak = std::weak_ptr<State>(state_)] {
    if (const auto state = weak.lock()) {
      state->stop();
    }
  });
  std::thread([state = state_, running]() mutable {
    run(state);
    state.reset();
    ExitAwaitedThreads::instance().remove(running);
  }).detach();
}

VideoDecodingQueue::~VideoDecodingQueue() { stop(); }

VideoDecodingQueue::Progress VideoDecodingQueue::push(std::unique_ptr<EncodedFrame> frame, const std::string& codec) {
  Progress progress;
  const auto now = std::chrono::steady_clock::now();
  {
    std::lock_guard lock(state_->mutex);
    if (state_->stopping) {
      progress.dropped = 1;
      return progress;
    }
    auto& waiting = state_->waiting;
    state_->lagging = state_->lagging || state_->fallsBehind(now);
    if (frame->keyFrame) {
      state_->keyFrameArrived(now);
      state_->behind = false;
    }
    if (state_->lagging) {
      progress.dropped = state_->takeUpAtNewestKeyFrame(frame->keyFrame);
    }
    // A frame after a loss refers to what is missing, and so do the frames after it up to the next key
    // frame: decoded, they would show a damaged picture as live, and for a stall as long as the
    // sender takes to send the next key frame.
    if (!frame->keyFrame && (state_->behind || frame->afterLoss || waiting.size() >= kMaxWaitingFrames)) {
      state_->behind = true;
      state_->gap = true;
      ++progress.dropped;
      // Ready for the next picture: many senders send a key frame only when asked.
      progress.needsKeyFrame = frame->afterLoss || (waiting.empty() && !state_->decoding);
      if (progress.needsKeyFrame) {
        state_->ask(now);
      }
      return progress;
    }
    frame->afterLoss = frame->afterLoss || std::exchange(state_->gap, false);
    waiting.push_back({std::move(frame), codec, now});
  }
  state_->wake.notify_one();
  return progress;
}

VideoDecodingQueue::Progress VideoDecodingQueue::restart(std::function<void()> done) {
  Progress progress;
  bool queued = false;
  {
    std::lock_guard lock(state_->mutex);
    if (!state_->stopping) {
      progress.dropped = static_cast<std::uint32_t>(state_->waiting.size());
      state_->waiting.clear();
      state_->restarts.push_back(std::move(done));
      queued = true;
    }
  }
  if (queued) {
    state_->wake.notify_one();
  } else if (done) {
    done();
  }
  return progress;
}

void VideoDecodingQueue::stop() { state_->stop(); }

void VideoDecodingQueue::run(const std::shared_ptr<State>& state) {
  pthread_setname_np(pthread_self(), "rtc-decode");
  lowerOwnPriority();
  std::vector<std::function<void()>> restarts;
  for (;;) {
    std::optional<State::Waiting> next;
    Progress late;
    {
      std::unique_lock lock(state->mutex);
      // Caught up.
      if (state->waiting.empty()) {
        state->lagging = false;
      }
      state->wake.wait(lock, [&] { return state->stopping || !state->waiting.empty() || !state->restarts.empty(); });
      restarts.swap(state->restarts);
      if (state->stopping) {
        break;
      }
      if (restarts.empty()) {
        next = std::move(state->waiting.front());
        state->waiting.pop_front();
        // A frame whose picture could only come too late to be shown is not decoded.
        const auto now = std::chrono::steady_clock::now();
        if (now - next->queued > state->pictureBound) {
          late.dropped = 1 + state->dropInterval();
          // The late frame went too.
          state->markAfterGap();
          late.needsKeyFrame = state->behind;
          if (late.needsKeyFrame) {
            state->ask(now);
          }
        }
        state->decoding = late.dropped == 0;
        state->decodingBound = state->pictureBound;
        if (state->decoding && next->frame->keyFrame) {
          state->keyFrameTaken = now;
          state->keyFrameDecoded.reset();
        }
      }
    }
    if (!restarts.empty()) {
      if (state->decoder) {
        state->decoder->release();
        state->decoder.reset();
      }
      for (auto& done : std::exchange(restarts, {})) {
        if (done) {
          done();
        }
      }
      continue;
    }
    if (late.dropped > 0) {
      state->report(late);
      continue;
    }
    if (!state->decoder || state->decoderCodec != next->codec) {
      if (state->decoder) {
        state->decoder->release();
      }
      const VideoFormat format{next->codec == "H265" ? "H265" : "H264", {}};
      state->decoder = state->decoders->createDecoder(format);
      state->decoderCodec = next->codec;
      state->taken.clear();
      if (state->decoder) {
        state->decoder->registerDecodedFrameCallback(state.get());
        if (!state->decoder->configure(format.name == "H265" ? VideoCodec::kH265 : VideoCodec::kH264)) {
          state->decoder.reset();
        }
      }
    }
    state->decodingQueued = next->queued;
    state->pictureLate = false;
    state->taken.push_back({next->frame->rtpTimestamp, next->queued});
    if (state->taken.size() > State::kMaxHeldBack) {
      state->taken.pop_front();
    }
    // The decoder gives its error result for a frame it refused, for one whose picture it holds
    // back to put a stream's pictures in order (libavcodec holds the first ones of a stream with
    // B-frames) and for a damaged picture it does not hand on: the frames after it are decoded all
    // the same, the held-back ones being pictures the frames after refer to, and the decoder takes
    // up with whole pictures again at the key frame asked for.
    const bool made = state->decoder && state->decoder->decode(*next->frame) == DecodeResult::kOk;
    const std::uint32_t behind = state->decoded(made);
    if (state->pictureLate) {
      state->report({0, 1 + behind, false});
      continue;
    }
    // A frame the decoder made no picture of asks for a key frame.
    state->report(made ? Progress{1, 0, false} : Progress{0, 1, true});
  }
  if (state->decoder) {
    state->decoder->release();
    state->decoder.reset();
  }
  for (auto& done : restarts) {
    if (done) {
      done();
    }
  }
}

}  // namespace Orvo::Driftwing::Rtc
