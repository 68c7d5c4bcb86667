/*
 * A mutex-guarded deque hands packets from the producer to one waiting consumer, keeping the run
 * tag and queued seconds in step with its contents.
 */
#include "videowall/cloud_archive/packet_q.h"

namespace Orvo::CloudArchive {

void PacketQ::put(Packet packet) {
  const std::lock_guard lock(_mutex);
  // Overwrites the caller's tag under the lock, so no flush can slip between tagging and queueing.
  packet.tag = _tag;
  _duration += packet.duration;
  _packets.push_back(std::move(packet));
  _condition.notify_one();
}

Packet PacketQ::get() {
  std::unique_lock lock(_mutex);
  _condition.wait(lock, [this] { return !_packets.empty() || _shutdown; });
  // Shutdown wins over queued packets, which stay in the deque until a flush.
  if (_shutdown) {
    return Packet{nullptr, nullptr, 0, 0, true};
  }
  Packet packet = std::move(_packets.front());
  _packets.pop_front();
  _duration -= packet.duration;
  return packet;
}

void PacketQ::flush() {
  const std::lock_guard lock(_mutex);
  ++_tag;
  _packets.clear();
  // Heads the new run, so the decoder is flushed before newer data: from tag 4, one packet tagged
  // 5 remains.
  _packets.push_back(Packet{nullptr, nullptr, 0, _tag, true});
  _duration = 0;
  _condition.notify_one();
}

std::uint64_t PacketQ::tag() const {
  const std::lock_guard lock(_mutex);
  return _tag;
}

void PacketQ::start() {
  const std::lock_guard lock(_mutex);
  _shutdown = false;
  _condition.notify_one();
}

void PacketQ::shutdown() {
  const std::lock_guard lock(_mutex);
  _shutdown = true;
  // Waking one thread is enough while each queue has a single consumer.
  _condition.notify_one();
}

bool PacketQ::isEmpty() const {
  const std::lock_guard lock(_mutex);
  return _packets.empty();
}

bool PacketQ::isShutdown() const {
  const std::lock_guard lock(_mutex);
  return _shutdown;
}

double PacketQ::duration() const {
  const std::lock_guard lock(_mutex);
  return _duration;
}

}  // namespace Orvo::CloudArchive
