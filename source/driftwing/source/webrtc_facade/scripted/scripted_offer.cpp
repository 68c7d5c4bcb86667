/*
 * Writes a scripted offer as SDP text and reads media sections back out of such text. video() and
 * audio() build sections with one fixed codec each, and toSdp() prints them in order, followed by
 * an optional data-channel section. parseMediaSections() goes line by line and assigns each
 * attribute it knows to the latest "m=" line; other lines are ignored.
 */
#include "webrtc_facade/scripted/scripted_offer.h"

#include <sstream>

namespace Orvo::Driftwing::Rtc {

namespace {

std::string trimmed(std::string line) {
  // SDP lines end in "\r\n" and getline() removes only the "\n", so "a=inactive\r" would fail the
  // exact comparisons in the parser without this.
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
    line.pop_back();
  }
  return line;
}

}  // namespace

ScriptedMedia ScriptedOffer::video(std::string mid, std::string streamId) {
  ScriptedMedia media;
  media.kind = MediaKind::kVideo;
  media.mid = std::move(mid);
  // Built before streamId is moved from in the next statement: "2-v" gives the track id
  // "track-2-v".
  media.trackId = "track-" + streamId;
  media.streamId = std::move(streamId);
  media.codecs = {{96, "H264/90000"}};
  return media;
}

ScriptedMedia ScriptedOffer::audio(std::string mid, std::string streamId) {
  ScriptedMedia media;
  media.kind = MediaKind::kAudio;
  media.mid = std::move(mid);
  media.trackId = "track-" + streamId;
  media.streamId = std::move(streamId);
  media.codecs = {{111, "opus/48000/2"}};
  return media;
}

std::string ScriptedOffer::toSdp() const {
  std::ostringstream out;
  out << "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nt=0 0\r\n";
  // The group lists the mid of every section written below: mids "0" and "1" with data channels
  // give "a=group:BUNDLE 0 1 dc". The "dc" has to match the a=mid line of the data-channel
  // section.
  std::string bundle = "a=group:BUNDLE";
  for (const ScriptedMedia& media : this->media) {
    bundle += " " + media.mid;
  }
  if (dataChannels) {
    bundle += " dc";
  }
  out << bundle << "\r\n";
  for (const ScriptedMedia& media : this->media) {
    out << "m=" << mediaKindName(media.kind) << " 9 UDP/TLS/RTP/SAVPF";
    for (const auto& [payloadType, _] : media.codecs) {
      out << " " << payloadType;
    }
    out << "\r\nc=IN IP4 0.0.0.0\r\na=ice-ufrag:abcd\r\na=ice-pwd:abcdefghijklmnopqrstuvwx\r\na=fingerprint:" << fingerprint
        << "\r\na=setup:actpass\r\na=mid:" << media.mid << "\r\na=" << media.direction << "\r\na=rtcp-mux\r\na=msid:"
        << media.streamId << " " << media.trackId << "\r\n";
    for (const auto& [payloadType, codec] : media.codecs) {
      out << "a=rtpmap:" << payloadType << " " << codec << "\r\n";
    }
  }
  if (dataChannels) {
    out << "m=application 9 UDP/DTLS/SCTP webrtc-datachannel\r\nc=IN IP4 0.0.0.0\r\na=ice-ufrag:abcd\r\n"
           "a=ice-pwd:abcdefghijklmnopqrstuvwx\r\na=fingerprint:"
        << fingerprint << "\r\na=setup:actpass\r\na=mid:dc\r\na=sctp-port:5000\r\n";
  }
  return out.str();
}

std::vector<ParsedMediaSection> parseMediaSections(const std::string& sdp) {
  std::vector<ParsedMediaSection> sections;
  std::istringstream in(sdp);
  std::string line;
  while (std::getline(in, line)) {
    line = trimmed(line);
    if (line.starts_with("m=")) {
      ParsedMediaSection section;
      // For "m=video 9 ..." the space is at index 7, so 5 characters are taken: "video". With no
      // space the count is huge and substr() takes the rest of the line.
      section.kind = line.substr(2, line.find(' ') - 2);
      // SDP treats a section without a direction attribute as sendrecv.
      section.direction = "sendrecv";
      sections.push_back(section);
      continue;
    }
    // Lines before the first "m=" belong to the session, not to a section, and are skipped.
    if (sections.empty()) {
      continue;
    }
    ParsedMediaSection& section = sections.back();
    if (line.starts_with("a=mid:")) {
      section.mid = line.substr(6);
    } else if (line.starts_with("a=msid:")) {
      const std::string rest = line.substr(7);
      const auto space = rest.find(' ');
      // "a=msid:2-v track-2-v" gives stream "2-v" and track "track-2-v". Without a space,
      // substr(0, npos) makes all of it the stream id and the track id stays empty.
      section.streamId = rest.substr(0, space);
      section.trackId = space == std::string::npos ? std::string() : rest.substr(space + 1);
    } else if (line == "a=sendonly" || line == "a=recvonly" || line == "a=sendrecv" || line == "a=inactive") {
      section.direction = line.substr(2);
    } else if (line.starts_with("a=rtpmap:")) {
      const std::string rest = line.substr(9);
      const auto space = rest.find_first_of(" \t");
      if (space != std::string::npos) {
        // std::stoi throws when the payload type is no number or out of range; that entry is
        // dropped and parsing goes on.
        try {
          section.codecs.emplace_back(std::stoi(rest.substr(0, space)), rest.substr(space + 1));
        } catch (const std::exception&) {
        }
      }
    }
  }
  return sections;
}

}  // namespace Orvo::Driftwing::Rtc
