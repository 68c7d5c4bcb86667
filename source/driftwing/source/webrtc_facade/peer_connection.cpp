/*
 * Collects the receiver or the sender of each transceiver from a single transceivers() call, so
 * index i of either result belongs to index i of that list.
 */
#include "webrtc_facade/peer_connection.h"

namespace Orvo::Driftwing::Rtc {

std::vector<std::shared_ptr<Receiver>> PeerConnection::receivers() const {
  std::vector<std::shared_ptr<Receiver>> result;
  for (const auto& transceiver : transceivers()) {
    result.push_back(transceiver->receiver());
  }
  return result;
}

std::vector<std::shared_ptr<Sender>> PeerConnection::senders() const {
  std::vector<std::shared_ptr<Sender>> result;
  for (const auto& transceiver : transceivers()) {
    result.push_back(transceiver->sender());
  }
  return result;
}

}  // namespace Orvo::Driftwing::Rtc
