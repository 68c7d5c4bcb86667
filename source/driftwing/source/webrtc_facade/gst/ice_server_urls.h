#pragma once

#include "webrtc_facade/rtc_types.h"

#include <optional>
#include <string>
#include <vector>

namespace Orvo::Driftwing::Rtc {

// The ICE servers in webrtcbin's URL forms: one STUN server ("stun://host:port") and every TURN
// server ("turn://user:password@host:port?transport=..", "turns://.."). Credentials are
// percent-escaped, so nothing in them can change the URL's structure. URLs of other schemes are
// left out.
struct WebrtcbinIceServers {
  std::optional<std::string> stun;
  std::vector<std::string> turn;  // hold credentials: never logged
};

WebrtcbinIceServers webrtcbinIceServers(const std::vector<IceServer>& servers);

}  // namespace Orvo::Driftwing::Rtc
