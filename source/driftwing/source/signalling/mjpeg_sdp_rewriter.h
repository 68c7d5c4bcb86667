#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Orvo::Driftwing {

// MJPEG video goes through the client's H.264 path: received descriptions name it "H264/90000" on
// the client's side, and sent descriptions give the edge its "JPEG/90000" back.
class MjpegSdpRewriter {
 public:
  // Replaces "JPEG/90000" by "H264/90000" wherever "a=rtpmap:<pt><space or tab>" is followed by
  // it (the rest of the codec field is kept) and remembers the payload type text of the last such
  // place (forgetting the one of the previous text; an empty one counts as none).
  std::string rewriteReceived(std::string_view sdp);

  // Gives "a=rtpmap:<remembered pt> H264/90000" lines their "JPEG/90000" back; without a remembered
  // payload type the text is unchanged.
  std::string rewriteSent(std::string_view sdp) const;

  const std::optional<std::string>& payloadType() const { return payloadType_; }

 private:
  std::optional<std::string> payloadType_;
};

}  // namespace Orvo::Driftwing
