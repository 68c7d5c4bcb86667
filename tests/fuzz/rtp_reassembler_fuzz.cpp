// Datagrams of an edge (the input split as hostile_inputs.py writes them) through the fragmented-RTP
// reassembler under a small budget; the clock moves on by each datagram's third byte (the high byte
// of an RTP sequence number) in milliseconds. Oracle: the charge never passes the budget, and a
// reassembled packet is never longer than its header and the data the budget let it hold.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "length_prefixed_inputs.h"
#include "webrtc_facade/rtp_fragment_reassembler.h"

namespace {

constexpr std::uint32_t kBudget = 64 * 1024;
constexpr std::uint32_t kMaxAgeMs = 200;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using Orvo::Driftwing::Rtc::DatagramVerdict;
  using Orvo::Driftwing::Rtc::RtpFragmentReassembler;
  std::int64_t now = 0;
  RtpFragmentReassembler reassembler(
      kBudget, kMaxAgeMs, [](RtpFragmentReassembler::LogLevel, const std::string&) {}, [&now] { return now; },
      [] { return std::string("fuzz"); });
  for (const std::span<const std::uint8_t> datagram : mosaiq::fuzz::lengthPrefixedInputs({data, size})) {
    if (datagram.size() > 2) {
      now += datagram[2];
    }
    std::vector<std::uint8_t> replacement;
    const DatagramVerdict verdict = reassembler.onDatagram(datagram, replacement);
    if (reassembler.chargedBytes() > kBudget) {
      __builtin_trap();  // the budget did not hold
    }
    if (verdict == DatagramVerdict::kReplace && (replacement.size() < 12 || replacement.size() > 12 + 60 + kBudget)) {
      __builtin_trap();
    }
    if (verdict != DatagramVerdict::kReplace && !replacement.empty()) {
      __builtin_trap();
    }
  }
  return 0;
}
