/*
 * Blocks the producer while the queue is full and the consumer while it is empty, both on one
 * condition variable. Packets leave in the order they came, ownership moving with them. Closing is
 * final: it discards what waits and makes later pushes and pops return without waiting.
 */
#include "videowall/utils/bounded_packet_queue.h"

extern "C" {
#include <libavcodec/packet.h>
}

namespace orvo::desktop::utils {

BoundedPacketQueue::BoundedPacketQueue(std::size_t capacity) : capacity(capacity) {}

bool BoundedPacketQueue::push(PacketPointer packet) {
  std::unique_lock lock(mutex);
  condition.wait(lock, [this] { return closed || entries.size() < capacity; });
  if (closed) {
    return false;
  }
  entries.push_back(std::move(packet));
  condition.notify_one();
  return true;
}

PacketPointer BoundedPacketQueue::pop() {
  std::unique_lock lock(mutex);
  condition.wait(lock, [this] { return closed || !entries.empty(); });
  if (closed) {
    return {};
  }
  PacketPointer packet = std::move(entries.front());
  entries.pop_front();
  condition.notify_one();
  return packet;
}

void BoundedPacketQueue::close() {
  // Declared before the lock, so destroyed after it: the packets are freed with the mutex
  // released.
  std::deque<PacketPointer> freed;
  std::lock_guard lock(mutex);
  closed = true;
  freed.swap(entries);
  condition.notify_all();
}

bool BoundedPacketQueue::isClosed() const {
  std::lock_guard lock(mutex);
  return closed;
}

std::size_t BoundedPacketQueue::size() const {
  std::lock_guard lock(mutex);
  return entries.size();
}

}  // namespace orvo::desktop::utils
