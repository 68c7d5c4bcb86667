#pragma once

// Plain values exchanged between the streaming client and the real-time media layer.

#include "signalling/sdp_type.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Orvo::Driftwing::Rtc {

using Orvo::Driftwing::SdpType;

// Outcome of an asynchronous operation: ok, or a failure with a message for the log.
struct RtcError {
  bool ok = true;
  std::string message;

  static RtcError success() { return {}; }
  static RtcError failure(std::string text) { return {false, std::move(text)}; }
  explicit operator bool() const { return ok; }
};

// Immutable bytes shared between owners without copying (data-channel payloads, encoded frames).
class SharedBytes {
 public:
  SharedBytes() = default;
  explicit SharedBytes(std::vector<std::uint8_t> bytes)
      : bytes_(std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes))) {}
  SharedBytes(const void* data, std::size_t size)
      : SharedBytes(std::vector<std::uint8_t>(static_cast<const std::uint8_t*>(data),
                                              static_cast<const std::uint8_t*>(data) + size)) {}
  static SharedBytes fromString(std::string_view text) { return SharedBytes(text.data(), text.size()); }

  const std::uint8_t* data() const { return bytes_ ? bytes_->data() : nullptr; }
  std::size_t size() const { return bytes_ ? bytes_->size() : 0; }
  bool empty() const { return size() == 0; }
  std::span<const std::uint8_t> span() const { return {data(), size()}; }
  std::string_view view() const { return {reinterpret_cast<const char*>(data()), size()}; }
  // True when both refer to the same storage (no copy was made).
  bool sharesWith(const SharedBytes& other) const { return bytes_ && bytes_ == other.bytes_; }

 private:
  std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
};

struct SessionDescription {
  SdpType type = SdpType::kOffer;
  std::string sdp;

  bool operator==(const SessionDescription&) const = default;
};

// One ICE candidate as carried by signalling: media id, m-line index and the candidate line
// ("candidate:..." without the "a=" prefix).
struct IceCandidate {
  std::string sdpMid;
  std::uint32_t sdpMLineIndex = 0;
  std::string candidate;

  bool operator==(const IceCandidate&) const = default;
};

// Kinds of network adapter; values are bit flags so that the cellular generations stay apart.
enum class AdapterType : int {
  kUnknown = 0,
  kEthernet = 1,
  kWifi = 2,
  kCellular = 4,
  kVpn = 8,
  kLoopback = 16,
  kAny = 32,
  kCellular2G = 64,
  kCellular3G = 128,
  kCellular4G = 256,
  kCellular5G = 512,
};

// A parsed candidate. `type` is "local" (host), "stun" (server reflexive), "prflx" or "relay";
// `protocol` is "udp" or "tcp" as written in the candidate line.
struct Candidate {
  std::string foundation;
  int component = 1;
  std::string protocol;
  std::uint32_t priority = 0;
  std::string address;
  int port = 0;
  std::string type;
  std::string relatedAddress;
  int relatedPort = 0;
  AdapterType adapterType = AdapterType::kUnknown;

  // Readable one-line form for logs.
  std::string toString() const;
  bool operator==(const Candidate&) const = default;
};

// Parses "candidate:<foundation> <component> <protocol> <priority> <address> <port> typ <type> ..."
// (with or without a leading "a="); nullopt when the line does not have that shape.
std::optional<Candidate> parseCandidateLine(std::string_view line);

struct CandidatePair {
  Candidate local;
  Candidate remote;
  bool operator==(const CandidatePair&) const = default;
};

struct IceServer {
  std::vector<std::string> urls;
  std::string username;
  std::string password;  // never logged

  bool operator==(const IceServer&) const = default;
};

enum class SignalingState { kStable, kHaveLocalOffer, kHaveLocalPrAnswer, kHaveRemoteOffer, kHaveRemotePrAnswer, kClosed };
enum class IceConnectionState { kNew, kChecking, kConnected, kCompleted, kFailed, kDisconnected, kClosed };
enum class IceGatheringState { kNew, kGathering, kComplete };
enum class PeerConnectionState { kNew, kConnecting, kConnected, kDisconnected, kFailed, kClosed };

enum class MediaKind { kAudio, kVideo };

// Severity of the media layer's own messages.
enum class LogSeverity { kInfo, kWarning, kError };

// Where the media layer's warnings and errors go; called on any thread. The text never holds a
// credential.
using LogFunction = std::function<void(LogSeverity severity, const std::string& text)>;

// "audio" or "video".
std::string_view mediaKindName(MediaKind kind);

std::string_view signalingStateName(SignalingState state);
std::string_view iceConnectionStateName(IceConnectionState state);
std::string_view iceGatheringStateName(IceGatheringState state);
std::string_view peerConnectionStateName(PeerConnectionState state);

// One encoded frame between depacketizer and decoder: a whole access unit for video (Annex B byte
// stream for H.264/H.265), one packet's payload for audio.
struct EncodedFrame {
  MediaKind kind = MediaKind::kVideo;
  SharedBytes data;
  std::uint32_t rtpTimestamp = 0;
  int payloadType = -1;
  std::uint32_t ssrc = 0;
  bool keyFrame = false;  // video only
  // Video: data before it, or of it, was lost on the way, so that a frame it refers to may be missing.
  bool afterLoss = false;
  std::string mid;        // media section the frame arrived on
};

}  // namespace Orvo::Driftwing::Rtc
