#include "signalling/mjpeg_sdp_rewriter.h"

#include <algorithm>
#include <cctype>

namespace Orvo::Driftwing {

namespace {

constexpr std::string_view kRtpmap = "a=rtpmap:";
constexpr std::string_view kJpeg = "JPEG/90000";
constexpr std::string_view kH264 = "H264/90000";

// Calls edit(line) for every line without its line break; edit rewrites the line in place.
template <typename Edit>
std::string forEachLine(std::string_view sdp, Edit edit) {
  std::string result;
  result.reserve(sdp.size());
  while (!sdp.empty()) {
    const size_t end = sdp.find('\n');
    std::string_view line = sdp.substr(0, end);
    std::string_view lineBreak;
    if (end != std::string_view::npos) {
      lineBreak = "\n";
    }
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
      lineBreak = end == std::string_view::npos ? "\r" : "\r\n";
    }
    std::string text(line);
    edit(text);
    result += text;
    result += lineBreak;
    sdp = end == std::string_view::npos ? std::string_view() : sdp.substr(end + 1);
  }
  return result;
}

// The payload type of "a=rtpmap:<digits><separator><codec>", when the line is exactly that.
std::optional<std::string> payloadTypeOf(std::string_view line, std::string_view separators, std::string_view codec) {
  if (!line.starts_with(kRtpmap) || !line.ends_with(codec)) {
    return std::nullopt;
  }
  const std::string_view middle = line.substr(kRtpmap.size(), line.size() - kRtpmap.size() - codec.size());
  if (middle.size() < 2 || separators.find(middle.back()) == std::string_view::npos) {
    return std::nullopt;
  }
  const std::string_view digits = middle.substr(0, middle.size() - 1);
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
    return std::nullopt;
  }
  return std::string(digits);
}

}  // namespace

std::string MjpegSdpRewriter::rewriteReceived(std::string_view sdp) {
  payloadType_.reset();
  return forEachLine(sdp, [this](std::string& line) {
    if (auto payloadType = payloadTypeOf(line, " \t", kJpeg)) {
      line.replace(line.size() - kJpeg.size(), kJpeg.size(), kH264);
      payloadType_ = std::move(payloadType);
    }
  });
}

std::string MjpegSdpRewriter::rewriteSent(std::string_view sdp) const {
  if (!payloadType_) {
    return std::string(sdp);
  }
  return forEachLine(sdp, [this](std::string& line) {
    if (payloadTypeOf(line, " ", kH264) == payloadType_) {
      line.replace(line.size() - kH264.size(), kH264.size(), kJpeg);
    }
  });
}

}  // namespace Orvo::Driftwing
