// A session description from an edge through both rewrites the client applies: the MJPEG payload
// rewrite of received and sent descriptions, and, once GStreamer's SDP reader takes it, the bundled
// ICE credential normaliser. Oracle: the MJPEG rewrites keep the text's length (names of equal
// length), a second received rewrite changes nothing, and the normalised description still
// writes out.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <glib.h>
#include <gst/sdp/gstsdpmessage.h>

#include "signalling/mjpeg_sdp_rewriter.h"
#include "webrtc_facade/gst/bundled_ice_credentials.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Orvo::Driftwing::MjpegSdpRewriter rewriter;
  const std::string received = rewriter.rewriteReceived(text);
  const std::string sent = rewriter.rewriteSent(received);
  if (received.size() != text.size() || sent.size() != text.size()) {
    __builtin_trap();
  }
  Orvo::Driftwing::MjpegSdpRewriter again;
  if (again.rewriteReceived(received) != received || again.payloadType()) {
    __builtin_trap();
  }

  GstSDPMessage* message = nullptr;
  if (gst_sdp_message_new(&message) != GST_SDP_OK) {
    return 0;
  }
  if (gst_sdp_message_parse_buffer(data, static_cast<guint>(size), message) == GST_SDP_OK) {
    (void)Orvo::Driftwing::Rtc::unifyBundledIceCredentials(message);
    gchar* written = gst_sdp_message_as_text(message);
    if (written == nullptr) {
      __builtin_trap();
    }
    g_free(written);
  }
  gst_sdp_message_free(message);
  return 0;
}
