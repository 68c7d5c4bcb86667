#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>

#include "videowall/utils/av_deleters.h"

namespace orvo::desktop::utils {

using PacketPointer = std::unique_ptr<AVPacket, AVPacketDeleter>;

// The queue in front of a decoder: the stream's reader pushes and waits while the queue is full; the decoder's
// worker pops and waits while it is empty. Closing wakes both and ends the worker.
class BoundedPacketQueue {
 public:
  static constexpr std::size_t kCapacity = 512;

  explicit BoundedPacketQueue(std::size_t capacity = kCapacity);

  // Appends, waiting while the queue is full. False when the queue is or becomes closed: the packet is freed.
  bool push(PacketPointer packet);

  // The front packet, waiting while the queue is empty; an empty pointer once the queue is closed, even if
  // packets remain.
  PacketPointer pop();

  // Refuses further pushes, frees the waiting packets and wakes every waiter.
  void close();
  bool isClosed() const;

  std::size_t size() const;

 private:
  const std::size_t capacity;
  mutable std::mutex mutex;
  std::condition_variable condition;
  std::deque<PacketPointer> entries;
  bool closed = false;
};

}  // namespace orvo::desktop::utils
