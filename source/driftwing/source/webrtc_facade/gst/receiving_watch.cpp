#include "webrtc_facade/gst/receiving_watch.h"

#include <algorithm>

namespace Orvo::Driftwing::Rtc {

void ReceivingWatch::onDatagram(Clock::time_point now, std::uint8_t firstByte) {
  lastDatagram_.store(now.time_since_epoch().count(), std::memory_order_relaxed);
  if (firstByte >= 128 && firstByte <= 191) {
    carriesMedia_.store(true, std::memory_order_relaxed);
  }
}

PeerConnectionState ReceivingWatch::onUnderlyingState(PeerConnectionState state, Clock::time_point now) {
  if (state == PeerConnectionState::kConnected && underlying_ != PeerConnectionState::kConnected) {
    connectedAt_ = now;
  }
  underlying_ = state;
  return onTick(now);
}

PeerConnectionState ReceivingWatch::onTick(Clock::time_point now) const {
  if (underlying_ != PeerConnectionState::kConnected || !remoteSends_.load(std::memory_order_relaxed) ||
      !carriesMedia_.load(std::memory_order_relaxed)) {
    return underlying_;
  }
  const Clock::time_point last =
      std::max(connectedAt_, Clock::time_point(Clock::duration(lastDatagram_.load(std::memory_order_relaxed))));
  return now - last < kReceivingTimeout ? PeerConnectionState::kConnected : PeerConnectionState::kDisconnected;
}

void ReceivingWatch::onRemoteMedia(bool sending) {
  // Media sent again is judged once it arrives, as a connection's first: the renegotiation and its
  // first packets may take longer than the timeout after a long quiet.
  if (remoteSends_.exchange(sending, std::memory_order_relaxed) != sending && sending) {
    carriesMedia_.store(false, std::memory_order_relaxed);
  }
}

}  // namespace Orvo::Driftwing::Rtc
