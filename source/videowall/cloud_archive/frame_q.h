#pragma once

#include "videowall/utils/av_deleters.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>

extern "C" {
#include <libavutil/frame.h>
}

namespace Orvo::CloudArchive {

inline constexpr std::uint64_t kNoTag = std::numeric_limits<std::uint64_t>::max();

// One decoded picture or audio block, with the tag of the packet run it came from.
struct Frame {
  std::unique_ptr<AVFrame, orvo::desktop::utils::AVFrameDeleter> frame;
  double pts = 0;
  double speed = 0;
  std::uint64_t tag = kNoTag;
};

// Decoded frames on their way to presentation: the decoder waits while `capacity` frames are queued.
// The frame taken last by next() stays in the last-frame slot.
class FrameQ {
public:
  explicit FrameQ(std::size_t capacity);

  // Waits while full; a frame put into (or waiting on) a shut-down queue is dropped.
  void put(Frame frame);
  // Never waits: an empty Frame when nothing is queued.
  Frame get();
  // Only the single consumer may use these pointers, and only until it calls get() or next().
  Frame* peek();
  Frame* peekNext();
  Frame* peekLast();
  void next();
  bool isEmpty() const;
  void start();
  void shutdown();

private:
  std::deque<Frame> _frames;
  Frame _last;
  const std::size_t _capacity;
  mutable std::mutex _mutex;
  std::condition_variable _condition;
  bool _shutdown = false;
};

}  // namespace Orvo::CloudArchive
