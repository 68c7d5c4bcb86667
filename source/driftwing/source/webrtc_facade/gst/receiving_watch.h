#pragma once

#include "webrtc_facade/rtc_types.h"

#include <atomic>
#include <chrono>

namespace Orvo::Driftwing::Rtc {

// The connection state the backend reports: webrtcbin's, except that a connection that receives
// nothing is kDisconnected. libnice tells of a vanished peer only when its consent runs out, some
// 30 s later, and never reports disconnected; libwebrtc, which this backend stands in for, calls a
// connection disconnected once no datagram arrived for 2.5 s, and connected again when they do.
class ReceivingWatch {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kReceivingTimeout{2500};

  // Any thread, once for every datagram received on the connection's transport.
  void onDatagram(Clock::time_point now);

  // The two transitions; the caller serialises them. Each answers the state to report.
  // webrtcbin's state changed (a connection reported connected starts as receiving).
  PeerConnectionState onUnderlyingState(PeerConnectionState state, Clock::time_point now);
  // Time passed: a connected transport may have stopped or started receiving.
  PeerConnectionState onTick(Clock::time_point now) const;

 private:
  std::atomic<Clock::rep> lastDatagram_{Clock::time_point::min().time_since_epoch().count()};
  PeerConnectionState underlying_ = PeerConnectionState::kNew;
  Clock::time_point connectedAt_;
};

}  // namespace Orvo::Driftwing::Rtc
