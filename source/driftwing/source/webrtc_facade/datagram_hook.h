#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace Orvo::Driftwing::Rtc {

enum class DatagramVerdict {
  kPass,     // hand the datagram up unchanged
  kDrop,     // hand nothing up
  kReplace,  // hand up the replacement instead
};

// Sees every datagram that a transport received from ICE, below DTLS and SRTP (so RTP headers are
// in clear). Runs on the network thread of that transport.
class DatagramReceiveHook {
 public:
  virtual ~DatagramReceiveHook() = default;
  virtual DatagramVerdict onDatagram(std::span<const std::uint8_t> datagram,
                                     std::vector<std::uint8_t>& replacement) = 0;
};

// Makes one hook per transport of a peer connection.
using DatagramReceiveHookFactory = std::function<std::unique_ptr<DatagramReceiveHook>()>;

}  // namespace Orvo::Driftwing::Rtc
