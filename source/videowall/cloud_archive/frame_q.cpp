/*
 * Hands frames from a decoder to one consumer through a bounded deque under a mutex. put() blocks
 * on the condition until get() or next() makes room, or shutdown() ends the wait; start() lets
 * frames in again.
 */
#include "videowall/cloud_archive/frame_q.h"

namespace Orvo::CloudArchive {

FrameQ::FrameQ(std::size_t capacity) : _capacity(capacity) {}

void FrameQ::put(Frame frame) {
  std::unique_lock lock(_mutex);
  _condition.wait(lock, [this] { return _frames.size() < _capacity || _shutdown; });
  if (_shutdown) {
    return;
  }
  _frames.push_back(std::move(frame));
}

Frame FrameQ::get() {
  const std::lock_guard lock(_mutex);
  if (_frames.empty()) {
    return Frame{};
  }
  Frame frame = std::move(_frames.front());
  _frames.pop_front();
  _condition.notify_one();
  return frame;
}

Frame* FrameQ::peek() {
  const std::lock_guard lock(_mutex);
  // Appending to a deque keeps references valid, so put() may run while the consumer holds this
  // pointer.
  return _frames.empty() ? nullptr : &_frames.front();
}

Frame* FrameQ::peekNext() {
  const std::lock_guard lock(_mutex);
  return _frames.size() < 2 ? nullptr : &_frames[1];
}

// Not null even before the first next(): the slot then holds an empty Frame. get() leaves it
// untouched.
Frame* FrameQ::peekLast() { return &_last; }

void FrameQ::next() {
  const std::lock_guard lock(_mutex);
  if (_frames.empty()) {
    return;
  }
  _last = std::move(_frames.front());
  _frames.pop_front();
  _condition.notify_one();
}

bool FrameQ::isEmpty() const {
  const std::lock_guard lock(_mutex);
  return _frames.empty();
}

void FrameQ::start() {
  const std::lock_guard lock(_mutex);
  _shutdown = false;
}

void FrameQ::shutdown() {
  const std::lock_guard lock(_mutex);
  _shutdown = true;
  _frames.clear();
  _condition.notify_one();
}

}  // namespace Orvo::CloudArchive
