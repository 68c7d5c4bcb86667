#pragma once

#include "webrtc_facade/rtc_types.h"

#include <atomic>
#include <chrono>
#include <cstdint>

namespace Orvo::Driftwing::Rtc {

// The connection state the backend reports: webrtcbin's, except that a connection carrying media
// that receives nothing is kDisconnected. libnice tells of a vanished peer only when its consent
// runs out, some 30 s later, and never reports disconnected; libwebrtc, which this backend stands
// in for, calls a connection disconnected once nothing arrived for 2.5 s, and connected again
// when it does. libwebrtc counts its ICE checks, which keep a quiet peer that answers them
// receiving; libnice keeps them to itself. A peer that sends media sends RTP or RTCP every
// second or so; one without media (its data channels only) may be quiet for any time and alive:
// its connection is judged once media has arrived on it, before that ICE consent tells. So is one
// whose peer sends no media section any more (a camera whose last stream ended, its connection
// kept for the next): quiet on purpose until media is sent again and arrives.
class ReceivingWatch {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kReceivingTimeout{2500};

  // Any thread, once for every datagram received on the connection's transport, with its first
  // byte: 128 to 191 is RTP or RTCP (RFC 7983).
  void onDatagram(Clock::time_point now, std::uint8_t firstByte);

  // The two transitions; the caller serialises them. Each answers the state to report.
  // webrtcbin's state changed (a connection reported connected starts as receiving).
  PeerConnectionState onUnderlyingState(PeerConnectionState state, Clock::time_point now);
  // Time passed: a connected transport may have stopped or started receiving.
  PeerConnectionState onTick(Clock::time_point now) const;
  // A remote description was applied: whether any of its audio or video sections sends.
  void onRemoteMedia(bool sending);

 private:
  std::atomic<Clock::rep> lastDatagram_{Clock::time_point::min().time_since_epoch().count()};
  std::atomic<bool> carriesMedia_ = false;
  std::atomic<bool> remoteSends_ = true;
  PeerConnectionState underlying_ = PeerConnectionState::kNew;
  Clock::time_point connectedAt_;
};

}  // namespace Orvo::Driftwing::Rtc
