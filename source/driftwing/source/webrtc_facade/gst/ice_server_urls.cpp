#include "webrtc_facade/gst/ice_server_urls.h"

#include <glib.h>

namespace Orvo::Driftwing::Rtc {

namespace {

std::string escaped(const std::string& text) {
  gchar* value = g_uri_escape_string(text.c_str(), nullptr, FALSE);
  std::string result = value != nullptr ? value : "";
  g_free(value);
  return result;
}

// host[:port] with an optional ?transport=udp|tcp; nothing else may follow the scheme.
bool plainAddress(const std::string& rest) {
  if (rest.empty() || rest.find_first_of("@/ \t\r\n") != std::string::npos) {
    return false;
  }
  const auto query = rest.find('?');
  if (query == std::string::npos) {
    return true;
  }
  const std::string parameters = rest.substr(query + 1);
  return parameters == "transport=udp" || parameters == "transport=tcp";
}

}  // namespace

WebrtcbinIceServers webrtcbinIceServers(const std::vector<IceServer>& servers) {
  WebrtcbinIceServers result;
  for (const IceServer& server : servers) {
    for (const std::string& url : server.urls) {
      const auto colon = url.find(':');
      if (colon == std::string::npos) {
        continue;
      }
      const std::string scheme = url.substr(0, colon);
      const std::string rest = url.substr(colon + 1);
      if (!plainAddress(rest)) {
        continue;
      }
      if ((scheme == "stun" || scheme == "stuns") && !result.stun) {
        result.stun = "stun://" + rest.substr(0, rest.find('?'));
      } else if (scheme == "turn" || scheme == "turns") {
        result.turn.push_back(scheme + "://" + escaped(server.username) + ":" + escaped(server.password) + "@" + rest);
      }
    }
  }
  return result;
}

}  // namespace Orvo::Driftwing::Rtc
