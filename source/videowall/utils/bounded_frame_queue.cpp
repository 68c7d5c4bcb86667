/*
 * Passes stamped frames from a producer to a single consumer under one mutex, with one condition
 * variable for room, frames and closing. The consumer reads the front in place, then pops it,
 * which keeps that frame alive as the last one. Closing stops pushes but leaves the entries
 * readable; clear() empties the queue without reopening it.
 */
#include "videowall/utils/bounded_frame_queue.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace orvo::desktop::utils {

BoundedFrameQueue::BoundedFrameQueue(std::size_t capacity) : capacity(capacity) {}

bool BoundedFrameQueue::push(FrameStamped frame) {
  std::unique_lock lock(mutex);
  condition.wait(lock, [this] { return closed || entries.size() < capacity; });
  if (closed) {
    return false;
  }
  entries.push_back(std::move(frame));
  condition.notify_one();
  return true;
}

std::size_t BoundedFrameQueue::size() const {
  std::lock_guard lock(mutex);
  return entries.size();
}

bool BoundedFrameQueue::empty() const {
  return size() == 0;
}

FrameStamped* BoundedFrameQueue::front() {
  std::lock_guard lock(mutex);
  // The pointer stays good after the lock is gone because push_back on a deque leaves references
  // to its elements valid.
  return entries.empty() ? nullptr : &entries.front();
}

std::optional<double> BoundedFrameQueue::nextTime() const {
  std::lock_guard lock(mutex);
  return entries.size() > 1 ? std::optional(entries[1].pts) : std::nullopt;
}

void BoundedFrameQueue::pop() {
  std::unique_lock lock(mutex);
  if (entries.empty()) {
    return;
  }
  std::unique_ptr<AVFrame, AVFrameDeleter> previous = std::move(lastFrame);
  lastFrame = std::move(entries.front().frame);
  lastPts = entries.front().pts;
  entries.pop_front();
  condition.notify_one();
  // Without this, previous, the later local and so destroyed first, would free its frame with the
  // mutex still held.
  lock.unlock();
}

double BoundedFrameQueue::lastTime() const {
  std::lock_guard lock(mutex);
  return lastPts;
}

void BoundedFrameQueue::close() {
  std::lock_guard lock(mutex);
  closed = true;
  condition.notify_all();
}

void BoundedFrameQueue::reopen() {
  std::lock_guard lock(mutex);
  closed = false;
}

bool BoundedFrameQueue::isClosed() const {
  std::lock_guard lock(mutex);
  return closed;
}

void BoundedFrameQueue::clear() {
  // Declared outside the locked block, so the frames are freed after the mutex is released.
  std::deque<FrameStamped> freed;
  std::unique_ptr<AVFrame, AVFrameDeleter> freedLast;
  {
    std::lock_guard lock(mutex);
    freed.swap(entries);
    freedLast = std::move(lastFrame);
    condition.notify_all();
  }
}

bool BoundedFrameQueue::waitClosed(std::chrono::milliseconds duration) {
  std::unique_lock lock(mutex);
  return condition.wait_for(lock, duration, [this] { return closed; });
}

bool BoundedFrameQueue::waitFilledOrClosed(std::chrono::milliseconds duration) {
  std::unique_lock lock(mutex);
  condition.wait_for(lock, duration, [this] { return closed || !entries.empty(); });
  // False means a frame or a timeout, so the caller has to look at the queue.
  return closed;
}

}  // namespace orvo::desktop::utils
