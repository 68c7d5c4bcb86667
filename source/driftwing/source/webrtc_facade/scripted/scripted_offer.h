#pragma once

#include "webrtc_facade/rtc_types.h"

#include <string>
#include <vector>

namespace Orvo::Driftwing::Rtc {

// One media section of a scripted description.
struct ScriptedMedia {
  MediaKind kind = MediaKind::kVideo;
  std::string mid;
  std::string streamId;  // msid stream id, e.g. "2-v"
  std::string trackId;
  // rtpmap entries: payload type and "name/clock[/channels]".
  std::vector<std::pair<int, std::string>> codecs;
  std::string direction = "sendonly";
};

// What a scripted remote side offers: media sections and, optionally, a data-channel section.
struct ScriptedOffer {
  std::vector<ScriptedMedia> media;
  bool dataChannels = true;
  std::string fingerprint = "sha-256 00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF:00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF";

  // SDP text of the offer.
  std::string toSdp() const;
  // A video section with H.264 on payload 96, e.g. for stream id "2-v".
  static ScriptedMedia video(std::string mid, std::string streamId);
  // An audio section with Opus on payload 111.
  static ScriptedMedia audio(std::string mid, std::string streamId);
};

// What the scripted layer reads back from a description.
struct ParsedMediaSection {
  std::string kind;  // "audio", "video", "application"
  std::string mid;
  std::string streamId;
  std::string trackId;
  std::string direction;
  std::vector<std::pair<int, std::string>> codecs;
};

std::vector<ParsedMediaSection> parseMediaSections(const std::string& sdp);

}  // namespace Orvo::Driftwing::Rtc
