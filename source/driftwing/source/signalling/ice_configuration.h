#pragma once

#include "v2/common/video/webrtc/ice_candidate_filters.pb.h"
#include "v2/common/video/webrtc/ice_server.pb.h"

#include <google/protobuf/repeated_ptr_field.h>

#include <string>
#include <vector>

namespace Orvo::Driftwing {

// One ICE server of the peer connection.
struct IceServerEntry {
  std::vector<std::string> urls;
  std::string username;
  std::string password;

  bool operator==(const IceServerEntry&) const = default;
};

// The cloud's ICE servers as peer-connection servers; with turnOverTcp every URI that begins with
// "turn" (also "turns") gets "?transport=tcp".
std::vector<IceServerEntry> iceServerEntries(
    const google::protobuf::RepeatedPtrField<systems::orvo::api::desktop::v2::common::video::webrtc::IceServer>&
        servers,
    bool turnOverTcp);

// The candidate kinds and protocols the client lets the cloud side use.
struct IceFilterSettings {
  bool host = true;
  bool reflexive = true;
  bool relay = true;
  bool tcp = true;
  bool udp = true;
  bool forceTcpForTurn = false;
};

systems::orvo::api::desktop::v2::common::video::webrtc::IceCandidateFilters iceCandidateFilters(
    const IceFilterSettings& settings);

}  // namespace Orvo::Driftwing
