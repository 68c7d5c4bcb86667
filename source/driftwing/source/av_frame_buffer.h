#pragma once

#include "webrtc_facade/video_decoding.h"

#include <atomic>

struct AVFrame;

namespace Orvo::Driftwing {

// Frees an FFmpeg frame; the deleter of every decoded frame handed to the application.
struct AVFrameDeleter {
  void operator()(AVFrame* frame) const;
};

// The native picture buffer of the library's decoders: it owns one FFmpeg frame until a consumer
// takes it out.
class AvFrameBuffer : public Rtc::VideoFrameBuffer {
 public:
  // Takes ownership.
  explicit AvFrameBuffer(AVFrame* frame);
  ~AvFrameBuffer() override;
  AvFrameBuffer(const AvFrameBuffer&) = delete;
  AvFrameBuffer& operator=(const AvFrameBuffer&) = delete;

  bool isNative() const override { return true; }
  // 0 x 0 once the frame was taken.
  int width() const override { return width_.load(); }
  int height() const override { return height_.load(); }
  // The frame, now owned by the caller; null when it was already taken.
  AVFrame* take() {
    width_.store(0);
    height_.store(0);
    return frame_.exchange(nullptr);
  }

 private:
  std::atomic<AVFrame*> frame_;
  std::atomic<int> width_;
  std::atomic<int> height_;
};

}  // namespace Orvo::Driftwing
