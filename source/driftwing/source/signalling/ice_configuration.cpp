/*
 * Converts ICE settings between the client's plain structs and the cloud's protobuf messages:
 * server lists come in, candidate filters go out.
 */
#include "signalling/ice_configuration.h"

namespace Orvo::Driftwing {

namespace webrtc = systems::orvo::api::desktop::v2::common::video::webrtc;

std::vector<IceServerEntry> iceServerEntries(const google::protobuf::RepeatedPtrField<webrtc::IceServer>& servers,
                                             bool turnOverTcp) {
  std::vector<IceServerEntry> entries;
  entries.reserve(static_cast<size_t>(servers.size()));
  for (const webrtc::IceServer& server : servers) {
    IceServerEntry entry{{server.urls().begin(), server.urls().end()}, server.username(), server.credential()};
    if (turnOverTcp) {
      for (std::string& url : entry.urls) {
        if (url.starts_with("turn")) {
          // Changes the entry's own copy of the text: "turn:host" becomes
          // "turn:host?transport=tcp", while a "stun:" URI stays as received.
          url += "?transport=tcp";
        }
      }
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

webrtc::IceCandidateFilters iceCandidateFilters(const IceFilterSettings& settings) {
  webrtc::IceCandidateFilters filters;
  // The false flags are written too, so both sub-filters are present in the message even when
  // every kind and protocol is refused.
  filters.mutable_type_filter()->set_host(settings.host);
  filters.mutable_type_filter()->set_reflexive(settings.reflexive);
  filters.mutable_type_filter()->set_relay(settings.relay);
  filters.mutable_protocol_filter()->set_tcp(settings.tcp);
  filters.mutable_protocol_filter()->set_udp(settings.udp);
  filters.set_force_tcp_for_turn(settings.forceTcpForTurn);
  return filters;
}

}  // namespace Orvo::Driftwing
