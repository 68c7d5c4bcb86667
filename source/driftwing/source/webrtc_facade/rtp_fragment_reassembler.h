#pragma once

#include "webrtc_facade/datagram_hook.h"
#include "log_rate_limiter/log_rate_limiter.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Orvo::Driftwing::Rtc {

// Reassembles RTP packets that the sender split into fragments because they exceed one datagram.
// A fragment is an RTP packet whose header extension has the profile "ZQ" (0x5A51) and length 6;
// the extension's first word holds the whole packet's padding bit (bit 31) and its id (bits
// 30..0), then one byte fragment index, one byte fragment count, and from there the piece of the
// packet. Everything else passes unchanged. Works below SRTP: the fragments' RTP headers are
// clear text and the reassembled packet is what SRTP then authenticates and decrypts.
class RtpFragmentReassembler : public DatagramReceiveHook {
 public:
  enum class LogLevel { kWarning, kError };
  using Log = std::function<void(LogLevel, const std::string&)>;
  using Clock = std::function<std::int64_t()>;  // milliseconds

  // The budget is charged with the fragment data held and with each pending packet's own cost
  // (kPacketCost), so that many tiny fragments of distinct ids stay as bounded as a few large ones.
  // A limit of 0 switches reassembly off. `debugName` prefixes every log line (may be empty). Each
  // kind of line is written once a second at most, by the clock given.
  RtpFragmentReassembler(std::uint32_t maxPendingBytes, std::uint32_t maxAgeMs, Log log = {}, Clock clock = {},
                         std::function<std::string()> debugName = {});

  DatagramVerdict onDatagram(std::span<const std::uint8_t> datagram, std::vector<std::uint8_t>& replacement) override;

  // Fragment data held for incomplete packets.
  std::uint32_t pendingBytes() const { return inTotalBytes_; }
  std::size_t pendingPackets() const { return inPackets_.size(); }
  // What the budget is charged with: the data plus kPacketCost per pending packet.
  std::uint64_t chargedBytes() const;

 private:
  struct Fragment {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;  // 0: not received
  };
  struct InPacket {
    std::int64_t timeMs = 0;
    std::uint8_t received = 0;
    std::uint8_t total = 0;
    std::vector<std::uint8_t> packet;
    std::vector<std::uint8_t> payload;
    std::array<Fragment, 256> fragments{};
  };


 public:
  // One pending packet beside its data: its fragment slots and vectors, the map node holding it
  // (about three pointers and a colour, rounded up) and the longest RTP header it may store.
  static constexpr std::uint32_t kPacketCost = sizeof(InPacket) + 64 + 12 + 15 * 4;

 private:
  void reap(std::int64_t nowMs);
  void evict(std::map<std::uint32_t, InPacket>::iterator packet);
  // The kinds of line a faulty datagram writes; each has its own limiter.
  enum class LineKind { kBadExtensionLength, kPadding, kDuplicate, kMissingFragment, kCount };
  void log(LineKind kind, LogLevel level, const std::string& text);

  const std::uint32_t maxPendingBytes_;
  const std::uint32_t maxAgeMs_;
  const Log log_;
  const Clock clock_;
  const std::function<std::string()> debugName_;
  std::map<std::uint32_t, InPacket> inPackets_;
  std::uint32_t inTotalBytes_ = 0;
  std::array<orvo::desktop::utils::LogRateLimiter, static_cast<std::size_t>(LineKind::kCount)> limiters_;
};

// Whether a datagram is RTP (version 2, at least a fixed header, payload type outside the RTCP
// range) or RTCP.
bool isRtpPacket(std::span<const std::uint8_t> datagram);
bool isRtcpPacket(std::span<const std::uint8_t> datagram);

}  // namespace Orvo::Driftwing::Rtc
