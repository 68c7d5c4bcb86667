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
// A decoder that keeps up takes every frame. One that falls behind (kMaxQueuedFrames waiting, or a
// frame waited longer than kMaxQueuedDelay, not counting the decoding of its key frame, which a
// costly key frame makes long on a decoder that keeps up with the frames after it all the same)
// lags until it finds no frame waiting: it goes on decoding the frames of the interval in order,
// all its processor allows, for as long as their pictures come within the picture bound, and the
// newest key frame, arriving or waiting, drops what waits before it, the decoder taking up there
// (the parser puts the parameter sets before each IDR frame). A cell whose cores cannot decode every
// frame thus shows as many pictures of each interval as its share of them allows, each at most
// about an interval old, instead of the first few and then none. The picture bound is the key-frame
// interval measured plus half a second (within kMinPictureDelay and kMaxPictureDelay): a lagging
// decoder's pictures at the end of an interval are that old. A frame that waited longer than the
// bound, or whose picture came later, is not shown, and neither are the frames after it up to the
// next key frame: the wall's stall rule says so rather than showing pictures long past as live. A
// decoder is behind by what its own frames say, never by how long the scheduler kept its thread
// from a processor. At most kMaxWaitingFrames wait, which bounds the memory; beyond that the frames
// arriving go up to the next key frame. A frame after a loss on the way goes too, with the frames
// up to the next key frame, and asks for a key frame; so does a frame the decoder made no picture
// of, and a frame dropped while the decoder has nothing to do.
class VideoDecodingQueue {
 public:
  // A few pictures, or a few hundred milliseconds, absorb a network burst after a short stall and
  // a decoder's slow first frame; more than that, and the decoder lags: a key frame arriving then
  // drops what waits. 15 frames are half a second at 30 fps; 400 ms bound slower cameras as much.
  static constexpr std::size_t kMaxQueuedFrames = 15;
  static constexpr std::chrono::milliseconds kMaxQueuedDelay{400};
  // Five seconds of a 30 fps camera, the longest picture bound: the most a lagging decoder can
  // still show of.
  static constexpr std::size_t kMaxWaitingFrames = 150;
  // A picture handed on later than the picture bound after its frame arrived is not shown: the
  // key-frame interval measured plus kPictureDelayOverInterval, never below kMinPictureDelay (also
  // the bound before two key frames came) nor above kMaxPictureDelay, past which a picture is too
  // old to pass for live.
  static constexpr std::chrono::milliseconds kPictureDelayOverInterval{500};
  static constexpr std::chrono::milliseconds kMinPictureDelay{1000};
  static constexpr std::chrono::milliseconds kMaxPictureDelay{5000};
  // Added to the main thread's nice value for the decoding thread: under Linux's scheduler a
  // thread 5 steps nicer weighs a third, so the main and render threads keep their pace beside the
  // decoders of a wall, which decode all the processor left to them allows once they lag. At 10
  // steps (a tenth) a key frame waited so long for the processor beside busy threads (5 ms of
  // decoding took 200 ms) that every cell's pictures came late.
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
