/*
 * Turns enum values into fixed names and ICE candidate lines into Candidate values. The name
 * functions share nameOf(), which indexes a table by the enum's number. parseCandidateLine()
 * strips the prefixes, splits the rest with words(), checks the fixed positions first and then
 * reads the optional key and value pairs. toString() writes the parsed form, not a candidate line,
 * so its output cannot be parsed back.
 */
#include "webrtc_facade/rtc_types.h"

#include "webrtc_facade/data_channel.h"

#include <array>
#include <charconv>

namespace Orvo::Driftwing::Rtc {

namespace {

// Each table must list its names in enumerator order, since the position is the only link between
// the two. A value past the table's end gives an empty view.
template <typename Enum, std::size_t N>
std::string_view nameOf(Enum value, const std::array<std::string_view, N>& names) {
  const auto index = static_cast<std::size_t>(value);
  return index < N ? names[index] : std::string_view{};
}

// Splits on spaces and tabs and stops at the first line break, so text after a CR or LF is
// ignored. The views point into the caller's text and must not outlive it.
std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> result;
  std::size_t position = 0;
  while (position < text.size()) {
    while (position < text.size() && (text[position] == ' ' || text[position] == '\t')) {
      ++position;
    }
    std::size_t end = position;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\r' && text[end] != '\n') {
      ++end;
    }
    // Trailing blanks leave end equal to position; without this check they would add an empty
    // word.
    if (end > position) {
      result.push_back(text.substr(position, end - position));
    }
    if (end < text.size() && (text[end] == '\r' || text[end] == '\n')) {
      break;
    }
    position = end;
  }
  return result;
}

template <typename Number>
bool parseNumber(std::string_view text, Number& value) {
  // The whole text has to be a number: "12x" fails although 12 was read, and so does an empty
  // text. On such a partial match value has already been overwritten.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size();
}

}  // namespace

std::string_view mediaKindName(MediaKind kind) { return kind == MediaKind::kAudio ? "audio" : "video"; }

std::string_view signalingStateName(SignalingState state) {
  static constexpr std::array<std::string_view, 6> kNames{"kStable",          "kHaveLocalOffer",     "kHaveLocalPrAnswer",
                                                           "kHaveRemoteOffer", "kHaveRemotePrAnswer", "kClosed"};
  return nameOf(state, kNames);
}

// These strings carry a prefix that the enumerators lack: kNew gives "kIceConnectionNew". The
// gathering names do likewise.
std::string_view iceConnectionStateName(IceConnectionState state) {
  static constexpr std::array<std::string_view, 7> kNames{
      "kIceConnectionNew",    "kIceConnectionChecking",     "kIceConnectionConnected", "kIceConnectionCompleted",
      "kIceConnectionFailed", "kIceConnectionDisconnected", "kIceConnectionClosed"};
  return nameOf(state, kNames);
}

std::string_view iceGatheringStateName(IceGatheringState state) {
  static constexpr std::array<std::string_view, 3> kNames{"kIceGatheringNew", "kIceGatheringGathering",
                                                          "kIceGatheringComplete"};
  return nameOf(state, kNames);
}

std::string_view peerConnectionStateName(PeerConnectionState state) {
  static constexpr std::array<std::string_view, 6> kNames{"kNew",          "kConnecting", "kConnected",
                                                          "kDisconnected", "kFailed",     "kClosed"};
  return nameOf(state, kNames);
}

std::string_view dataStateName(DataState state) {
  static constexpr std::array<std::string_view, 4> kNames{"kConnecting", "kOpen", "kClosing", "kClosed"};
  return nameOf(state, kNames);
}

std::optional<Candidate> parseCandidateLine(std::string_view line) {
  if (line.starts_with("a=")) {
    line.remove_prefix(2);
  }
  if (!line.starts_with("candidate:")) {
    return std::nullopt;
  }
  line.remove_prefix(10);
  const std::vector<std::string_view> parts = words(line);
  // Counting from the foundation at index 0, "typ" is the seventh word and the type itself the
  // eighth, so fewer than eight words cannot be a full candidate.
  if (parts.size() < 8 || parts[6] != "typ") {
    return std::nullopt;
  }
  Candidate candidate;
  candidate.foundation = std::string(parts[0]);
  // The port is parsed into an int, which would also accept -1 or 70000, hence the explicit range
  // check.
  if (!parseNumber(parts[1], candidate.component) || !parseNumber(parts[3], candidate.priority) ||
      !parseNumber(parts[5], candidate.port) || candidate.port < 0 || candidate.port > 65535) {
    return std::nullopt;
  }
  candidate.protocol.reserve(parts[2].size());
  for (char character : parts[2]) {
    // Only ASCII capitals are shifted, so "UDP" becomes "udp" whatever the locale.
    candidate.protocol.push_back(static_cast<char>(character >= 'A' && character <= 'Z' ? character + 32 : character));
  }
  candidate.address = std::string(parts[4]);
  const std::string_view type = parts[7];
  // Two types are renamed on the way in, so later comparisons must use "local" and "stun"; an
  // unknown type rejects the whole line.
  if (type == "host") {
    candidate.type = "local";
  } else if (type == "srflx") {
    candidate.type = "stun";
  } else if (type == "prflx" || type == "relay") {
    candidate.type = std::string(type);
  } else {
    return std::nullopt;
  }
  // Words are read in pairs from index 8. With 11 words, 8 and 9 form a pair and the lone word at
  // 10 is skipped; unknown keys are skipped with their values.
  for (std::size_t index = 8; index + 1 < parts.size(); index += 2) {
    if (parts[index] == "raddr") {
      candidate.relatedAddress = std::string(parts[index + 1]);
    } else if (parts[index] == "rport") {
      // The result is ignored on purpose of leniency: a malformed related port does not reject the
      // candidate.
      parseNumber(parts[index + 1], candidate.relatedPort);
    }
  }
  return candidate;
}

std::string Candidate::toString() const {
  std::string text = "Cand[" + foundation + ":" + std::to_string(component) + ":" + protocol + ":" +
                     std::to_string(priority) + ":" + address + ":" + std::to_string(port) + ":" + type;
  // The related port is printed only together with a related address.
  if (!relatedAddress.empty()) {
    text += ":" + relatedAddress + ":" + std::to_string(relatedPort);
  }
  return text + "]";
}

}  // namespace Orvo::Driftwing::Rtc
