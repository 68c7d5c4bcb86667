#include "signalling/mjpeg_sdp_rewriter.h"

namespace Orvo::Driftwing {

namespace {

constexpr std::string_view kRtpmap = "a=rtpmap:";
constexpr std::string_view kJpeg = "JPEG/90000";
constexpr std::string_view kH264 = "H264/90000";

}  // namespace

std::string MjpegSdpRewriter::rewriteReceived(std::string_view sdp) {
  std::string text(sdp);
  std::string payloadType;
  std::size_t position = 0;
  for (;;) {
    const std::size_t found = text.find(kRtpmap, position);
    if (found == std::string::npos) {
      break;
    }
    const std::size_t start = found + kRtpmap.size();
    // The blank must be on the mapping's own line.
    const std::size_t blank = start < text.size() ? text.find_first_of(" \t\r\n", start) : std::string::npos;
    if (blank == std::string::npos) {
      break;
    }
    if (text[blank] == '\r' || text[blank] == '\n') {
      position = blank;
      continue;
    }
    // The codec field only has to begin with the name: what follows it is left as it is.
    if (text.compare(blank + 1, kJpeg.size(), kJpeg) == 0) {
      payloadType = text.substr(start, blank - start);
      text.replace(blank + 1, kH264.size(), kH264);
    }
    position = text.find_first_of("\r\n", blank);
    if (position == std::string::npos) {
      break;
    }
  }
  payloadType_ = payloadType.empty() ? std::nullopt : std::optional<std::string>(std::move(payloadType));
  return text;
}

std::string MjpegSdpRewriter::rewriteSent(std::string_view sdp) const {
  std::string text(sdp);
  if (!payloadType_) {
    return text;
  }
  // What WebRTC writes in its own description: exactly one space between payload type and codec.
  const std::string from = std::string(kRtpmap) + *payloadType_ + " " + std::string(kH264);
  const std::string to = std::string(kRtpmap) + *payloadType_ + " " + std::string(kJpeg);
  for (std::size_t found = text.find(from); found != std::string::npos; found = text.find(from, found + to.size())) {
    text.replace(found, from.size(), to);
  }
  return text;
}

}  // namespace Orvo::Driftwing
