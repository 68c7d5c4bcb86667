#pragma once

#include "webrtc_facade/receive_track.h"
#include "webrtc_facade/rtc_types.h"
#include "webrtc_facade/video_decoding.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Orvo::Driftwing::Rtc {

// The encoded frames of one received video track on their way to its decoder, which runs on a
// thread of its own below the main thread's priority: decoding gives way to the threads that
// answer a person and the desktop application.
//
// A decoder slower than its camera would queue without end, its pictures ever further behind and
// its memory growing. Once it is behind (kMaxQueuedFrames waiting, or a frame waited longer than
// kMaxQueuedDelay, not counting the decoding of its key frame, which a costly key frame makes long
// on a decoder that keeps up with the frames after it all the same), what waits is dropped, but for
// the newest key frame, and so is every frame up to the next key frame, the first one a decoder can
// take up again at (the parser puts the parameter sets before each IDR frame): the track shows
// fewer pictures, each current. From each key frame the decoder takes the frames that follow for as
// long as it keeps up with them, and drops the rest of the interval once one comes late: a decoder
// that cannot decode every frame shows the first of each interval, as many as its processor allows,
// rather than one picture an interval, and one that keeps up with a whole interval takes every
// frame from then on. A decoder is behind by what its own frames say, never by how long the
// scheduler kept its thread from a processor: a thread below the main thread's priority waits for
// one whenever anything else is runnable on its core, and still keeps up. A frame the decoder made
// no picture of asks for a key frame, and so does a frame dropped while the decoder has nothing to
// do.
class VideoDecodingQueue {
 public:
  // A few pictures, or a few hundred milliseconds, absorb a network burst after a short stall and
  // a decoder's slow first frame; more than that, and the picture shown lags its camera visibly.
  // 15 frames are half a second at 30 fps; 400 ms bound slower cameras as much.
  static constexpr std::size_t kMaxQueuedFrames = 15;
  static constexpr std::chrono::milliseconds kMaxQueuedDelay{400};
  // A picture handed on later than this after its frame arrived is not shown: a decoder that cannot
  // decode even a key frame in time shows none, and the wall's stall rule says so, rather than
  // pictures seconds old as live. A frame that waited longer is not decoded.
  static constexpr std::chrono::milliseconds kMaxPictureDelay{1000};
  // Added to the main thread's nice value for the decoding thread: under Linux's scheduler a
  // thread 5 steps nicer weighs a third, so the main and render threads keep their pace beside the
  // decoders of a wall, whose work the bounds above limit once they are behind. At 10 steps (a
  // tenth) a key frame waited so long for the processor beside busy threads (5 ms of decoding took
  // 200 ms) that every cell's pictures came late.
  static constexpr int kNicenessAboveMain = 5;

  // What became of frames: decoded, dropped (undecoded, or refused by the decoder), and whether
  // the receiver should ask the sender for a key frame.
  struct Progress {
    std::uint32_t decoded = 0;
    std::uint32_t dropped = 0;
    bool needsKeyFrame = false;
  };

  // `report` runs on the decoding thread with what happened there; the track renders the
  // decoded pictures.
  VideoDecodingQueue(std::shared_ptr<VideoDecoderFactory> decoders, std::shared_ptr<ReceiveTrack> track,
                     std::function<void(const Progress&)> report);
  ~VideoDecodingQueue();
  VideoDecodingQueue(const VideoDecodingQueue&) = delete;
  VideoDecodingQueue& operator=(const VideoDecodingQueue&) = delete;

  // Any thread: a frame of the codec named ("H264", "H265"). Returns what the bound dropped.
  Progress push(std::unique_ptr<EncodedFrame> frame, const std::string& codec);
  // Drops the decoder and the frames waiting; the next frame makes a new decoder. `done` runs on
  // the decoding thread after (at once when stopped). Returns what was dropped.
  Progress restart(std::function<void()> done);
  // Drops the waiting frames undecoded; the thread ends by itself after the frame it decodes now,
  // releasing the decoder, and renders nothing it decodes after. Waits for nothing, so that the
  // caller, which may serve calls, goes on at once; only the process's exit waits for the thread
  // (and stops it, if nothing did). Idempotent.
  void stop();

 private:
  struct State;
  static void run(const std::shared_ptr<State>& state);

  const std::shared_ptr<State> state_;
};

}  // namespace Orvo::Driftwing::Rtc
