/*
 * Rebuilds RTP packets that were sent as several datagrams, each marked by a header extension with
 * a packet id, a fragment index and a fragment count. onDatagram() passes other traffic through,
 * stores each fragment under its id and answers kDrop until the last one arrives, then returns the
 * joined packet with kReplace. After each stored fragment reap() enforces the byte and age limits.
 * inTotalBytes_ must equal the sizes of all fragments held, so whatever removes a packet subtracts
 * its sizes too. No lock is taken, so calls on one instance must not overlap.
 */
#include "webrtc_facade/rtp_fragment_reassembler.h"

#include <chrono>
#include <cstdlib>

namespace Orvo::Driftwing::Rtc {

namespace {

constexpr std::uint16_t kFragmentProfile = 0x5A51;  // "ZQ"
constexpr std::uint16_t kFragmentExtensionLength = 6;

std::uint16_t read16(const std::uint8_t* bytes) { return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]); }

std::uint32_t read32(const std::uint8_t* bytes) {
  // The casts come before the shifts because a byte promotes to signed int, where a shift by 24
  // could reach the sign bit.
  return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
         static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

// A steady clock keeps ages right when the wall clock is changed.
std::int64_t steadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

bool isRtcpPacket(std::span<const std::uint8_t> datagram) {
  if (datagram.size() < 4 || (datagram[0] >> 6) != 2) {
    return false;
  }
  const int payloadType = datagram[1] & 0x7F;
  // Masking off the top bit maps RTCP types 192 to 223 onto 64 to 95; type 200 becomes 72. RTP
  // payload types in that range are therefore taken for RTCP.
  return payloadType >= 64 && payloadType < 96;
}

bool isRtpPacket(std::span<const std::uint8_t> datagram) {
  return datagram.size() >= 12 && (datagram[0] >> 6) == 2 && !isRtcpPacket(datagram);
}

RtpFragmentReassembler::RtpFragmentReassembler(std::uint32_t maxPendingBytes, std::uint32_t maxAgeMs, Log log,
                                               Clock clock, std::function<std::string()> debugName)
    : maxPendingBytes_(maxPendingBytes),
      maxAgeMs_(maxAgeMs),
      log_(std::move(log)),
      clock_(clock ? std::move(clock) : Clock(steadyMilliseconds)),
      debugName_(std::move(debugName)) {}

void RtpFragmentReassembler::log(LineKind kind, LogLevel level, const std::string& text) {
  if (!log_) {
    return;
  }
  const auto now = orvo::desktop::utils::LogRateLimiter::Clock::time_point(std::chrono::milliseconds(clock_()));
  // Each kind of line has its own limiter, so a flood of duplicates does not silence the other
  // messages.
  const std::optional<long> leftOut = limiters_[static_cast<std::size_t>(kind)].allow(now);
  if (!leftOut) {
    return;
  }
  const std::string name = debugName_ ? debugName_() : std::string();
  log_(level, name + text);
  if (*leftOut > 0) {
    log_(level, name + ": " + std::to_string(*leftOut) + " more lines like the one before left out");
  }
}

DatagramVerdict RtpFragmentReassembler::onDatagram(std::span<const std::uint8_t> datagram,
                                                   std::vector<std::uint8_t>& replacement) {
  // A zero limit turns reassembly off.
  if (maxPendingBytes_ == 0 || maxAgeMs_ == 0) {
    return DatagramVerdict::kPass;
  }
  if (!isRtpPacket(datagram)) {
    return DatagramVerdict::kPass;
  }
  const std::uint8_t* bytes = datagram.data();
  const std::size_t size = datagram.size();
  // The fixed 12 bytes are followed by 4 per CSRC, so a count of 2 gives 20.
  const std::size_t headerLength = 12 + 4 * static_cast<std::size_t>(bytes[0] & 0x0F);
  // Ten bytes of extension header and fields must be followed by at least one data byte. That
  // keeps dataSize above 0, which lets size 0 mark an empty slot.
  if (size < headerLength || (bytes[0] & 0x10) == 0 || size <= headerLength + 10) {
    return DatagramVerdict::kPass;
  }
  if (read16(bytes + headerLength) != kFragmentProfile) {
    return DatagramVerdict::kPass;
  }
  if (read16(bytes + headerLength + 2) != kFragmentExtensionLength) {
    log(LineKind::kBadExtensionLength, LogLevel::kError, ": in fragmented RTP bad ext len");
    return DatagramVerdict::kDrop;
  }
  // Padding on the fragment itself is refused; the rebuilt packet's padding flag travels in the
  // top bit of the id word.
  if ((bytes[0] & 0x20) != 0) {
    log(LineKind::kPadding, LogLevel::kError, ": in fragmented RTP has padding");
    return DatagramVerdict::kDrop;
  }
  const std::uint32_t word = read32(bytes + headerLength + 4);
  const std::uint32_t id = word & 0x7FFFFFFF;
  const bool padding = (word & 0x80000000u) != 0;
  const std::uint8_t index = bytes[headerLength + 8];
  const std::uint8_t count = bytes[headerLength + 9];
  const std::uint8_t* data = bytes + headerLength + 10;
  const auto dataSize = static_cast<std::uint32_t>(size - (headerLength + 10));

  auto found = inPackets_.try_emplace(id).first;
  InPacket& packet = found->second;
  // A duplicate is dropped before the time, total and received count change, so repeats neither
  // prolong a packet's life nor complete it.
  if (packet.fragments[index].size != 0) {
    log(LineKind::kDuplicate, LogLevel::kWarning,
        ": in fragmented RTP dup (" + std::to_string(id) + ":" + std::to_string(index) + "), sz match = " +
            std::to_string(packet.fragments[index].size == dataSize ? 1 : 0) +
            ", tot match = " + std::to_string(packet.total == count ? 1 : 0));
    return DatagramVerdict::kDrop;
  }
  packet.timeMs = clock_();
  packet.total = count;
  ++packet.received;
  // Copies the header without the fragment extension. Each fragment overwrites it, so the last one
  // to arrive supplies the rebuilt header.
  packet.packet.assign(bytes, bytes + headerLength);
  packet.packet[0] = static_cast<std::uint8_t>((packet.packet[0] & ~0x20) | (padding ? 0x20 : 0));
  // Data is stored in arrival order and found by offset. If index 1 with 500 bytes comes first and
  // index 0 with 1000 second, their offsets are 0 and 500, and joining copies 500 to 1499 before 0
  // to 499.
  packet.fragments[index] = Fragment{static_cast<std::uint32_t>(packet.payload.size()), dataSize};
  packet.payload.insert(packet.payload.end(), data, data + dataSize);
  inTotalBytes_ += dataSize;

  reap(packet.timeMs);
  // reap() may have evicted this very packet, which leaves the earlier reference dangling, so it
  // is looked up again.
  found = inPackets_.find(id);
  if (found == inPackets_.end()) {
    return DatagramVerdict::kDrop;
  }
  InPacket& current = found->second;
  if (current.received != current.total) {
    return DatagramVerdict::kDrop;
  }
  // The bytes are released before joining because both ways out below erase the packet.
  for (const Fragment& fragment : current.fragments) {
    if (inTotalBytes_ < fragment.size) {
      std::abort();  // the pending total always covers the fragments held
    }
    inTotalBytes_ -= fragment.size;
  }
  for (unsigned position = 0; position < current.total; ++position) {
    const Fragment& fragment = current.fragments[position];
    // A matching count does not prove a full set: with a total of 2, indexes 0 and 5 also make
    // two, and position 1 is empty.
    if (fragment.size == 0) {
      log(LineKind::kMissingFragment, LogLevel::kWarning,
          ": in fragmented RTP missing fragment (" + std::to_string(id) + ":" + std::to_string(position) + ")");
      inPackets_.erase(found);
      return DatagramVerdict::kDrop;
    }
    current.packet.insert(current.packet.end(), current.payload.begin() + fragment.offset,
                          current.payload.begin() + fragment.offset + fragment.size);
  }
  replacement = std::move(current.packet);
  inPackets_.erase(found);
  return DatagramVerdict::kReplace;
}

void RtpFragmentReassembler::evict(std::map<std::uint32_t, InPacket>::iterator packet) {
  // The sizes must be subtracted before the erase destroys them.
  for (const Fragment& fragment : packet->second.fragments) {
    if (inTotalBytes_ < fragment.size) {
      std::abort();  // the pending total always covers the fragments held
    }
    inTotalBytes_ -= fragment.size;
  }
  inPackets_.erase(packet);
}

std::uint64_t RtpFragmentReassembler::chargedBytes() const {
  // The fixed cost per packet makes many tiny pending packets count towards the limit as well.
  return inTotalBytes_ + static_cast<std::uint64_t>(inPackets_.size()) * kPacketCost;
}

void RtpFragmentReassembler::reap(std::int64_t nowMs) {
  for (;;) {
    // The map is ordered by id, so the lowest id goes first. An empty map is charged 0 bytes, so
    // begin() is valid here.
    if (chargedBytes() > maxPendingBytes_) {
      evict(inPackets_.begin());
      continue;
    }
    if (inPackets_.empty()) {
      return;
    }
    // Age runs from the latest fragment stored. With a limit of 100 ms, a packet last fed at 1000
    // stays at 1100 and goes at 1101.
    if (inPackets_.begin()->second.timeMs + static_cast<std::int64_t>(maxAgeMs_) >= nowMs) {
      return;
    }
    evict(inPackets_.begin());
  }
}

}  // namespace Orvo::Driftwing::Rtc
