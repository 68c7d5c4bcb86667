#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "videowall/utils/frame_stamped.h"

namespace orvo::desktop::utils {

// The queue in front of a sink: the decoder's thread pushes (and waits while the queue is full), the sink's one
// consumer looks at the front in place and pops it. The frame taken out last stays alive until the next pop.
class BoundedFrameQueue {
 public:
  explicit BoundedFrameQueue(std::size_t capacity);

  // Appends, waiting while the queue is full. False when the queue is or becomes closed: the frame is freed.
  bool push(FrameStamped frame);

  std::size_t size() const;
  bool empty() const;

  // The front entry, or null when the queue is empty. Only the consumer may use it: it alone removes entries,
  // so the entry stays in place while it reads it without the lock.
  FrameStamped* front();

  // The presentation time of the entry after the front, if there is one.
  std::optional<double> nextTime() const;

  // Removes the front: its frame becomes the last frame (the earlier one is freed), its time the last time.
  void pop();

  // Presentation time of the frame popped last; 0 before the first pop.
  double lastTime() const;

  // Refuses further pushes and wakes every waiter. The entries stay until clear(), so that a consumer still
  // reading the front is not cut short.
  void close();
  bool isClosed() const;
  // Takes pushes again after close().
  void reopen();

  // Frees every entry and the last frame.
  void clear();

  // Waits for `duration` or until the queue is closed, whichever comes first; true when closed.
  bool waitClosed(std::chrono::milliseconds duration);
  // The same, ending also as soon as the queue holds a frame (at once when it holds one already).
  bool waitFilledOrClosed(std::chrono::milliseconds duration);

 private:
  const std::size_t capacity;
  mutable std::mutex mutex;
  std::condition_variable condition;
  std::deque<FrameStamped> entries;
  bool closed = false;
  std::unique_ptr<AVFrame, AVFrameDeleter> lastFrame;
  double lastPts = 0.0;
};

}  // namespace orvo::desktop::utils
