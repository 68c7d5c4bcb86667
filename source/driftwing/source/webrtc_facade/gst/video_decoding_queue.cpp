#include "webrtc_facade/gst/video_decoding_queue.h"

#include "webrtc_facade/gst/exit_awaited_threads.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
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

  State(std::shared_ptr<VideoDecoderFactory> decoders, std::shared_ptr<ReceiveTrack> track,
        std::function<void(const Progress&)> report)
      : decoders(std::move(decoders)), track(std::move(track)), report(std::move(report)) {}

  // Decoding thread, as the decoder decodes the frame taken.
  void decoded(const VideoFrame& frame) override {
    if (std::chrono::steady_clock::now() - decodingQueued > kMaxPictureDelay) {
      pictureLate = true;
      return;
    }
    if (rendering) {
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

  // Behind: the rest of the interval the decoder is late in goes. The frames waiting go up to the
  // newest key frame among them, where the decoder takes up again (a decoder that gets the
  // processor only now and then would otherwise never come to one). The frames after that key
  // frame stay, and so do the ones arriving after them, where the key frame is current and they
  // leave room below the bound; else they go, and so does each arriving frame up to the next key
  // frame. Returns how many went. Holds `mutex`.
  std::uint32_t dropBehind() {
    const auto key = std::find_if(waiting.rbegin(), waiting.rend(), [](const Waiting& entry) { return entry.frame->keyFrame; });
    const auto before = waiting.size();
    if (key == waiting.rend()) {
      waiting.clear();
      behind = true;
      return static_cast<std::uint32_t>(before);
    }
    const auto kept = std::prev(key.base());
    behind = waitedTooLong(*kept, std::chrono::steady_clock::now()) ||
             static_cast<std::size_t>(std::distance(kept, waiting.end())) >= kMaxQueuedFrames;
    waiting.erase(behind ? std::next(kept) : waiting.end(), waiting.end());
    waiting.erase(waiting.begin(), kept);
    return static_cast<std::uint32_t>(before - waiting.size());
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

  // A frame that waited too long shows a picture long past: the decoder is behind with the frames,
  // or the picture could only come later than a picture may be old. Holds `mutex`.
  bool waitedTooLong(const Waiting& entry, std::chrono::steady_clock::time_point now) const {
    return now - entry.queued > kMaxPictureDelay || waitedForDecoder(entry, now) > kMaxQueuedDelay;
  }

  // Decoding thread: the frame taken is decoded. Returns how many frames went: a picture too late
  // to be shown puts the decoder behind.
  std::uint32_t decoded() {
    std::lock_guard lock(mutex);
    decoding = false;
    if (!keyFrameDecoded) {
      keyFrameDecoded = std::chrono::steady_clock::now();
    }
    return pictureLate ? dropBehind() : 0;
  }

  const std::shared_ptr<VideoDecoderFactory> decoders;
  const std::shared_ptr<ReceiveTrack> track;
  const std::function<void(const Progress&)> report;

  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Waiting> waiting;
  std::vector<std::function<void()>> restarts;
  // Behind: the frames arriving are dropped up to the next key frame.
  bool behind = false;
  // The decoding thread decodes a frame taken from `waiting`.
  bool decoding = false;
  bool stopping = false;
  // When the decoding thread took the last key frame it decoded, and when it was done with it (none
  // while it decodes it).
  std::chrono::steady_clock::time_point keyFrameTaken;
  std::optional<std::chrono::steady_clock::time_point> keyFrameDecoded = std::chrono::steady_clock::time_point{};

  // Once stop() cleared it, no picture decoded after reaches the track. A picture on its way to
  // the sinks then is not waited for: the receiver may end on any thread, one that holds a lock a
  // sink takes among them; the track itself orders its sinks' calls before their removal.
  std::atomic<bool> rendering = true;

  // Decoding thread only.
  std::unique_ptr<VideoDecoder> decoder;
  std::string decoderCodec;
  // Of the frame the decoder decodes: when it arrived, and whether its picture came too late.
  std::chrono::steady_clock::time_point decodingQueued;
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
    if (state_->behind && !frame->keyFrame) {
      progress.dropped = 1;
      // Ready for the next picture: many senders send a key frame only when asked.
      progress.needsKeyFrame = state_->waiting.empty() && !state_->decoding;
      return progress;
    }
    auto& waiting = state_->waiting;
    if (waiting.size() >= kMaxQueuedFrames || (!waiting.empty() && state_->waitedTooLong(waiting.front(), now))) {
      progress.dropped = state_->dropBehind();
      if (frame->keyFrame) {
        // A key frame arriving now is where the decoder takes up again, in place of an older one.
        progress.dropped += static_cast<std::uint32_t>(waiting.size());
        waiting.clear();
      } else if (state_->behind) {
        ++progress.dropped;
        progress.needsKeyFrame = true;
        return progress;
      }
    }
    // The frames after a key frame are taken again, for as long as the decoder keeps up with them.
    if (frame->keyFrame) {
      state_->behind = false;
    }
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
      state->wake.wait(lock, [&] { return state->stopping || !state->waiting.empty() || !state->restarts.empty(); });
      restarts.swap(state->restarts);
      if (state->stopping) {
        break;
      }
      if (restarts.empty()) {
        next = std::move(state->waiting.front());
        state->waiting.pop_front();
        // A key frame that waited too long is decoded all the same, the one frame the decoder can
        // take up again at, unless its picture could only come too late to be shown.
        const auto now = std::chrono::steady_clock::now();
        if (next->frame->keyFrame ? now - next->queued > kMaxPictureDelay : state->waitedTooLong(*next, now)) {
          late = {0, 1 + state->dropBehind(), true};
        }
        state->decoding = late.dropped == 0;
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
      if (state->decoder) {
        state->decoder->registerDecodedFrameCallback(state.get());
        if (!state->decoder->configure(format.name == "H265" ? VideoCodec::kH265 : VideoCodec::kH264)) {
          state->decoder.reset();
        }
      }
    }
    state->decodingQueued = next->queued;
    state->pictureLate = false;
    // The decoder gives its error result for a frame it refused and for one whose picture it holds
    // back to put a stream's pictures in order (libavcodec holds the first ones of a stream with
    // B-frames): the frames after it are decoded all the same, the held-back ones being pictures
    // the frames after refer to, and a damaged picture the decoder shows until the key frame asked
    // for.
    const bool made = state->decoder && state->decoder->decode(*next->frame) == DecodeResult::kOk;
    const std::uint32_t behind = state->decoded();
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
