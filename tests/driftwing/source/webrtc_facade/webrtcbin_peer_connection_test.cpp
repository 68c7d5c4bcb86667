// The GStreamer backend against a real second peer in the same process: a webrtcbin that plays
// the video edge, offering H.264 video, Opus audio and a data channel over loopback ICE.

#include "webrtc_facade/default_audio_device.h"
#include "webrtc_facade/gst/ascii_case.h"
#include "webrtc_facade/gst/handoff.h"
#include "webrtc_facade/gst/webrtcbin_data_channel.h"
#include "webrtc_facade/gst/webrtcbin_factory.h"
#include "webrtc_facade/gst/webrtcbin_peer_connection.h"
#include "webrtc_facade/queue_thread.h"
#include "webrtc_facade/rtp_fragment_reassembler.h"

#include "hostile_inputs.h"

#define GST_USE_UNSTABLE_API
#include <gst/check/gsttestclock.h>
#include <gst/gst.h>
#include <gst/rtp/gstrtphdrext.h>
#include <gst/webrtc/webrtc.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <malloc.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <initializer_list>
#include <iostream>
#include <limits>
#include <map>
#include <mutex>
#include <numeric>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <set>
#include <span>
#include <string_view>
#include <thread>

namespace Orvo::Driftwing::Rtc {
namespace {

using namespace std::chrono_literals;

// What a test waits for happens within a second on a quiet machine; on two cores that other work
// shares it may take many (the edge encodes its video in software beside it): only a wait this long
// says that it does not happen.
constexpr std::chrono::seconds kWaitBound = 60s;

// Waits for a condition that other threads make true.
class Waiter {
 public:
  template <typename Predicate>
  bool waitFor(Predicate predicate, std::chrono::milliseconds timeout = kWaitBound) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, timeout, predicate);
  }
  void notify() { changed.notify_all(); }

  std::mutex mutex;
  std::condition_variable changed;
};

// The SSRC of an RTP packet, not RTCP (RFC 5761: payload types 64-95 with the marker bit are
// RTCP's); below SRTP its header is in the clear.
std::optional<std::uint32_t> rtpSsrc(std::span<const std::uint8_t> packet) {
  if (packet.size() < 12 || (packet[0] >> 6) != 2 || (packet[1] >= 192 && packet[1] <= 223)) {
    return std::nullopt;
  }
  return GST_READ_UINT32_BE(packet.data() + 8);
}

// The offering side: a webrtcbin fed by test sources, with a data channel that greets on open and
// records what it receives.
class EdgePeer {
 public:
  // A camera sends a key frame every second; or only those it is asked for, its video starting
  // with the frames after one, as a viewer who joins a running camera receives it. An empty codec
  // makes an edge without media: its offer carries only the data channel.
  enum class KeyFrames { kEverySecond, kOnlyWhenAsked };
  // Media sections bundled on one transport, each with payload types of its own; or each on a
  // transport of its own, audio taking the video's payload type number, as separate sections may.
  enum class Sections { kBundled, kApartSharingPayloadTypes };

  EdgePeer(Waiter& waiter, const std::string& codec, KeyFrames keyFrames = KeyFrames::kEverySecond,
           Sections sections = Sections::kBundled, int framesPerSecond = 15)
      : waiter_(waiter) {
    const bool periodic = keyFrames == KeyFrames::kEverySecond;
    const bool bundled = sections == Sections::kBundled;
    const std::string videoPayload = codec == "H265" ? "98" : "96";
    const std::string audioPayload = bundled ? "111" : videoPayload;
    const std::string rate = std::to_string(framesPerSecond);
    GError* error = nullptr;
    if (codec.empty()) {
      // gst_parse_launch would make a description of one element that element, not a pipeline.
      pipeline_ = gst_pipeline_new(nullptr);
      GstElement* webrtc = gst_element_factory_make("webrtcbin", "edge");
      gst_util_set_object_arg(G_OBJECT(webrtc), "bundle-policy", "max-bundle");
      gst_bin_add(GST_BIN(pipeline_), webrtc);
    } else {
      const std::string video =
          codec == "H265" ? "x265enc name=encoder tune=zerolatency speed-preset=ultrafast " +
                                std::string(periodic ? "key-int-max=" + rate : "key-int-max=2147483647 option-string=scenecut=0") +
                                " ! h265parse name=parser ! rtph265pay name=pay config-interval=-1 pt=" + videoPayload +
                                " ! application/x-rtp,media=video,encoding-name=H265,payload=" + videoPayload +
                                ",clock-rate=90000 ! edge. "
                          : "openh264enc name=encoder " +
                                std::string(periodic ? "gop-size=" + rate : "gop-size=4294967295 scene-change-detection=false") +
                                " ! h264parse name=parser ! rtph264pay name=pay config-interval=-1 pt=" + videoPayload +
                                " ! application/x-rtp,media=video,encoding-name=H264,payload=" + videoPayload +
                                ",clock-rate=90000 ! edge. ";
      pipeline_ = gst_parse_launch(
          ("webrtcbin name=edge bundle-policy=" + std::string(bundled ? "max-bundle" : "none") +
           " videotestsrc is-live=true pattern=ball ! video/x-raw,width=320,height=240,framerate=" + rate + "/1 ! videoconvert ! " +
           video + "audiotestsrc is-live=true ! audioconvert ! audioresample ! opusenc ! rtpopuspay pt=" + audioPayload +
           " ! application/x-rtp,media=audio,encoding-name=OPUS,payload=" + audioPayload + ",clock-rate=48000 ! edge.")
              .c_str(),
          &error);
    }
    if (error != nullptr) {
      ADD_FAILURE() << error->message;
      g_error_free(error);
    }
    webrtc_ = gst_bin_get_by_name(GST_BIN(pipeline_), "edge");
    // The edge asks no router for a port either (libnice's UPnP), so that a UPnP thread in this
    // process can only be the client's.
    GstWebRTCICE* ice = nullptr;
    g_object_get(webrtc_, "ice-agent", &ice, nullptr);
    GObject* agent = nullptr;
    g_object_get(ice, "agent", &agent, nullptr);
    g_object_set(agent, "upnp", FALSE, nullptr);
    g_object_unref(agent);
    gst_object_unref(ice);
    // Video packets carry a header extension (the media id), as a fragmenting sender's do: a
    // fragment keeps the packet's extension bit, and SRTP authenticates the header.
    if (GstElement* payloader = gst_bin_get_by_name(GST_BIN(pipeline_), "pay")) {
      GstRTPHeaderExtension* mid = gst_rtp_header_extension_create_from_uri("urn:ietf:params:rtp-hdrext:sdes:mid");
      if (mid != nullptr) {
        gst_rtp_header_extension_set_id(mid, 1);
        g_object_set(mid, "mid", "video0", nullptr);
        g_signal_emit_by_name(payloader, "add-extension", mid);
        gst_object_unref(mid);
      }
      gst_object_unref(payloader);
    }
    // Key frame requests reach the encoder as upstream force-key-unit events (from the RTCP PLI or
    // FIR webrtcbin received). An edge without media has no encoder.
    if (GstElement* encoder = gst_bin_get_by_name(GST_BIN(pipeline_), "encoder")) {
      GstPad* encoded = gst_element_get_static_pad(encoder, "src");
      gst_pad_add_probe(
          encoded, GST_PAD_PROBE_TYPE_EVENT_UPSTREAM,
          [](GstPad*, GstPadProbeInfo* info, gpointer data) {
            auto* self = static_cast<EdgePeer*>(data);
            HandOffScope scope(self);
            if (gst_event_has_name(GST_PAD_PROBE_INFO_EVENT(info), "GstForceKeyUnit")) {
              ++self->keyFrameRequests;
            }
            return GST_PAD_PROBE_OK;
          },
          this, nullptr);
      gst_object_unref(encoded);
      gst_object_unref(encoder);
    }
    if (!periodic && !codec.empty()) {
      // Past the parser, which has told the caps from the key frame's parameter sets.
      GstElement* parser = gst_bin_get_by_name(GST_BIN(pipeline_), "parser");
      GstPad* parsed = gst_element_get_static_pad(parser, "src");
      gst_pad_add_probe(
          parsed, GST_PAD_PROBE_TYPE_BUFFER,
          [](GstPad*, GstPadProbeInfo* info, gpointer) {
            return GST_BUFFER_FLAG_IS_SET(GST_PAD_PROBE_INFO_BUFFER(info), GST_BUFFER_FLAG_DELTA_UNIT)
                       ? GST_PAD_PROBE_REMOVE
                       : GST_PAD_PROBE_DROP;
          },
          nullptr, nullptr);
      gst_object_unref(parsed);
      gst_object_unref(parser);
    }
    int index = 0;
    GstIterator* pads = gst_element_iterate_sink_pads(webrtc_);
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(pads, &item) == GST_ITERATOR_OK) {
      GstPad* pad = GST_PAD(g_value_get_object(&item));
      g_object_set(pad, "msid", index++ == 0 ? "2-v" : "2-a", nullptr);
      g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(pads);
    g_signal_connect(webrtc_, "on-ice-candidate", G_CALLBACK(+[](GstElement*, guint mline, gchar* candidate, gpointer data) {
                       auto* self = static_cast<EdgePeer*>(data);
                       HandOffScope scope(self);
                       // webrtcbin ends its gathering with an empty candidate, which no peer takes.
                       if (candidate == nullptr || *candidate == '\0') {
                         return;
                       }
                       std::lock_guard lock(self->waiter_.mutex);
                       self->candidates.emplace_back(mline, candidate);
                       self->waiter_.notify();
                     }),
                     this);
    g_signal_connect(webrtc_, "pad-added", G_CALLBACK(+[](GstElement*, GstPad* pad, gpointer data) {
                       auto* self = static_cast<EdgePeer*>(data);
                       HandOffScope scope(self);
                       if (GST_PAD_DIRECTION(pad) != GST_PAD_SRC) {
                         return;
                       }
                       GstElement* sink = gst_element_factory_make("fakesink", nullptr);
                       g_object_set(sink, "sync", FALSE, "async", FALSE, nullptr);
                       gst_bin_add(GST_BIN(self->pipeline_), sink);
                       gst_element_sync_state_with_parent(sink);
                       GstPad* sinkPad = gst_element_get_static_pad(sink, "sink");
                       gst_pad_add_probe(
                           sinkPad, GST_PAD_PROBE_TYPE_BUFFER,
                           [](GstPad*, GstPadProbeInfo*, gpointer counter) {
                             ++*static_cast<std::atomic<int>*>(counter);
                             return GST_PAD_PROBE_OK;
                           },
                           &self->receivedAudioBuffers, nullptr);
                       gst_pad_link(pad, sinkPad);
                       gst_object_unref(sinkPad);
                     }),
                     this);
    handOver(this);
    gst_element_set_state(pipeline_, GST_STATE_READY);
    // webrtcbin offers a data channel's section as bundle-only even without a bundle, and then never
    // connects it: the edge whose sections are apart has none.
    if (bundled) {
      openGreetingChannel();
    }
    handOver(this);
    gst_element_set_state(pipeline_, GST_STATE_PLAYING);
    // The offer names the media streams only once the payloaders have negotiated their caps.
    for (int attempt = 0; attempt < 100 && !sinkPadsHaveCaps(); ++attempt) {
      g_usleep(50000);
    }
  }

  // The data channel that greets on open and records what it receives.
  void openGreetingChannel() {
    g_signal_emit_by_name(webrtc_, "create-data-channel", "dcp", nullptr, &channel_);
    g_signal_connect(channel_, "on-open", G_CALLBACK(+[](GstWebRTCDataChannel* channel, gpointer) {
                       GBytes* bytes = g_bytes_new("hello", 5);
                       gst_webrtc_data_channel_send_data_full(channel, bytes, nullptr);
                       g_bytes_unref(bytes);
                     }),
                     this);
    g_signal_connect(channel_, "on-message-data", G_CALLBACK(+[](GstWebRTCDataChannel*, GBytes* bytes, gpointer data) {
                       auto* self = static_cast<EdgePeer*>(data);
                       HandOffScope scope(self);
                       gsize size = 0;
                       const char* text = static_cast<const char*>(g_bytes_get_data(bytes, &size));
                       std::lock_guard lock(self->waiter_.mutex);
                       self->received.emplace_back(text, size);
                       self->waiter_.notify();
                     }),
                     this);
  }

  bool sinkPadsHaveCaps() {
    bool all = true;
    GstIterator* pads = gst_element_iterate_sink_pads(webrtc_);
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(pads, &item) == GST_ITERATOR_OK) {
      GstCaps* caps = gst_pad_get_current_caps(GST_PAD(g_value_get_object(&item)));
      all = all && caps != nullptr;
      if (caps != nullptr) {
        gst_caps_unref(caps);
      }
      g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(pads);
    return all;
  }

  ~EdgePeer() {
    g_signal_handlers_disconnect_matched(webrtc_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    if (channel_ != nullptr) {
      g_signal_handlers_disconnect_matched(channel_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    }
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    takeOver(this);
    for (const HeldPacket& held : held_) {
      gst_buffer_unref(held.buffer);
    }
    {
      // What the handlers wrote is released under the lock they wrote it with.
      std::lock_guard lock(waiter_.mutex);
      candidates = {};
      received = {};
    }
    if (channel_ != nullptr) {
      gst_object_unref(channel_);
    }
    for (GstPad* pad : videoPads_) {
      gst_object_unref(pad);
    }
    gst_object_unref(webrtc_);
    gst_object_unref(pipeline_);
  }

  std::string createOffer() {
    GstPromise* promise = gst_promise_new();
    g_signal_emit_by_name(webrtc_, "create-offer", nullptr, promise);
    gst_promise_wait(promise);
    GstWebRTCSessionDescription* offer = nullptr;
    gst_structure_get(gst_promise_get_reply(promise), "offer", GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &offer, nullptr);
    gst_promise_unref(promise);
    promise = gst_promise_new();
    g_signal_emit_by_name(webrtc_, "set-local-description", offer, promise);
    gst_promise_wait(promise);
    gst_promise_unref(promise);
    gchar* text = gst_sdp_message_as_text(offer->sdp);
    std::string sdp = text;
    g_free(text);
    gst_webrtc_session_description_free(offer);
    return sdp;
  }

  // Applies an offer of the other side and answers it; media that arrives on new pads is counted.
  std::string answerOffer(const std::string& sdp) {
    GstSDPMessage* message = nullptr;
    gst_sdp_message_new_from_text(sdp.c_str(), &message);
    GstWebRTCSessionDescription* offer = gst_webrtc_session_description_new(GST_WEBRTC_SDP_TYPE_OFFER, message);
    GstPromise* promise = gst_promise_new();
    g_signal_emit_by_name(webrtc_, "set-remote-description", offer, promise);
    gst_promise_wait(promise);
    gst_promise_unref(promise);
    gst_webrtc_session_description_free(offer);
    promise = gst_promise_new();
    g_signal_emit_by_name(webrtc_, "create-answer", nullptr, promise);
    gst_promise_wait(promise);
    GstWebRTCSessionDescription* answer = nullptr;
    gst_structure_get(gst_promise_get_reply(promise), "answer", GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &answer, nullptr);
    gst_promise_unref(promise);
    promise = gst_promise_new();
    g_signal_emit_by_name(webrtc_, "set-local-description", answer, promise);
    gst_promise_wait(promise);
    gst_promise_unref(promise);
    gchar* text = gst_sdp_message_as_text(answer->sdp);
    std::string result = text;
    g_free(text);
    gst_webrtc_session_description_free(answer);
    return result;
  }

  std::atomic<int> receivedAudioBuffers = 0;
  std::atomic<int> keyFrameRequests = 0;

  // Withdraws the edge's pending offer.
  void rollBack() {
    GstSDPMessage* empty = nullptr;
    gst_sdp_message_new(&empty);
    GstWebRTCSessionDescription* rollback = gst_webrtc_session_description_new(GST_WEBRTC_SDP_TYPE_ROLLBACK, empty);
    GstPromise* promise = gst_promise_new();
    g_signal_emit_by_name(webrtc_, "set-local-description", rollback, promise);
    gst_promise_wait(promise);
    gst_promise_unref(promise);
    gst_webrtc_session_description_free(rollback);
  }

  // The edge's transceiver of that mid takes the direction; the next offer carries it. False when
  // no transceiver has that mid.
  bool setDirection(const std::string& mid, GstWebRTCRTPTransceiverDirection direction) {
    GArray* transceivers = nullptr;
    g_signal_emit_by_name(webrtc_, "get-transceivers", &transceivers);
    bool found = false;
    for (guint index = 0; transceivers != nullptr && index < transceivers->len && !found; ++index) {
      GstWebRTCRTPTransceiver* transceiver = g_array_index(transceivers, GstWebRTCRTPTransceiver*, index);
      gchar* own = nullptr;
      g_object_get(transceiver, "mid", &own, nullptr);
      found = own != nullptr && mid == own;
      g_free(own);
      if (found) {
        g_object_set(transceiver, "direction", direction, nullptr);
      }
    }
    if (transceivers != nullptr) {
      g_array_unref(transceivers);
    }
    return found;
  }

  bool stable() const {
    GstWebRTCSignalingState state = GST_WEBRTC_SIGNALING_STATE_CLOSED;
    g_object_get(webrtc_, "signaling-state", &state, nullptr);
    return state == GST_WEBRTC_SIGNALING_STATE_STABLE;
  }

  // One binary message on the edge's data channel; false when the channel refuses it.
  bool sendData(std::string_view bytes) {
    GBytes* data = g_bytes_new(bytes.data(), bytes.size());
    GError* error = nullptr;
    const gboolean sent = gst_webrtc_data_channel_send_data_full(channel_, data, &error);
    g_bytes_unref(data);
    if (error != nullptr) {
      g_error_free(error);
    }
    return sent != FALSE;
  }

  bool channelClosed() const { return closed(channel_); }

  // Another data channel of the edge on the running association; owned by the edge.
  GstWebRTCDataChannel* openChannel(const std::string& label) {
    GstWebRTCDataChannel* channel = nullptr;
    g_signal_emit_by_name(webrtc_, "create-data-channel", label.c_str(), nullptr, &channel);
    extraChannels_.push_back(channel);
    return channel;
  }

  static bool open(GstWebRTCDataChannel* channel) {
    GstWebRTCDataChannelState state = GST_WEBRTC_DATA_CHANNEL_STATE_CONNECTING;
    g_object_get(channel, "ready-state", &state, nullptr);
    return state == GST_WEBRTC_DATA_CHANNEL_STATE_OPEN;
  }

  static std::uint64_t bufferedAmount(GstWebRTCDataChannel* channel) {
    guint64 amount = 0;
    g_object_get(channel, "buffered-amount", &amount, nullptr);
    return amount;
  }

  static int id(GstWebRTCDataChannel* channel) {
    gint id = -1;
    g_object_get(channel, "id", &id, nullptr);
    return id;
  }

  static bool closed(GstWebRTCDataChannel* channel) {
    GstWebRTCDataChannelState state = GST_WEBRTC_DATA_CHANNEL_STATE_CONNECTING;
    g_object_get(channel, "ready-state", &state, nullptr);
    return state == GST_WEBRTC_DATA_CHANNEL_STATE_CLOSED;
  }

  void setAnswer(const std::string& sdp) {
    GstSDPMessage* message = nullptr;
    gst_sdp_message_new_from_text(sdp.c_str(), &message);
    GstWebRTCSessionDescription* answer = gst_webrtc_session_description_new(GST_WEBRTC_SDP_TYPE_ANSWER, message);
    GstPromise* promise = gst_promise_new();
    g_signal_emit_by_name(webrtc_, "set-remote-description", answer, promise);
    gst_promise_wait(promise);
    gst_promise_unref(promise);
    gst_webrtc_session_description_free(answer);
  }

  // From now on every RTP packet above `piece` bytes leaves as fragments of at most `piece` bytes
  // of data, after SRTP, the way a sender of fragmented RTP cuts them.
  void fragmentLargePackets(std::size_t piece) {
    piece_ = piece;
    handOver(this);
    forEachNiceSinkPad([this](GstPad* pad) {
      gst_pad_add_probe(pad, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
                        &EdgePeer::fragmentProbe, this, nullptr);
    });
  }

  std::atomic<int> fragmentedPackets = 0;

  // From now on counts the RTP packets the edge sends of the SSRC (after SRTP).
  void countSent(std::uint32_t ssrc) {
    countedSsrc_ = ssrc;
    handOver(this);
    forEachNiceSinkPad([this](GstPad* pad) {
      gst_pad_add_probe(
          pad, GST_PAD_PROBE_TYPE_BUFFER,
          [](GstPad*, GstPadProbeInfo* info, gpointer data) {
            auto* self = static_cast<EdgePeer*>(data);
            HandOffScope scope(self);
            std::uint8_t header[12];
            const gsize size = gst_buffer_extract(GST_PAD_PROBE_INFO_BUFFER(info), 0, header, sizeof header);
            if (rtpSsrc(std::span<const std::uint8_t>(header, size)) == self->countedSsrc_.load()) {
              ++self->sentOfCounted;
            }
            return GST_PAD_PROBE_OK;
          },
          this, nullptr);
    });
  }

  std::atomic<int> sentOfCounted = 0;

  // While silent the edge sends nothing of its own, as when its process is frozen or its network
  // gone; its ICE agent still answers connectivity checks, so ICE alone sees nothing wrong.
  void setSilent(bool silent) {
    if (!silenceWatched_) {
      silenceWatched_ = true;
      handOver(this);
      forEachNiceSinkPad([this](GstPad* pad) {
        gst_pad_add_probe(
            pad, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
            [](GstPad*, GstPadProbeInfo*, gpointer data) {
              auto* self = static_cast<EdgePeer*>(data);
              HandOffScope scope(self);
              return self->silent_.load() ? GST_PAD_PROBE_DROP : GST_PAD_PROBE_OK;
            },
            this, nullptr);
      });
    }
    silent_ = silent;
  }

  // What the network does to the video's RTP packets, counted from the first the edge sends: some
  // are lost, some arrive only after the given number of later ones.
  struct Disturbance {
    std::set<int> lost;
    std::map<int, int> late;
  };

  // From now on the video's packets meet the disturbance on their way (after SRTP, whose header
  // shows the payload type in the clear).
  void disturbVideo(Disturbance disturbance, int payloadType) {
    {
      std::lock_guard lock(disturbanceMutex_);
      disturbance_ = std::move(disturbance);
      disturbedPayloadType_ = payloadType;
    }
    handOver(this);
    forEachNiceSinkPad([this](GstPad* pad) {
      gst_pad_add_probe(pad, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
                        &EdgePeer::disturbanceProbe, this, nullptr);
    });
  }

  // How many of the late packets have been sent.
  std::size_t latePackets() {
    std::lock_guard lock(disturbanceMutex_);
    return latePacketsSent_;
  }

  // The camera's video stops and another takes its place, as when a viewer's stream of the camera
  // ends and a new one begins: the current video section's sources go and the section becomes
  // inactive, and a new section of its own payload type (100 + `round`) sends the same test picture.
  // The next offer carries both.
  void replaceVideo(const std::string& codec, int round) {
    GstPad* current = currentVideoPad();
    if (videoPads_.empty()) {
      firstVideoPad_ = current;
    }
    if (current != nullptr) {
      endVideo(current);
    }
    sendVideo(codec, 100 + round, "2-v");
  }

  // A second video section beside the one sending, of the same payload type; the next offer carries it.
  void addVideo(const std::string& codec, int payloadType) {
    if (videoPads_.empty()) {
      firstVideoPad_ = currentVideoPad();
    }
    sendVideo(codec, payloadType, "3-v");
  }

  // A video section (its sink pad) stops: its sources go and it becomes inactive in the next offer.
  void endVideo(GstPad* current) {
    {
      GstWebRTCRTPTransceiver* transceiver = nullptr;
      g_object_get(current, "transceiver", &transceiver, nullptr);
      g_object_set(transceiver, "direction", GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_INACTIVE, nullptr);
      gst_object_unref(transceiver);
      // webrtcbin holds what comes to a section's pad until a negotiation lets the section send,
      // which never comes for a section the client refused: the sources' streaming thread waits
      // there, and stopping them would wait for it. A flush lets it go.
      const bool held = gst_pad_is_blocked(current);
      if (held) {
        gst_pad_send_event(current, gst_event_new_flush_start());
      }
      if (GstPad* peer = gst_pad_get_peer(current)) {
        GstElement* source = gst_pad_get_parent_element(peer);
        gst_pad_unlink(peer, current);
        gst_object_unref(peer);
        // The parse-launched first video is a chain of elements; each replacement is one bin.
        std::vector<GstElement*> upstream;
        for (GstElement* element = source; element != nullptr;) {
          upstream.push_back(element);
          GstPad* sink = gst_element_get_static_pad(element, "sink");
          GstPad* before = sink != nullptr ? gst_pad_get_peer(sink) : nullptr;
          element = before != nullptr ? gst_pad_get_parent_element(before) : nullptr;
          if (before != nullptr) {
            gst_object_unref(before);
          }
          if (sink != nullptr) {
            gst_object_unref(sink);
          }
        }
        for (GstElement* element : upstream) {
          gst_element_set_state(element, GST_STATE_NULL);
          gst_bin_remove(GST_BIN(pipeline_), element);
          gst_object_unref(element);
        }
      }
      if (held) {
        gst_pad_send_event(current, gst_event_new_flush_stop(FALSE));
      }
    }
  }

  // The video section that sent first, once replaced.
  GstPad* firstVideoPad() const { return firstVideoPad_; }
  // The video section added or started last.
  GstPad* lastVideoPad() const { return videoPads_.empty() ? nullptr : videoPads_.back(); }

  // An ended video section (its sink pad) sends again, with the same payload type as before; the
  // next offer says so.
  void sendAgain(GstPad* pad, const std::string& codec, int payloadType) {
    GstWebRTCRTPTransceiver* transceiver = nullptr;
    g_object_get(pad, "transceiver", &transceiver, nullptr);
    g_object_set(transceiver, "direction", GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_SENDRECV, nullptr);
    gst_object_unref(transceiver);
    if (GstElement* bin = videoSource(codec, payloadType)) {
      feed(bin, pad);
    }
  }

  // The sound section that sent first (its sink pad).
  GstPad* firstSoundPad() { return firstSinkPadOf("audio"); }

  // An ended sound section (its sink pad, ended as a video is) sends its tone again, with the given
  // payload type; the next offer says so.
  void sendSoundAgain(GstPad* pad, int payloadType) {
    GstWebRTCRTPTransceiver* transceiver = nullptr;
    g_object_get(pad, "transceiver", &transceiver, nullptr);
    g_object_set(transceiver, "direction", GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_SENDRECV, nullptr);
    gst_object_unref(transceiver);
    if (GstElement* bin = toneSource("OPUS", payloadType)) {
      feed(bin, pad);
    }
  }

  // A second sound section, of its own payload type, sends a test tone in that codec; the next offer
  // carries it.
  void addAudio(const std::string& codec, int payloadType) {
    GstElement* bin = toneSource(codec, payloadType);
    if (bin == nullptr) {
      return;
    }
    GstPad* sink = gst_element_request_pad_simple(webrtc_, "sink_%u");
    g_object_set(sink, "msid", "2-a", nullptr);
    feed(bin, sink);
    gst_object_unref(sink);
  }

  void addCandidate(unsigned mline, const std::string& candidate) {
    g_signal_emit_by_name(webrtc_, "add-ice-candidate", mline, candidate.c_str());
  }

  std::vector<std::pair<unsigned, std::string>> candidates;  // under the waiter's mutex
  std::vector<std::string> received;                         // under the waiter's mutex

 private:
  // A new video section of that stream id sends the test picture.
  void sendVideo(const std::string& codec, int payloadType, const char* msid) {
    GstElement* bin = videoSource(codec, payloadType);
    if (bin == nullptr) {
      return;
    }
    GstPad* sink = gst_element_request_pad_simple(webrtc_, "sink_%u");
    g_object_set(sink, "msid", msid, nullptr);
    feed(bin, sink);
    videoPads_.push_back(sink);
  }

  // The test picture, encoded and packetized with the given payload type, in a bin with one source pad.
  GstElement* videoSource(const std::string& codec, int payloadType) {
    const std::string payload = std::to_string(payloadType);
    // VP8 stands for a codec the client does not play.
    const std::string encoder = codec == "H265"  ? "x265enc tune=zerolatency speed-preset=ultrafast key-int-max=15 ! h265parse"
                                : codec == "VP8" ? "vp8enc deadline=1 keyframe-max-dist=15"
                                                 : "openh264enc gop-size=15 ! h264parse";
    const std::string description = "videotestsrc is-live=true pattern=ball ! video/x-raw,width=320,height=240,framerate=15/1 ! "
                                    "videoconvert ! " + encoder + " ! rtp" + asciiLower(codec) + "pay " +
                                    (codec == "VP8" ? "" : "config-interval=-1 ") + "pt=" + payload +
                                    " ! capsfilter caps=\"application/x-rtp,media=video,encoding-name=" + codec + ",payload=" +
                                    payload + ",clock-rate=90000\"";
    GError* error = nullptr;
    GstElement* bin = gst_parse_bin_from_description(description.c_str(), TRUE, &error);
    if (error != nullptr) {
      ADD_FAILURE() << error->message;
      g_error_free(error);
      return nullptr;
    }
    return bin;
  }

  // Plays a source bin into a sink pad of the edge, once its caps are known (an offer names the
  // media stream only then).
  void feed(GstElement* bin, GstPad* sink) {
    gst_bin_add(GST_BIN(pipeline_), bin);
    GstPad* source = gst_element_get_static_pad(bin, "src");
    gst_pad_link(source, sink);
    gst_object_unref(source);
    gst_element_sync_state_with_parent(bin);
    for (int attempt = 0; attempt < 200 && !sinkPadsHaveCaps(); ++attempt) {
      g_usleep(50000);
    }
  }

  // The sink pad of the video sending now: the first, or the last replacement.
  GstPad* currentVideoPad() { return !videoPads_.empty() ? videoPads_.back() : firstSinkPadOf("video"); }

  // The first of webrtcbin's sink pads that sends that media.
  GstPad* firstSinkPadOf(std::string_view kind) {
    GstIterator* pads = gst_element_iterate_sink_pads(webrtc_);
    GValue item = G_VALUE_INIT;
    GstPad* first = nullptr;
    while (first == nullptr && gst_iterator_next(pads, &item) == GST_ITERATOR_OK) {
      GstPad* pad = GST_PAD(g_value_get_object(&item));
      if (GstCaps* caps = gst_pad_get_current_caps(pad)) {
        const char* media = gst_structure_get_string(gst_caps_get_structure(caps, 0), "media");
        if (media != nullptr && media == kind) {
          first = pad;
        }
        gst_caps_unref(caps);
      }
      g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(pads);
    return first;
  }

  // A test tone in that codec (OPUS, PCMU or PCMA) of that payload type; null, the test failed, when
  // it cannot be made.
  static GstElement* toneSource(const std::string& codec, int payloadType) {
    const std::string payload = std::to_string(payloadType);
    const std::string encoder = codec == "PCMU"   ? "mulawenc ! rtppcmupay"
                                : codec == "PCMA" ? "alawenc ! rtppcmapay"
                                                  : "opusenc ! rtpopuspay";
    const std::string clock = codec == "OPUS" ? "48000" : "8000";
    GError* error = nullptr;
    GstElement* bin = gst_parse_bin_from_description(
        ("audiotestsrc is-live=true ! audioconvert ! audioresample ! " + encoder + " pt=" + payload +
         " ! capsfilter caps=\"application/x-rtp,media=audio,encoding-name=" + codec + ",payload=" + payload +
         ",clock-rate=" + clock + "\"")
            .c_str(),
        TRUE, &error);
    if (error != nullptr) {
      ADD_FAILURE() << error->message;
      g_error_free(error);
      return nullptr;
    }
    return bin;
  }

  // The sink pads through which the edge's datagrams leave.
  void forEachNiceSinkPad(const std::function<void(GstPad*)>& each) {
    GstIterator* iterator = gst_bin_iterate_recurse(GST_BIN(webrtc_));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(iterator, &item) == GST_ITERATOR_OK) {
      auto* element = GST_ELEMENT(g_value_get_object(&item));
      GstElementFactory* factory = gst_element_get_factory(element);
      if (factory != nullptr && std::string_view(GST_OBJECT_NAME(factory)) == "nicesink") {
        GstPad* pad = gst_element_get_static_pad(element, "sink");
        each(pad);
        gst_object_unref(pad);
      }
      g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(iterator);
  }

  // Fragments of one datagram, or the datagram itself when it is not a large RTP packet with an
  // extension.
  std::vector<GstBuffer*> cut(GstBuffer* buffer) {
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) {
      return {gst_buffer_ref(buffer)};
    }
    std::vector<GstBuffer*> result;
    const std::uint8_t* bytes = map.data;
    const std::size_t size = map.size;
    const bool rtp = size >= 12 && (bytes[0] >> 6) == 2 && !((bytes[1] & 0x7F) >= 64 && (bytes[1] & 0x7F) < 96);
    const std::size_t header = rtp ? 12 + 4 * static_cast<std::size_t>(bytes[0] & 0x0F) : 0;
    // Fragments themselves (profile "ZQ"), handed on below, are not cut again.
    const bool fragment = rtp && size >= header + 2 && bytes[header] == 0x5A && bytes[header + 1] == 0x51;
    if (!rtp || fragment || (bytes[0] & 0x10) == 0 || size <= header + piece_) {
      gst_buffer_unmap(buffer, &map);
      return {gst_buffer_ref(buffer)};
    }
    const std::uint32_t id = (nextId_++ & 0x7FFFFFFF) | ((bytes[0] & 0x20) ? 0x80000000u : 0);
    const std::size_t rest = size - header;
    const auto count = static_cast<std::uint8_t>((rest + piece_ - 1) / piece_);
    for (std::uint8_t index = 0; index < count; ++index) {
      const std::size_t offset = header + index * piece_;
      const std::size_t length = std::min(piece_, size - offset);
      std::vector<std::uint8_t> fragment(bytes, bytes + header);
      fragment[0] &= static_cast<std::uint8_t>(~0x20);
      fragment.insert(fragment.end(), {0x5A, 0x51, 0x00, 0x06, static_cast<std::uint8_t>(id >> 24),
                                       static_cast<std::uint8_t>(id >> 16), static_cast<std::uint8_t>(id >> 8),
                                       static_cast<std::uint8_t>(id), index, count});
      fragment.insert(fragment.end(), bytes + offset, bytes + offset + length);
      result.push_back(gst_buffer_new_memdup(fragment.data(), fragment.size()));
    }
    // Out of order on the wire: the last piece first.
    std::reverse(result.begin(), result.end());
    ++fragmentedPackets;
    gst_buffer_unmap(buffer, &map);
    return result;
  }

  static GstPadProbeReturn fragmentProbe(GstPad* pad, GstPadProbeInfo* info, gpointer data) {
    auto* self = static_cast<EdgePeer*>(data);
    HandOffScope scope(self);
    GstBufferList* out = gst_buffer_list_new();
    auto add = [&](GstBuffer* buffer) {
      for (GstBuffer* piece : self->cut(buffer)) {
        gst_buffer_list_add(out, piece);
      }
    };
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) {
      GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
      std::vector<GstBuffer*> pieces = self->cut(buffer);
      if (pieces.size() == 1) {
        gst_buffer_unref(pieces[0]);
        gst_buffer_list_unref(out);
        return GST_PAD_PROBE_OK;
      }
      // Several datagrams for one: hand them on as a list, this buffer is consumed here.
      for (GstBuffer* piece : pieces) {
        gst_buffer_list_add(out, piece);
      }
      gst_buffer_unref(buffer);
      GST_PAD_PROBE_INFO_DATA(info) = nullptr;
      gst_pad_chain_list(pad, out);
      return GST_PAD_PROBE_HANDLED;
    }
    GstBufferList* list = GST_PAD_PROBE_INFO_BUFFER_LIST(info);
    for (guint index = 0; index < gst_buffer_list_length(list); ++index) {
      add(gst_buffer_list_get(list, index));
    }
    gst_buffer_list_unref(list);
    GST_PAD_PROBE_INFO_DATA(info) = out;
    return GST_PAD_PROBE_OK;
  }

  // The datagrams to send now for one datagram: none, itself, and those held until after it.
  std::vector<GstBuffer*> disturb(GstBuffer* buffer) {
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) {
      return {buffer};
    }
    const bool video = map.size >= 12 && (map.data[0] >> 6) == 2 && (map.data[1] & 0x7F) == disturbedPayloadType_;
    gst_buffer_unmap(buffer, &map);
    if (!video) {
      return {buffer};
    }
    std::lock_guard lock(disturbanceMutex_);
    const int packet = disturbedPackets_++;
    std::vector<GstBuffer*> now;
    if (disturbance_.lost.contains(packet)) {
      gst_buffer_unref(buffer);
    } else if (const auto late = disturbance_.late.find(packet); late != disturbance_.late.end()) {
      held_.push_back({packet + late->second, buffer});
    } else {
      now.push_back(buffer);
    }
    for (auto it = held_.begin(); it != held_.end();) {
      if (it->releaseAfter <= packet) {
        now.push_back(it->buffer);
        ++latePacketsSent_;
        it = held_.erase(it);
      } else {
        ++it;
      }
    }
    return now;
  }

  static GstPadProbeReturn disturbanceProbe(GstPad* pad, GstPadProbeInfo* info, gpointer data) {
    auto* self = static_cast<EdgePeer*>(data);
    HandOffScope scope(self);
    // What this probe hands on itself passes it again.
    thread_local bool handingOn = false;
    if (handingOn) {
      return GST_PAD_PROBE_OK;
    }
    GstBufferList* out = gst_buffer_list_new();
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) {
      GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
      GST_PAD_PROBE_INFO_DATA(info) = nullptr;
      for (GstBuffer* piece : self->disturb(buffer)) {
        gst_buffer_list_add(out, piece);
      }
    } else {
      GstBufferList* list = GST_PAD_PROBE_INFO_BUFFER_LIST(info);
      for (guint index = 0; index < gst_buffer_list_length(list); ++index) {
        for (GstBuffer* piece : self->disturb(gst_buffer_ref(gst_buffer_list_get(list, index)))) {
          gst_buffer_list_add(out, piece);
        }
      }
      gst_buffer_list_unref(list);
      GST_PAD_PROBE_INFO_DATA(info) = nullptr;
    }
    if (gst_buffer_list_length(out) > 0) {
      handingOn = true;
      gst_pad_chain_list(pad, out);
      handingOn = false;
    } else {
      gst_buffer_list_unref(out);
    }
    return GST_PAD_PROBE_HANDLED;
  }

  struct HeldPacket {
    int releaseAfter;
    GstBuffer* buffer;
  };

  Waiter& waiter_;
  std::mutex disturbanceMutex_;
  Disturbance disturbance_;
  int disturbedPayloadType_ = -1;
  int disturbedPackets_ = 0;
  std::vector<HeldPacket> held_;
  std::size_t latePacketsSent_ = 0;
  std::atomic<bool> silent_ = false;
  bool silenceWatched_ = false;
  std::size_t piece_ = 0;
  std::uint32_t nextId_ = 1;
  GstElement* pipeline_ = nullptr;
  GstElement* webrtc_ = nullptr;
  GstWebRTCDataChannel* channel_ = nullptr;
  std::vector<GstWebRTCDataChannel*> extraChannels_;
  std::vector<GstPad*> videoPads_;  // the replacements' requested pads
  GstPad* firstVideoPad_ = nullptr;  // webrtcbin's
  std::atomic<std::uint32_t> countedSsrc_ = 0;
};

// Records what the backend reports; every callback must arrive on the signalling thread.
struct Observer : PeerConnectionObserver {
  Observer(Waiter& waiter, const TaskRunner& signalling) : waiter(waiter), signalling(signalling) {}
  template <typename Change>
  void record(Change change) {
    EXPECT_TRUE(signalling.isCurrent());
    std::lock_guard lock(waiter.mutex);
    change();
    waiter.notify();
  }
  void onConnectionChange(PeerConnectionState state) override {
    record([&] {
      states.push_back(state);
      if (state == PeerConnectionState::kConnected) {
        pairsWhenConnected = pairs.size();
      }
    });
  }
  void onIceCandidate(const IceCandidate& candidate) override {
    record([&] { candidates.push_back(candidate); });
  }
  void onTrack(std::shared_ptr<Transceiver> transceiver) override {
    record([&] { tracks.push_back(transceiver); });
  }
  void onRemoveTrack(std::shared_ptr<Receiver> receiver) override {
    record([&] { removedTracks.push_back(receiver); });
  }
  void onDataChannel(std::shared_ptr<DataChannel> channel) override {
    record([&] { channels.push_back(channel); });
  }
  void onRenegotiationNeeded() override {
    record([&] { ++renegotiations; });
  }
  void onSelectedCandidatePairChange(const CandidatePair& pair) override {
    record([&] { pairs.push_back(pair); });
  }
  bool saw(PeerConnectionState state) const { return std::find(states.begin(), states.end(), state) != states.end(); }

  Waiter& waiter;
  const TaskRunner& signalling;
  std::vector<PeerConnectionState> states;
  std::vector<IceCandidate> candidates;
  std::vector<std::shared_ptr<Transceiver>> tracks;
  std::vector<std::shared_ptr<Receiver>> removedTracks;
  std::vector<std::shared_ptr<DataChannel>> channels;
  std::vector<CandidatePair> pairs;
  std::optional<std::size_t> pairsWhenConnected;
  int renegotiations = 0;
};

struct ChannelObserver : DataChannelObserver {
  explicit ChannelObserver(Waiter& waiter) : waiter(waiter) {}
  void onStateChange() override {}
  void onMessage(const DataBuffer& buffer) override {
    std::lock_guard lock(waiter.mutex);
    messages.emplace_back(buffer.data.view());
    waiter.notify();
  }
  Waiter& waiter;
  std::vector<std::string> messages;
};

// "Decodes" a frame into a buffer that remembers its size.
struct CountingBuffer : VideoFrameBuffer {
  explicit CountingBuffer(int size) : size(size) {}
  bool isNative() const override { return true; }
  int width() const override { return size; }
  int height() const override { return 1; }
  int size;
};

// While held, every thread that passes waits until it is released.
class Gate {
 public:
  void hold() {
    std::lock_guard lock(mutex_);
    held_ = true;
    waited_ = 0;
  }
  void release() {
    {
      std::lock_guard lock(mutex_);
      held_ = false;
    }
    changed_.notify_all();
  }
  void pass() {
    std::unique_lock lock(mutex_);
    waited_ += held_ ? 1 : 0;
    changed_.wait(lock, [this] { return !held_; });
  }
  // Whether a thread came to the gate since it was held.
  bool heldSomeone() {
    std::lock_guard lock(mutex_);
    return waited_ > 0;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
  int waited_ = 0;
};

struct CountingDecoders;

// Refuses the factory's first `refusedKeyFrames` key frames, as a decoder fails on a damaged one,
// and then every frame until a key frame decodes again.
struct CountingDecoder : VideoDecoder {
  explicit CountingDecoder(CountingDecoders& factory) : factory(factory) {}
  bool configure(VideoCodec) override { return true; }
  DecodeResult decode(const EncodedFrame& frame) override;
  void registerDecodedFrameCallback(DecodedFrameCallback* value) override { callback = value; }
  void release() override {}
  DecoderInfo info() const override { return {"counting", false}; }
  CountingDecoders& factory;
  bool broken = false;
  bool refused = false;
  DecodedFrameCallback* callback = nullptr;
};

struct CountingDecoders : VideoDecoderFactory {
  std::vector<VideoFormat> supportedFormats() const override { return {{"H264", {}}, {"H265", {}}}; }
  std::unique_ptr<VideoDecoder> createDecoder(const VideoFormat&) override {
    return std::make_unique<CountingDecoder>(*this);
  }
  std::atomic<int> refusedKeyFrames = 0;
  // Frames decoded after a refused key frame.
  std::atomic<int> recoveredFrames = 0;
  // What each picture takes, as on a machine too slow for its cameras.
  std::atomic<std::chrono::milliseconds> perPicture = std::chrono::milliseconds(0);
  std::atomic<int> decodesBegun = 0;
  std::atomic<int> decodesEnded = 0;

  // While held, a decode that begins waits until released.
  Gate gate;
};

DecodeResult CountingDecoder::decode(const EncodedFrame& frame) {
  ++factory.decodesBegun;
  struct Ended {
    std::atomic<int>& count;
    ~Ended() { ++count; }
  } ended{factory.decodesEnded};
  factory.gate.pass();
  std::this_thread::sleep_for(factory.perPicture.load());
  if (frame.keyFrame) {
    int left = factory.refusedKeyFrames;
    broken = left > 0 && factory.refusedKeyFrames.compare_exchange_strong(left, left - 1);
    refused = refused || broken;
  }
  if (broken) {
    return DecodeResult::kError;
  }
  if (refused) {
    ++factory.recoveredFrames;
  }
  if (callback != nullptr) {
    callback->decoded({std::make_shared<CountingBuffer>(static_cast<int>(frame.data.size())), frame.rtpTimestamp});
  }
  return DecodeResult::kOk;
}

// Takes a step when the scope ends, however the test leaves it (a failed assertion returns early).
struct AtExit {
  std::function<void()> step;
  ~AtExit() {
    if (step) {
      step();
    }
  }
};

struct FrameSink : VideoSink {
  explicit FrameSink(Waiter& waiter) : waiter(waiter) {}
  void onFrame(const VideoFrame& frame) override {
    std::lock_guard lock(waiter.mutex);
    sizes.push_back(frame.buffer->width());
    shown.emplace_back(frame.rtpTimestamp, std::chrono::steady_clock::now());
    waiter.notify();
  }
  // Forgets the pictures seen so far, to wait for the next ones.
  void forget() {
    std::lock_guard lock(waiter.mutex);
    sizes.clear();
  }
  Waiter& waiter;
  std::vector<int> sizes;
  // Each picture's RTP timestamp, and when it came.
  std::vector<std::pair<std::uint32_t, std::chrono::steady_clock::time_point>> shown;
};

// Looks at every encoded frame and passes it on.
struct Tap : FrameTransformer {
  explicit Tap(Waiter& waiter) : waiter(waiter) {}
  void transform(std::unique_ptr<EncodedFrame> frame) override {
    std::shared_ptr<TransformedFrameSink> target;
    {
      std::lock_guard lock(waiter.mutex);
      frames.push_back(*frame);
      arrivals.push_back(std::chrono::steady_clock::now());
      target = sink;
      waiter.notify();
    }
    if (target) {
      target->onTransformedFrame(std::move(frame));
    }
  }
  void registerSink(std::shared_ptr<TransformedFrameSink> value) override {
    std::lock_guard lock(waiter.mutex);
    sink = std::move(value);
  }
  void unregisterSink() override {
    std::lock_guard lock(waiter.mutex);
    sink.reset();
  }
  Waiter& waiter;
  std::shared_ptr<TransformedFrameSink> sink;
  std::vector<EncodedFrame> frames;
  std::vector<std::chrono::steady_clock::time_point> arrivals;  // of each frame
};

// The speaker as the media layer sees it; the test pulls playout in its place. As a real device,
// it plays and captures only on streams made ready first, which a stop takes down again.
struct PulledAudioDevice : DefaultAudioDevice {
  int registerAudioTransport(AudioTransport* value) override {
    transport = value;
    return 0;
  }
  int init() override {
    initialised = true;
    return 0;
  }
  int terminate() override {
    initialised = false;
    return 0;
  }
  int initPlayout() override {
    startGate.pass();
    playoutReady = true;
    return 0;
  }
  bool playoutIsInitialized() const override { return playoutReady; }
  int startPlayout() override {
    playout = playoutReady.load();
    return playout ? 0 : -1;
  }
  int stopPlayout() override {
    playout = false;
    playoutReady = false;
    return 0;
  }
  bool playing() const override { return playout; }
  int initRecording() override {
    recordingReady = true;
    return 0;
  }
  bool recordingIsInitialized() const override { return recordingReady; }
  int startRecording() override {
    capturing = recordingReady.load();
    return capturing ? 0 : -1;
  }
  int stopRecording() override {
    capturing = false;
    recordingReady = false;
    return 0;
  }
  bool recording() const override { return capturing; }

  // Held, the playout's start (on the worker every connection shares) waits.
  Gate startGate;
  std::atomic<AudioTransport*> transport = nullptr;
  std::atomic<bool> initialised = false;
  std::atomic<bool> playoutReady = false;
  std::atomic<bool> playout = false;
  std::atomic<bool> recordingReady = false;
  std::atomic<bool> capturing = false;
};

struct JitterBuffers;

class WebrtcbinPeerConnectionTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    gst_init(nullptr, nullptr);
    edge = std::make_unique<EdgePeer>(waiter, GetParam());
    factory = WebrtcbinFactory::create({signalling, decoders, audioDevice,
                                        [this](LogSeverity severity, const std::string& text) {
                                          std::lock_guard lock(waiter.mutex);
                                          logs.emplace_back(severity, text);
                                        }});
    ASSERT_TRUE(factory);
    signalling->blockingCall([&] { connection = factory->createPeerConnection(&observer, PeerConnectionConfig{}); });
    ASSERT_TRUE(connection);
  }

  void TearDown() override {
    signalling->blockingCall([&] {
      if (connection) {
        connection->close();
      }
      connection.reset();
    });
    edge.reset();
    signalling->blockingCall([&] { factory.reset(); });
    signalling->stop();
  }

  RtcError await(const std::function<void(CompletionCallback)>& start) {
    std::promise<RtcError> result;
    signalling->post([&] { start([&](RtcError error) { result.set_value(std::move(error)); }); });
    auto future = result.get_future();
    if (future.wait_for(20s) != std::future_status::ready) {
      return RtcError::failure("timed out");
    }
    return future.get();
  }

  // Offer in, answer out, candidates both ways until `done`.
  // Applies an offer and answers it on this side alone: the edge sees neither.
  void answerHere(const std::string& offer) {
    ASSERT_TRUE(await([&](CompletionCallback done) {
                  connection->setRemoteDescription({SdpType::kOffer, offer}, std::move(done));
                }).ok);
    const RtcError answered = await([&](CompletionCallback done) { connection->setLocalDescription(std::move(done)); });
    ASSERT_TRUE(answered.ok) << answered.message;
  }

  void negotiate(const std::string& offer) {
    ASSERT_NO_FATAL_FAILURE(answerHere(offer));
    std::optional<SessionDescription> answer;
    signalling->blockingCall([&] { answer = connection->localDescription(); });
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->type, SdpType::kAnswer);
    edge->setAnswer(answer->sdp);
  }

  // Relays the candidates gathered so far in both directions; returns false when there were none.
  void relayCandidates() {
    std::vector<std::pair<unsigned, std::string>> fromEdge;
    std::vector<IceCandidate> fromUs;
    {
      std::lock_guard lock(waiter.mutex);
      // Copied by index: GCC 14 at -O2 takes an assign from an offset iterator for a bad delete.
      for (; edgeRelayed < edge->candidates.size(); ++edgeRelayed) {
        fromEdge.push_back(edge->candidates[edgeRelayed]);
      }
      for (; ourRelayed < observer.candidates.size(); ++ourRelayed) {
        fromUs.push_back(observer.candidates[ourRelayed]);
      }
    }
    for (const auto& [mline, line] : fromEdge) {
      std::string candidate = line;
      signalling->post([this, mline, candidate] {
        connection->addIceCandidate({"", mline, candidate}, [this, candidate](RtcError error) {
          std::lock_guard lock(waiter.mutex);
          if (!error.ok) {
            candidateErrors.push_back(candidate + ": " + error.message);
          }
        });
      });
    }
    for (const IceCandidate& candidate : fromUs) {
      edge->addCandidate(candidate.sdpMLineIndex, candidate.candidate);
    }
  }

  // Takes the edge's offer, connects, and watches the edge's data channel until its greeting came.
  void connectGreeted(ChannelObserver& channelObserver, std::shared_ptr<DataChannel>& channel) {
    negotiate(edge->createOffer());
    ASSERT_TRUE(waitRelaying([&] { return observer.saw(PeerConnectionState::kConnected); }));
    ASSERT_TRUE(waiter.waitFor([&] { return !observer.channels.empty(); }));
    channel = observer.channels[0];
    signalling->blockingCall([&] { channel->registerObserver(&channelObserver); });
    ASSERT_TRUE(waiter.waitFor([&] { return channel->state() == DataState::kOpen && !channelObserver.messages.empty(); }));
  }

  // Joins, while it runs, a camera that sends key frames only when asked: its video goes to the
  // tap and, decoded, to the sink. True once connected.
  bool joinCamera(const std::shared_ptr<Tap>& tap, FrameSink& sink) {
    edge = std::make_unique<EdgePeer>(waiter, GetParam(), EdgePeer::KeyFrames::kOnlyWhenAsked);
    return watchCamera(sink, tap);
  }

  // Negotiates with the edge (its offer given, or a new one) and shows its camera's video in the
  // sink, through the tap if given. True once connected with the edge's two tracks, its video and
  // its sound.
  bool watchCamera(FrameSink& sink, const std::shared_ptr<Tap>& tap = nullptr, const std::string& offer = {}) {
    negotiate(offer.empty() ? edge->createOffer() : offer);
    {
      std::lock_guard lock(waiter.mutex);
      if (observer.tracks.size() != 2) {
        return false;
      }
      video = observer.tracks[0];
    }
    signalling->blockingCall([&] {
      if (tap) {
        video->receiver()->setFrameTransformer(tap);
      }
      std::dynamic_pointer_cast<VideoTrack>(video->receiver()->track())->addOrUpdateSink(&sink);
    });
    return waitRelaying([&] { return observer.saw(PeerConnectionState::kConnected); });
  }

  // A new connection of the given configuration in place of the first, to a new edge: what the
  // observer saw and the candidates relayed start anew.
  void startOver(const PeerConnectionConfig& config, EdgePeer::Sections sections = EdgePeer::Sections::kBundled) {
    signalling->blockingCall([&] {
      if (connection) {
        connection->close();
      }
      connection = factory->createPeerConnection(&observer, config);
    });
    ASSERT_TRUE(connection);
    edge = std::make_unique<EdgePeer>(waiter, GetParam(), EdgePeer::KeyFrames::kEverySecond, sections);
    std::lock_guard lock(waiter.mutex);
    observer.states.clear();
    observer.tracks.clear();
    observer.channels.clear();
    observer.candidates.clear();
    edgeRelayed = ourRelayed = 0;
  }

  // The sink lives on the test's stack: it leaves the video track before the test ends.
  void leaveCamera(FrameSink& sink) {
    signalling->blockingCall([&] { std::dynamic_pointer_cast<VideoTrack>(video->receiver()->track())->removeSink(&sink); });
  }

  // The SSRCs the edge announced for its sound and its two videos of one payload type, and the
  // second video's transceiver.
  struct TwoVideos {
    std::uint32_t sound = 0;
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    std::shared_ptr<Transceiver> secondTransceiver;
  };
  // Negotiates the edge's first offer, of its sound and video, and waits until connected; the
  // offer and the sound's SSRC that it announced.
  void connectToTheEdge(std::string& offer, std::uint32_t& sound);
  // Connects afresh (but in round 0), has the edge end its sound just as it began and waits a moment
  // that differs by round: each round goes down at another point of the release that started.
  void endASoundJustBegun(int round);
  // Connects to the edge's sound and video, then has the edge add a second video of the first's
  // payload type.
  void startTwoVideos(TwoVideos& videos);
  // The edge replaces its video, then sends on the ended first video section again without
  // offering it: webrtcbin hands the stream on before any offer says so. `again` is its SSRC.
  void sendTheReplacedVideoAgain(JitterBuffers& jitterBuffers, std::uint32_t& again);
  // Its first step: the replacement, once its stream and the sound's have come in.
  void replaceTheVideo(JitterBuffers& jitterBuffers);
  // Has the edge send a stream that no description announced yet (`send`), and waits until
  // webrtcbin handed it on; `again` is its SSRC.
  void sendUnannounced(JitterBuffers& jitterBuffers, const std::function<void()>& send, std::uint32_t& again);
  void sendTheFirstVideoAgain(JitterBuffers& jitterBuffers, std::uint32_t& again) {
    sendUnannounced(
        jitterBuffers, [&] { edge->sendAgain(edge->firstVideoPad(), GetParam(), videoPayloadType()); }, again);
  }
  // The newest track is of the first video's section, sent again on `mid`; it plays.
  void expectTheSentAgainPlays(const std::string& mid);
  // The tracks the observer was given so far, in order.
  std::vector<std::shared_ptr<Transceiver>> tracksNow() {
    std::lock_guard lock(waiter.mutex);
    return observer.tracks;
  }
  // The mid of the edge's first video.
  std::string firstVideoMid() {
    std::lock_guard lock(waiter.mutex);
    return observer.tracks.front()->mid().value_or("");
  }
  // The payload type the edge's first video has.
  int videoPayloadType() const { return GetParam() == "H265" ? 98 : 96; }

  // Shows the transceiver's video in the sink until the returned guard goes.
  [[nodiscard]] AtExit show(const std::shared_ptr<Transceiver>& transceiver, FrameSink& sink) {
    auto track = std::dynamic_pointer_cast<VideoTrack>(transceiver->receiver()->track());
    signalling->blockingCall([&] { track->addOrUpdateSink(&sink); });
    return AtExit{[this, track, &sink] { signalling->blockingCall([&] { track->removeSink(&sink); }); }};
  }

  // The body of LetsAnEndedSectionsReceivePathGo, for each way of carrying the sections.
  void replaceTheVideoAgainAndAgain();
  // The sound section ends and is sent again, with the payload type given, its packets before its
  // offer; then it is heard as its own track.
  // The edge ends its second video, of that SSRC: rtpbin lets its stream go, and the first video,
  // which the sink shows, plays on.
  void endTheSecondVideo(JitterBuffers& jitterBuffers, FrameSink& sink, std::uint32_t second);

  // Whether the speaker plays a tone (a sample beyond 1000 in magnitude) within the time.
  bool hears(std::chrono::milliseconds within = 15s) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < deadline) {
      AudioTransport* speaker = audioDevice->transport;
      if (speaker != nullptr && audioDevice->playout.load()) {
        std::vector<std::int16_t> samples(480);
        speaker->pullPlayout(samples.data(), 480, 48000, 1);
        if (std::any_of(samples.begin(), samples.end(), [](std::int16_t value) { return std::abs(value) > 1000; })) {
          return true;
        }
      }
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  SignalingState signalingState() {
    SignalingState state = SignalingState::kClosed;
    signalling->blockingCall([&] { state = connection->signalingState(); });
    return state;
  }

  bool waitRelaying(const std::function<bool()>& predicate, std::chrono::seconds timeout = kWaitBound) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      relayCandidates();
      if (waiter.waitFor(predicate, 100ms)) {
        return true;
      }
    }
    return false;
  }

  Waiter waiter;
  std::shared_ptr<QueueThread> signalling = std::make_shared<QueueThread>("signalling");
  std::shared_ptr<PulledAudioDevice> audioDevice = std::make_shared<PulledAudioDevice>();
  std::shared_ptr<CountingDecoders> decoders = std::make_shared<CountingDecoders>();
  Observer observer{waiter, *signalling};
  std::unique_ptr<WebrtcbinFactory> factory;
  std::shared_ptr<PeerConnection> connection;
  std::unique_ptr<EdgePeer> edge;
  std::vector<std::pair<LogSeverity, std::string>> logs;  // under the waiter's mutex
  std::shared_ptr<Transceiver> video;  // joinCamera's
  std::size_t edgeRelayed = 0;
  std::size_t ourRelayed = 0;
  std::vector<std::string> candidateErrors;  // under the waiter's mutex
};

// Polls a condition that nothing announces, until it holds or the time is up.
bool eventually(const std::function<bool()>& predicate, std::chrono::seconds timeout = kWaitBound) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!predicate()) {
    if (std::chrono::steady_clock::now() >= end) {
      return false;
    }
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// The names of this process's threads, as the kernel keeps them (15 characters at most).
std::vector<std::string> threadNames() {
  std::vector<std::string> names;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    names.push_back(name);
  }
  return names;
}

// A viewer gathers through STUN and TURN alone: libnice's UPnP client would ask the user's router
// to open a port for every call, from a thread ("gupnp-igd-thread") that could outlive the call.
TEST_P(WebrtcbinPeerConnectionTest, GathersWithoutAskingTheRouterForAPort) {
  negotiate(edge->createOffer());
  ASSERT_TRUE(waitRelaying([&] { return observer.saw(PeerConnectionState::kConnected); }));
  for (const std::string& name : threadNames()) {
    EXPECT_FALSE(name.starts_with("gupnp")) << name;
  }
}

TEST_P(WebrtcbinPeerConnectionTest, AnswersConnectsAndCarriesMediaAndMessages) {
  const std::string offer = edge->createOffer();
  negotiate(offer);
  {
    std::lock_guard lock(waiter.mutex);
    ASSERT_EQ(observer.tracks.size(), 2u);
    EXPECT_EQ(observer.tracks[0]->receiver()->streamIds(), std::vector<std::string>{"2-v"});
    EXPECT_EQ(observer.tracks[0]->receiver()->track()->kindName(), "video");
    EXPECT_EQ(observer.tracks[1]->receiver()->streamIds(), std::vector<std::string>{"2-a"});
  }
  std::optional<SessionDescription> answer;
  signalling->blockingCall([&] { answer = connection->localDescription(); });
  EXPECT_NE(answer->sdp.find("a=recvonly"), std::string::npos);
  const std::string codec = GetParam();
  EXPECT_NE(answer->sdp.find(codec + "/90000"), std::string::npos);
  EXPECT_NE(answer->sdp.find("webrtc-datachannel"), std::string::npos);

  // Taps on both receivers, a sink on the video track.
  auto videoTap = std::make_shared<Tap>(waiter);
  auto audioTap = std::make_shared<Tap>(waiter);
  FrameSink sink(waiter);
  signalling->blockingCall([&] {
    observer.tracks[0]->receiver()->setFrameTransformer(videoTap);
    observer.tracks[1]->receiver()->setFrameTransformer(audioTap);
    std::dynamic_pointer_cast<VideoTrack>(observer.tracks[0]->receiver()->track())->addOrUpdateSink(&sink);
  });

  // The answer's codec is what the video receiver negotiated.
  const int payloadType = codec == "H265" ? 98 : 96;
  std::vector<std::pair<int, std::string>> negotiated;
  signalling->blockingCall([&] { negotiated = observer.tracks[0]->receiver()->negotiatedCodecs(); });
  EXPECT_EQ(negotiated, (std::vector<std::pair<int, std::string>>{{payloadType, codec + "/90000"}}));

  ASSERT_TRUE(waitRelaying([&] { return observer.saw(PeerConnectionState::kConnected); }));
  EXPECT_FALSE(observer.saw(PeerConnectionState::kFailed));
  {
    std::lock_guard lock(waiter.mutex);
    EXPECT_EQ(candidateErrors, std::vector<std::string>{});
  }
  {
    // As with any WebRTC stack, the selected pair is known when the connection is reported.
    std::lock_guard lock(waiter.mutex);
    EXPECT_EQ(observer.pairsWhenConnected, std::optional<std::size_t>(1));
  }

  // Data channel: the edge greets, we answer.
  ASSERT_TRUE(waiter.waitFor([&] { return !observer.channels.empty(); }));
  auto channel = observer.channels[0];
  EXPECT_EQ(channel->label(), "dcp");
  ChannelObserver channelObserver(waiter);
  signalling->blockingCall([&] { channel->registerObserver(&channelObserver); });
  ASSERT_TRUE(waiter.waitFor([&] { return channel->state() == DataState::kOpen && !channelObserver.messages.empty(); }));
  EXPECT_EQ(channelObserver.messages[0], "hello");
  EXPECT_TRUE(channel->send({SharedBytes::fromString("reply"), true}));
  ASSERT_TRUE(waiter.waitFor([&] { return !edge->received.empty(); }));
  EXPECT_EQ(edge->received[0], "reply");

  // Media: encoded video through the tap to the decoder and the sink; encoded audio.
  // Frames before the first key frame may have been lost to the handshake; the edge sends one
  // every second.
  ASSERT_TRUE(waiter.waitFor([&] {
    return sink.sizes.size() >= 5 && audioTap->frames.size() >= 5 &&
           std::any_of(videoTap->frames.begin(), videoTap->frames.end(),
                       [](const EncodedFrame& frame) { return frame.keyFrame; });
  }));
  {
    std::lock_guard lock(waiter.mutex);
    const EncodedFrame& first = videoTap->frames.front();
    EXPECT_EQ(first.kind, MediaKind::kVideo);
    EXPECT_EQ(first.payloadType, payloadType);
    EXPECT_NE(first.ssrc, 0u);
    ASSERT_GE(first.data.size(), 4u);
    EXPECT_EQ(first.data.view().substr(0, 4), std::string_view("\0\0\0\1", 4));
    for (std::size_t index = 1; index < videoTap->frames.size(); ++index) {
      EXPECT_GT(static_cast<std::int32_t>(videoTap->frames[index].rtpTimestamp - videoTap->frames[index - 1].rtpTimestamp), 0);
    }
    EXPECT_EQ(audioTap->frames.front().kind, MediaKind::kAudio);
    EXPECT_EQ(audioTap->frames.front().payloadType, 111);
    // Every picture shown is a frame the tap passed on, told by its RTP timestamp, decoded whole.
    // The pictures need not begin at the first frame tapped: a decoder that lags, as under load,
    // takes up at the newest key frame.
    for (std::size_t index = 0; index < sink.sizes.size(); ++index) {
      const std::uint32_t timestamp = sink.shown[index].first;
      const auto tapped = std::find_if(videoTap->frames.begin(), videoTap->frames.end(),
                                       [&](const EncodedFrame& frame) { return frame.rtpTimestamp == timestamp; });
      ASSERT_NE(tapped, videoTap->frames.end()) << index;
      EXPECT_EQ(sink.sizes[index], static_cast<int>(tapped->data.size())) << index;
    }
  }

  // The edge's tone reaches the speaker through the playout mixer, 10 ms at a time.
  ASSERT_TRUE(waiter.waitFor([&] { return audioDevice->playout.load(); }));
  EXPECT_TRUE(audioDevice->initialised);
  AudioTransport* speaker = audioDevice->transport;
  ASSERT_NE(speaker, nullptr);
  bool heard = false;
  const auto hearingDeadline = std::chrono::steady_clock::now() + 30s;
  while (!heard && std::chrono::steady_clock::now() < hearingDeadline) {
    std::vector<std::int16_t> samples(480 * 2);
    EXPECT_EQ(speaker->pullPlayout(samples.data(), 480, 48000, 2), 480u);
    heard = std::any_of(samples.begin(), samples.end(), [](std::int16_t value) { return std::abs(value) > 1000; });
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(heard);
  // A disabled track is not heard.
  observer.tracks[1]->receiver()->track()->setEnabled(false);
  for (int block = 0; block < 20; ++block) {
    std::vector<std::int16_t> samples(480);
    speaker->pullPlayout(samples.data(), 480, 48000, 1);
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](std::int16_t value) { return value == 0; }));
    std::this_thread::sleep_for(10ms);
  }

  // Statistics as the statistics reader wants them.
  ASSERT_TRUE(waiter.waitFor([&] { return !observer.pairs.empty(); }));
  {
    std::lock_guard lock(waiter.mutex);
    EXPECT_EQ(observer.pairs[0].local.type, "local");
    EXPECT_EQ(observer.pairs[0].local.protocol, "udp");
    EXPECT_NE(observer.pairs[0].remote.port, 0);
  }
  std::promise<std::string> stats;
  signalling->post([&] { connection->getStats([&](std::string json) { stats.set_value(std::move(json)); }); });
  const std::string json = stats.get_future().get();
  const QJsonArray report = QJsonDocument::fromJson(QByteArray::fromStdString(json)).array();
  ASSERT_FALSE(report.isEmpty()) << json;
  auto entry = [&](const QString& type, const std::function<bool(const QJsonObject&)>& match = {}) {
    for (const QJsonValue& value : report) {
      const QJsonObject object = value.toObject();
      if (object["type"].toString() == type && (!match || match(object))) {
        return object;
      }
    }
    return QJsonObject{};
  };
  const QJsonObject channelStats = entry("data-channel");
  EXPECT_EQ(channelStats["state"].toString(), "open") << json;
  EXPECT_GE(channelStats["bytesReceived"].toInteger(), 5);
  EXPECT_EQ(channelStats["messagesSent"].toInteger(), 1);
  const QJsonObject transport = entry("transport");
  const QString pairId = transport["selectedCandidatePairId"].toString();
  ASSERT_FALSE(pairId.isEmpty()) << json;
  EXPECT_TRUE(transport.contains("bytesReceived"));
  EXPECT_TRUE(transport.contains("packetsReceived"));
  EXPECT_EQ(transport["dtlsState"].toString(), "connected");
  const QJsonObject pair = entry("candidate-pair", [&](const QJsonObject& object) { return object["id"].toString() == pairId; });
  EXPECT_FALSE(pair.isEmpty()) << json;
  const QJsonObject track = entry("track", [](const QJsonObject& object) {
    return object["trackIdentifier"].toString().endsWith("2-v") || object["kind"].toString() == "video";
  });
  ASSERT_FALSE(track.isEmpty()) << json;
  const QJsonObject inbound = entry("inbound-rtp", [&](const QJsonObject& object) { return object["trackId"] == track["id"]; });
  ASSERT_FALSE(inbound.isEmpty()) << json;
  EXPECT_EQ(inbound["frameWidth"].toInt(), 320);
  EXPECT_EQ(inbound["frameHeight"].toInt(), 240);
  EXPECT_GT(inbound["framesReceived"].toInteger(), 0);
  EXPECT_GT(inbound["bytesReceived"].toInteger(), 0);
  EXPECT_TRUE(inbound.contains("framesPerSecond"));
  EXPECT_TRUE(inbound.contains("freezeCount"));
  EXPECT_TRUE(track.contains("framesDropped"));
  const QJsonObject codecStats = entry("codec", [&](const QJsonObject& object) { return object["id"] == inbound["codecId"]; });
  EXPECT_EQ(codecStats["mimeType"].toString(), QString::fromStdString("video/" + codec)) << json;

  // The sink lives on this stack: once removed, it is not called again.
  signalling->blockingCall([&] {
    std::dynamic_pointer_cast<VideoTrack>(observer.tracks[0]->receiver()->track())->removeSink(&sink);
  });
}

// A video stream's first packets go on to the receiver as they come, as WebRTC's receiver shows a
// frame once it is complete, instead of after the jitter buffer's latency: on a pipeline clock that
// stands still, that latency never ends, and the frames still arrive.
TEST_P(WebrtcbinPeerConnectionTest, PassesTheFirstVideoOnWithoutWaitingOutTheJitterBufferLatency) {
  // The edge, already playing, keeps the system clock; the connection made now takes the still one.
  GstClock* still = gst_test_clock_new();
  gst_system_clock_set_default(still);
  signalling->blockingCall([&] {
    connection->close();
    connection = factory->createPeerConnection(&observer, PeerConnectionConfig{});
  });
  gst_system_clock_set_default(nullptr);
  ASSERT_TRUE(connection);
  negotiate(edge->createOffer());
  std::shared_ptr<Transceiver> video;
  {
    std::lock_guard lock(waiter.mutex);
    ASSERT_EQ(observer.tracks.size(), 2u);
    video = observer.tracks[0];
  }
  auto tap = std::make_shared<Tap>(waiter);
  signalling->blockingCall([&] { video->receiver()->setFrameTransformer(tap); });
  ASSERT_TRUE(waitRelaying([&] { return observer.saw(PeerConnectionState::kConnected); }));
  EXPECT_TRUE(waiter.waitFor([&] { return !tap->frames.empty(); }));
  signalling->blockingCall([&] {
    connection->close();
    connection.reset();
  });
  gst_object_unref(still);
}

// A camera whose video starts without a key frame is asked for one, as any WebRTC receiver asks:
// the first picture does not wait for the camera's next periodic key frame (this one sends none).
TEST_P(WebrtcbinPeerConnectionTest, AsksACameraForAKeyFrameWhenItsVideoStarts) {
  auto tap = std::make_shared<Tap>(waiter);
  FrameSink sink(waiter);
  ASSERT_TRUE(joinCamera(tap, sink));
  EXPECT_TRUE(waiter.waitFor([&] {
    return !sink.sizes.empty() && std::any_of(tap->frames.begin(), tap->frames.end(),
                                              [](const EncodedFrame& frame) { return frame.keyFrame; });
  }));
  EXPECT_GT(edge->keyFrameRequests.load(), 0);
  leaveCamera(sink);
}

// A decoder that failed cannot go on before the next key frame: the receiver asks for it.
TEST_P(WebrtcbinPeerConnectionTest, AsksACameraForAKeyFrameWhenTheDecoderFails) {
  decoders->refusedKeyFrames = 1;
  auto tap = std::make_shared<Tap>(waiter);
  FrameSink sink(waiter);
  ASSERT_TRUE(joinCamera(tap, sink));
  EXPECT_TRUE(waiter.waitFor([&] { return decoders->recoveredFrames > 0; }));
  {
    std::lock_guard lock(waiter.mutex);
    EXPECT_GE(std::count_if(tap->frames.begin(), tap->frames.end(), [](const EncodedFrame& frame) { return frame.keyFrame; }), 2);
  }
  EXPECT_GE(edge->keyFrameRequests.load(), 2);
  leaveCamera(sink);
}

// The niceness of each of this process's threads of that name.
std::vector<int> threadNiceness(const std::string& name) {
  std::vector<int> values;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string line;
    std::getline(comm, line);
    if (line == name) {
      errno = 0;
      const int value = getpriority(PRIO_PROCESS, static_cast<id_t>(std::stoi(task.path().filename().string())));
      if (errno == 0) {
        values.push_back(value);
      }
    }
  }
  return values;
}

// A machine that decodes fewer pictures than its camera sends (100 ms a picture against 30 a
// second) does not queue them without end: once a picture would come later than the bound, what
// waits is dropped up to the next key frame, which the receiver asks for (this camera sends none
// unasked, so the bound stays a second). The track shows fewer pictures, none older than a second,
// the audio is not dropped, the decoding thread runs below the main thread's priority, and closing
// waits neither for the picture in the decoder nor for those waiting, which are never decoded.
TEST_P(WebrtcbinPeerConnectionTest, KeepsASlowDecoderCurrentAndClosesWithoutWaitingForIt) {
  constexpr auto kPlaying = 20s;
  constexpr auto kKeyFrameInterval = 1s;
  decoders->perPicture = 100ms;
  edge = std::make_unique<EdgePeer>(waiter, GetParam(), EdgePeer::KeyFrames::kOnlyWhenAsked,
                                    EdgePeer::Sections::kBundled, 30);
  negotiate(edge->createOffer());
  std::shared_ptr<Transceiver> audio;
  {
    std::lock_guard lock(waiter.mutex);
    ASSERT_EQ(observer.tracks.size(), 2u);
    video = observer.tracks[0];
    audio = observer.tracks[1];
  }
  auto videoTap = std::make_shared<Tap>(waiter);
  auto audioTap = std::make_shared<Tap>(waiter);
  FrameSink sink(waiter);
  signalling->blockingCall([&] {
    video->receiver()->setFrameTransformer(videoTap);
    audio->receiver()->setFrameTransformer(audioTap);
    std::dynamic_pointer_cast<VideoTrack>(video->receiver()->track())->addOrUpdateSink(&sink);
  });
  ASSERT_TRUE(waitRelaying([&] { return observer.saw(PeerConnectionState::kConnected); }));
  ASSERT_TRUE(waiter.waitFor([&] { return !sink.shown.empty(); }));
  const int requestsAtFirstPicture = edge->keyFrameRequests;
  const auto receiver = std::dynamic_pointer_cast<WebrtcbinTransceiver>(video)->webrtcbinReceiver();
  const auto audioReceiver = std::dynamic_pointer_cast<WebrtcbinTransceiver>(audio)->webrtcbinReceiver();

  // Waiting: received, neither decoded nor dropped. The picture in the decoder counts too, and one
  // on its way in between the counting and the queue.
  std::uint32_t mostWaiting = 0;
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < kPlaying) {
    const ReceiveCounters counters = receiver->counters();
    mostWaiting = std::max(mostWaiting, counters.framesReceived - counters.framesDecoded - counters.framesDropped);
    std::this_thread::sleep_for(5ms);
  }
  const auto end = std::chrono::steady_clock::now();
  EXPECT_LE(mostWaiting, VideoDecodingQueue::kMaxWaitingFrames + 2);
  {
    std::lock_guard lock(waiter.mutex);
    std::map<std::uint32_t, std::chrono::steady_clock::time_point> arrivals;
    for (std::size_t index = 0; index < videoTap->frames.size(); ++index) {
      arrivals.emplace(videoTap->frames[index].rtpTimestamp, videoTap->arrivals[index]);
    }
    std::chrono::steady_clock::duration oldest{};
    for (const auto& [timestamp, shown] : sink.shown) {
      if (const auto arrival = arrivals.find(timestamp); arrival != arrivals.end()) {
        oldest = std::max(oldest, shown - arrival->second);
      }
    }
    const auto oldestMs = std::chrono::duration_cast<std::chrono::milliseconds>(oldest).count();
    std::cout << "At most " << mostWaiting << " frames waiting, the oldest picture shown " << oldestMs << " ms after it came, "
              << sink.shown.size() << " pictures of " << videoTap->frames.size() << std::endl;
    // The queue holds back a picture older than its bound, here the interval, as it hands it on; the tap stamps
    // the frame's arrival before the queue does, and the sink its showing after: microseconds apart.
    EXPECT_LE(oldest, kKeyFrameInterval + 50ms) << oldestMs << " ms";
    // Still playing: a picture a second at least over the last five.
    const auto lastSeconds = std::count_if(sink.shown.begin(), sink.shown.end(),
                                           [&](const auto& picture) { return picture.second > end - 5s; });
    EXPECT_GE(lastSeconds, 5);
    const auto lastAudio = std::count_if(audioTap->arrivals.begin(), audioTap->arrivals.end(),
                                         [&](const auto& arrival) { return arrival > end - 5s; });
    EXPECT_GT(lastAudio, 0);
  }
  EXPECT_GT(edge->keyFrameRequests.load(), requestsAtFirstPicture);
  EXPECT_EQ(audioReceiver->counters().framesDropped, 0u);

  errno = 0;
  const int mainNiceness = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
  ASSERT_EQ(errno, 0);
  const std::vector<int> decoding = threadNiceness("rtc-decode");
  EXPECT_EQ(decoding.size(), 1u);
  for (const int niceness : decoding) {
    // Unless the main thread is the lowest already.
    EXPECT_GT(niceness, std::min(mainNiceness, 18));
  }

  // Closing, while a picture is held in the decoder and more wait behind it: close() returns
  // before the decoder is let go, having waited for neither.
  decoders->gate.hold();
  ASSERT_TRUE(eventually([&] { return decoders->gate.heldSomeone(); }));
  const int decodesAtClose = decoders->decodesBegun;
  auto closing = std::make_shared<std::promise<std::chrono::steady_clock::duration>>();
  signalling->post([this, closing] {
    const auto began = std::chrono::steady_clock::now();
    connection->close();
    closing->set_value(std::chrono::steady_clock::now() - began);
  });
  auto closed = closing->get_future();
  const bool returned = closed.wait_for(20s) == std::future_status::ready;
  decoders->gate.release();
  ASSERT_TRUE(returned) << "close() waits for the decoder";
  std::cout << "close() took " << std::chrono::duration_cast<std::chrono::milliseconds>(closed.get()).count() << " ms"
            << std::endl;
  // The decoding thread ends by itself once the held picture is done, decoding nothing more.
  EXPECT_TRUE(eventually([] { return threadNiceness("rtc-decode").empty(); }));
  EXPECT_EQ(decoders->decodesBegun.load(), decodesAtClose);
  leaveCamera(sink);
}

// A decoder that waits on its device for each picture (as a hardware decoder does) and fell behind
// in a slow spell takes every picture again once the spell ends, the machine having the processor
// to spare: its track does not stay at the key frames it asks for.
TEST_P(WebrtcbinPeerConnectionTest, ShowsEveryPictureAgainAfterTheDecodersSlowSpell) {
  constexpr std::size_t kInARow = 30;
  decoders->perPicture = 100ms;
  edge = std::make_unique<EdgePeer>(waiter, GetParam(), EdgePeer::KeyFrames::kOnlyWhenAsked,
                                    EdgePeer::Sections::kBundled, 30);
  negotiate(edge->createOffer());
  {
    std::lock_guard lock(waiter.mutex);
    ASSERT_EQ(observer.tracks.size(), 2u);
    video = observer.tracks[0];
  }
  auto tap = std::make_shared<Tap>(waiter);
  FrameSink sink(waiter);
  signalling->blockingCall([&] {
    video->receiver()->setFrameTransformer(tap);
    std::dynamic_pointer_cast<VideoTrack>(video->receiver()->track())->addOrUpdateSink(&sink);
  });
  ASSERT_TRUE(waitRelaying([&] { return observer.saw(PeerConnectionState::kConnected); }));
  const auto receiver = std::dynamic_pointer_cast<WebrtcbinTransceiver>(video)->webrtcbinReceiver();
  ASSERT_TRUE(eventually([&] { return receiver->counters().framesDropped > 0; }));

  // Well within the camera's 33 ms a picture, nearly all of it waiting.
  decoders->perPicture = 20ms;
  std::size_t slowSpellEnd = 0;
  {
    std::lock_guard lock(waiter.mutex);
    slowSpellEnd = tap->frames.size();
  }
  // That many frames in a row, received after the spell, each shown.
  EXPECT_TRUE(waiter.waitFor(
      [&] {
        std::set<std::uint32_t> shown;
        for (const auto& picture : sink.shown) {
          shown.insert(picture.first);
        }
        std::size_t inARow = 0;
        for (std::size_t index = slowSpellEnd; index < tap->frames.size() && inARow < kInARow; ++index) {
          inARow = shown.contains(tap->frames[index].rtpTimestamp) ? inARow + 1 : 0;
        }
        return inARow >= kInARow;
      },
      30s));
  leaveCamera(sink);
}

// A factory ends only once its connections' decoding threads have returned: one still decoding or
// configuring its decoder as the process exits would work on with the libraries that decoder
// loaded, which the exit tears down before it waits for what is left.
TEST_P(WebrtcbinPeerConnectionTest, EndsOnlyOnceItsConnectionsDecodersHaveReturned) {
  FrameSink sink(waiter);
  ASSERT_TRUE(watchCamera(sink));
  decoders->gate.hold();
  ASSERT_TRUE(eventually([&] { return decoders->gate.heldSomeone(); }));
  leaveCamera(sink);
  signalling->blockingCall([&] {
    connection->close();
    connection.reset();
  });
  // The decode returns while the factory ends.
  std::thread releasing([&] {
    std::this_thread::sleep_for(300ms);
    decoders->gate.release();
  });
  signalling->blockingCall([&] { factory.reset(); });
  EXPECT_EQ(decoders->decodesEnded.load(), decoders->decodesBegun.load());
  releasing.join();
}

// Another factory made with the same decoders ends without touching this one's connections: their
// pictures go on coming.
TEST_P(WebrtcbinPeerConnectionTest, PlaysOnWhileAnotherFactoryOfTheSameDecodersEnds) {
  FrameSink sink(waiter);
  ASSERT_TRUE(watchCamera(sink));
  ASSERT_TRUE(waiter.waitFor([&] { return sink.sizes.size() >= 5; }));
  auto other = WebrtcbinFactory::create({signalling, decoders, nullptr, {}});
  ASSERT_TRUE(other);
  signalling->blockingCall([&] { other.reset(); });
  std::size_t shown = 0;
  {
    std::lock_guard lock(waiter.mutex);
    shown = sink.sizes.size();
  }
  EXPECT_TRUE(waiter.waitFor([&] { return sink.sizes.size() >= shown + 5; }));
  leaveCamera(sink);
}

// An edge that stops sending is told within seconds, not when ICE consent runs out half a minute
// later; once its traffic is back, the connection is connected again and the video plays on.
TEST_P(WebrtcbinPeerConnectionTest, ReportsAnEdgeThatStopsSendingAsDisconnected) {
  negotiate(edge->createOffer());
  FrameSink sink(waiter);
  signalling->blockingCall([&] {
    std::dynamic_pointer_cast<VideoTrack>(observer.tracks.at(0)->receiver()->track())->addOrUpdateSink(&sink);
  });
  ASSERT_TRUE(waitRelaying([&] { return observer.saw(PeerConnectionState::kConnected); }));
  ASSERT_TRUE(waiter.waitFor([&] { return sink.sizes.size() >= 5; }));

  edge->setSilent(true);
  const auto silentSince = std::chrono::steady_clock::now();
  ASSERT_TRUE(waiter.waitFor([&] { return observer.states.back() == PeerConnectionState::kDisconnected; }, 40s))
      << "last state " << peerConnectionStateName(observer.states.back());
  EXPECT_LT(std::chrono::steady_clock::now() - silentSince, 5s);
  std::size_t framesWhenDisconnected = 0;
  {
    std::lock_guard lock(waiter.mutex);
    framesWhenDisconnected = sink.sizes.size();
  }

  edge->setSilent(false);
  ASSERT_TRUE(waiter.waitFor([&] {
    return observer.states.back() == PeerConnectionState::kConnected && sink.sizes.size() >= framesWhenDisconnected + 5;
  }));
  std::vector<PeerConnectionState> states;
  {
    // Released before the sink goes: the decoding thread may wait for it inside the track.
    std::lock_guard lock(waiter.mutex);
    states = observer.states;
  }
  EXPECT_EQ(std::count(states.begin(), states.end(), PeerConnectionState::kFailed), 0);
  ASSERT_GE(states.size(), 3u);
  const std::vector<PeerConnectionState> tail(states.end() - 3, states.end());
  EXPECT_EQ(tail, (std::vector<PeerConnectionState>{PeerConnectionState::kConnected, PeerConnectionState::kDisconnected,
                                                    PeerConnectionState::kConnected}));
  signalling->blockingCall([&] {
    std::dynamic_pointer_cast<VideoTrack>(observer.tracks.at(0)->receiver()->track())->removeSink(&sink);
  });
}

// An edge that has nothing to send on purpose (a connection with only its data channel, quiet
// between two messages) is alive: its ICE still answers. The connection stays connected and
// carries the edge's next message.
TEST_P(WebrtcbinPeerConnectionTest, KeepsAQuietConnectionWithoutMediaConnected) {
  edge = std::make_unique<EdgePeer>(waiter, "");
  ChannelObserver channelObserver(waiter);
  std::shared_ptr<DataChannel> channel;
  ASSERT_NO_FATAL_FAILURE(connectGreeted(channelObserver, channel));

  // Three times the receiving timeout without a message.
  EXPECT_FALSE(waiter.waitFor([&] { return observer.states.back() != PeerConnectionState::kConnected; },
                              3 * ReceivingWatch::kReceivingTimeout))
      << "went " << peerConnectionStateName(observer.states.back()) << " while the edge was quiet";
  ASSERT_TRUE(edge->sendData("later"));
  EXPECT_TRUE(waiter.waitFor([&] { return channelObserver.messages.size() == 2; }));
  signalling->blockingCall([&] { channel->unregisterObserver(); });
  std::lock_guard lock(waiter.mutex);
  EXPECT_EQ(channelObserver.messages.back(), "later");
  EXPECT_EQ(observer.states.back(), PeerConnectionState::kConnected);
}

TEST_P(WebrtcbinPeerConnectionTest, ClosesADataChannelWhoseMessagesPileUpUnread) {
  ChannelObserver channelObserver(waiter);
  std::shared_ptr<DataChannel> channel;
  ASSERT_NO_FATAL_FAILURE(connectGreeted(channelObserver, channel));

  // The signalling thread is busy while the edge sends a little more than the bound, in messages
  // of the size its data channel takes.
  std::promise<void> release;
  signalling->post([busy = release.get_future().share()] { busy.wait(); });
  const std::size_t bound = WebrtcbinDataChannel::kMaxInFlightBytes;
  int sent = 0;
  bool refused = false;
  ASSERT_TRUE(test::forEachHostileInput("backlog-flood", {std::to_string(bound), std::to_string(64 * 1024)},
                                        [&](std::string_view message) {
                                          if (!refused && edge->sendData(message)) {
                                            ++sent;
                                          } else {
                                            refused = true;
                                          }
                                        }));
  EXPECT_EQ(sent, static_cast<int>(bound / (64 * 1024)) + 1);
  // Carrying the flood through SCTP takes a while where every allocation is slow (15 s alone under
  // the leak checker's full unwinds): the deadline is for a channel that never closes.
  const auto deadline = std::chrono::steady_clock::now() + 120s;
  bool closed = false;
  while (!closed && std::chrono::steady_clock::now() < deadline) {
    closed = edge->channelClosed();
    std::this_thread::sleep_for(50ms);
  }
  release.set_value();
  EXPECT_TRUE(closed);
  ASSERT_TRUE(waiter.waitFor([&] { return channel->state() == DataState::kClosed; }, 60s));
  // Let go of the observer on the thread that notifies it: the channel's last state change may
  // still be queued there when this test's observer goes.
  signalling->blockingCall([&] { channel->unregisterObserver(); });
  // Nothing of a channel given up reaches its reader: only the greeting came through.
  std::lock_guard lock(waiter.mutex);
  EXPECT_EQ(channelObserver.messages.size(), 1u);
}

TEST_P(WebrtcbinPeerConnectionTest, ClosesDataChannelsBeyondTheOpenBound) {
  negotiate(edge->createOffer());
  ASSERT_TRUE(waitRelaying([&] { return observer.saw(PeerConnectionState::kConnected); }));
  ASSERT_TRUE(waiter.waitFor([&] { return !observer.channels.empty(); }));
  ASSERT_TRUE(waitRelaying([&] { return observer.channels[0]->state() == DataState::kOpen; }));
  // Eight more from the edge: the bound's worth are announced, every further one is closed.
  std::vector<GstWebRTCDataChannel*> extra;
  for (int index = 0; index < 8; ++index) {
    extra.push_back(edge->openChannel("extra-" + std::to_string(index)));
    const std::size_t announced = std::min<std::size_t>(index + 2, WebrtcbinPeerConnection::kMaxOpenDataChannels);
    ASSERT_TRUE(waitRelaying([&] { return observer.channels.size() == announced || EdgePeer::closed(extra.back()); }))
        << index;
  }
  const std::size_t refused = 8 + 1 - WebrtcbinPeerConnection::kMaxOpenDataChannels;
  auto closedOnes = [](const std::vector<GstWebRTCDataChannel*>& channels) {
    return static_cast<std::size_t>(std::count_if(channels.begin(), channels.end(), EdgePeer::closed));
  };
  auto describe = [](const std::vector<GstWebRTCDataChannel*>& channels) {
    std::string text;
    for (GstWebRTCDataChannel* channel : channels) {
      text += " " + std::to_string(EdgePeer::id(channel)) + (EdgePeer::closed(channel) ? " closed" : " not closed");
    }
    return text;
  };
  ASSERT_TRUE(waitRelaying([&] { return closedOnes(extra) == refused; })) << describe(extra);
  for (std::size_t index = 0; index < extra.size(); ++index) {
    EXPECT_EQ(EdgePeer::closed(extra[index]), index + 1 >= WebrtcbinPeerConnection::kMaxOpenDataChannels) << index;
  }

  // The edge closes an open one. Once it is closed on this side, the refused ones are too: webrtcbin
  // finishes closes in the order the edge's came.
  std::shared_ptr<DataChannel> first;
  {
    std::lock_guard lock(waiter.mutex);
    first = observer.channels[1];
  }
  ASSERT_EQ(first->label(), "extra-0");
  gst_webrtc_data_channel_close(extra[0]);
  ASSERT_TRUE(waitRelaying([&] { return EdgePeer::closed(extra[0]) && first->state() == DataState::kClosed; }));
  // As many again and one: they take the ids given up. One takes the freed place, the others are
  // refused and closed. A refused channel left closing on this side would be taken for the new
  // one on its id, which would then stay open on the edge, neither announced nor refused. The
  // refusals wait on the busy signalling runner until all are made, so that none of these ids
  // is given up and taken again while this side still closes its channel.
  std::promise<void> release;
  signalling->post([busy = release.get_future().share()] { busy.wait(); });
  std::vector<GstWebRTCDataChannel*> again;
  for (std::size_t index = 0; index < refused + 1; ++index) {
    again.push_back(edge->openChannel("again-" + std::to_string(index)));
  }
  auto refusals = [&] {
    return static_cast<std::size_t>(std::count_if(logs.begin(), logs.end(), [](const auto& entry) {
      return entry.second.find(" refused: 4 channels are open") != std::string::npos;
    }));
  };
  const bool allRefused = waitRelaying([&] { return refusals() == 2 * refused; });
  release.set_value();
  ASSERT_TRUE(allRefused) << describe(again);
  ASSERT_TRUE(waitRelaying([&] {
    return closedOnes(again) == refused && observer.channels.size() == WebrtcbinPeerConnection::kMaxOpenDataChannels + 1;
  })) << describe(again);
  std::lock_guard lock(waiter.mutex);
  EXPECT_EQ(observer.channels.back()->state(), DataState::kOpen);
  EXPECT_EQ(refusals(), 2 * refused);
}

// The edge opens channels one after the other and closes each: nothing of the connection keeps
// the closed ones, and the statistics name the open ones, once each.
TEST_P(WebrtcbinPeerConnectionTest, LetsClosedDataChannelsGoAndReportsTheOpenOnes) {
  negotiate(edge->createOffer());
  ASSERT_TRUE(waitRelaying([&] { return observer.saw(PeerConnectionState::kConnected); }));
  ASSERT_TRUE(waiter.waitFor([&] { return !observer.channels.empty(); }));
  ASSERT_TRUE(waitRelaying([&] { return observer.channels[0]->state() == DataState::kOpen; }));
  std::vector<std::weak_ptr<DataChannel>> closed;
  for (int index = 0; index < 10; ++index) {
    SCOPED_TRACE(index);
    GstWebRTCDataChannel* extra = edge->openChannel("churn-" + std::to_string(index));
    ASSERT_TRUE(waitRelaying([&] {
      return observer.channels.size() == 2 && observer.channels[1]->state() == DataState::kOpen;
    }));
    std::shared_ptr<DataChannel> channel;
    {
      std::lock_guard lock(waiter.mutex);
      channel = std::move(observer.channels[1]);
      observer.channels.pop_back();
    }
    // webrtcbin closes a channel only once it is open on its side and what it sent has left (its
    // channel-open message).
    ASSERT_TRUE(waitRelaying([&] { return EdgePeer::open(extra) && EdgePeer::bufferedAmount(extra) == 0; }));
    gst_webrtc_data_channel_close(extra);
    ASSERT_TRUE(waitRelaying([&] { return EdgePeer::closed(extra) && channel->state() == DataState::kClosed; }))
        << "ours " << dataStateName(channel->state()) << ", the edge's closed " << EdgePeer::closed(extra);
    closed.push_back(channel);
  }
  EXPECT_TRUE(waitRelaying([&] {
    return std::all_of(closed.begin(), closed.end(), [](const auto& channel) { return channel.expired(); });
  }));

  std::promise<std::string> stats;
  signalling->post([&] { connection->getStats([&](std::string json) { stats.set_value(std::move(json)); }); });
  const std::string json = stats.get_future().get();
  std::vector<std::string> ids;
  std::vector<std::string> channels;  // label and state
  for (const QJsonValue& value : QJsonDocument::fromJson(QByteArray::fromStdString(json)).array()) {
    const QJsonObject object = value.toObject();
    if (object["type"].toString() == "data-channel") {
      ids.push_back(object["id"].toString().toStdString());
      channels.push_back((object["label"].toString() + " " + object["state"].toString()).toStdString());
    }
  }
  EXPECT_EQ(channels, std::vector<std::string>{"dcp open"});
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << testing::PrintToString(ids);
}

TEST_P(WebrtcbinPeerConnectionTest, RefusesACertificateThatDoesNotMatchTheFingerprint) {
  std::string offer = edge->createOffer();
  // Another certificate's digest in place of the edge's: the handshake presents a certificate
  // that the description does not name.
  offer = std::regex_replace(offer, std::regex("a=fingerprint:sha-256 [0-9A-Fa-f:]+"),
                             "a=fingerprint:sha-256 "
                             "00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF:00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF");
  negotiate(offer);
  std::shared_ptr<Tap> videoTap = std::make_shared<Tap>(waiter);
  signalling->blockingCall([&] { observer.tracks.at(0)->receiver()->setFrameTransformer(videoTap); });
  ASSERT_TRUE(waitRelaying([&] { return observer.saw(PeerConnectionState::kFailed); }));
  std::this_thread::sleep_for(1s);
  std::lock_guard lock(waiter.mutex);
  EXPECT_FALSE(observer.saw(PeerConnectionState::kConnected));
  EXPECT_TRUE(videoTap->frames.empty());
  EXPECT_TRUE(edge->received.empty());
  EXPECT_EQ(std::count(logs.begin(), logs.end(),
                       std::pair<LogSeverity, std::string>{
                           LogSeverity::kError,
                           "remote DTLS certificate does not match the fingerprint of the remote description"}),
            1);
}

// Some stacks give each bundled section ICE credentials of its own; the bundle uses the first
// section's transport, so the offer is taken and connects.
TEST_P(WebrtcbinPeerConnectionTest, TakesBundledSectionsWithIceCredentialsOfTheirOwn) {
  std::string offer = edge->createOffer();
  const std::regex ufrag("a=ice-ufrag:[^\r\n]*");
  const std::regex pwd("a=ice-pwd:[^\r\n]*");
  ASSERT_EQ(std::distance(std::sregex_iterator(offer.begin(), offer.end(), ufrag), std::sregex_iterator()), 3);
  // Every section after the first gets credentials of its own.
  std::string rewritten;
  int section = 0;
  for (std::size_t start = 0; start < offer.size();) {
    const std::size_t end = std::min(offer.find("\r\n", start), offer.size());
    std::string line = offer.substr(start, end - start);
    section += line.starts_with("m=") ? 1 : 0;
    if (section > 1) {
      line = std::regex_replace(line, ufrag, "a=ice-ufrag:other" + std::to_string(section));
      line = std::regex_replace(line, pwd, "a=ice-pwd:otherpasswordofsection" + std::to_string(section));
    }
    rewritten += line + "\r\n";
    start = end + 2;
  }
  ASSERT_NE(rewritten.find("a=ice-ufrag:other3"), std::string::npos);
  negotiate(rewritten);
  ASSERT_TRUE(waitRelaying([&] { return observer.saw(PeerConnectionState::kConnected); }));
  ASSERT_TRUE(waiter.waitFor([&] { return !observer.channels.empty(); }));
}

TEST_P(WebrtcbinPeerConnectionTest, RefusesBrokenDescriptionsAndCandidates) {
  EXPECT_FALSE(await([&](CompletionCallback done) {
                 connection->setRemoteDescription({SdpType::kOffer, "not sdp"}, std::move(done));
               }).ok);
  EXPECT_FALSE(await([&](CompletionCallback done) {
                 connection->addIceCandidate({"0", 0, "candidate:1 1 udp 1 127.0.0.1 5000 typ host"}, std::move(done));
               }).ok);
  std::string offer = edge->createOffer();
  offer = std::regex_replace(offer, std::regex("a=fingerprint:[^\r\n]*\r\n"), "");
  EXPECT_FALSE(await([&](CompletionCallback done) {
                 connection->setRemoteDescription({SdpType::kOffer, offer}, std::move(done));
               }).ok);
  std::lock_guard lock(waiter.mutex);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].second, "remote description without DTLS fingerprint refused");
}

// The media section of that mid in a description, from its m-line up to the next; empty when it
// has none.
std::string sdpSection(const std::string& sdp, const std::string& mid) {
  std::size_t start = 0;
  while ((start = sdp.find("m=", start)) != std::string::npos) {
    const std::size_t end = sdp.find("\r\nm=", start);
    const std::string section = sdp.substr(start, end == std::string::npos ? std::string::npos : end + 2 - start);
    if (section.find("\r\na=mid:" + mid + "\r\n") != std::string::npos) {
      return section;
    }
    if (end == std::string::npos) {
      break;
    }
    start = end + 2;
  }
  return {};
}

// The mid of a description's last media section.
std::string lastSectionMid(const std::string& sdp) {
  const std::size_t found = sdp.rfind("a=mid:");
  return found == std::string::npos ? std::string() : sdp.substr(found + 6, sdp.find("\r\n", found) - found - 6);
}

// Whether a BUNDLE group of the description names the mid.
bool bundles(const std::string& sdp, const std::string& mid) {
  std::smatch group;
  if (!std::regex_search(sdp, group, std::regex("a=group:BUNDLE([^\r\n]*)"))) {
    return false;
  }
  return (group[1].str() + " ").find(" " + mid + " ") != std::string::npos;
}

// The port of a media section (its m-line's second field).
std::string sectionPort(const std::string& section) {
  std::smatch port;
  return std::regex_search(section, port, std::regex("^m=\\w+ (\\d+)")) ? port[1].str() : std::string();
}

// Expects the section of that mid refused in a description: port 0, without bundle-only (which
// would keep it in use), and out of the BUNDLE group.
void expectRefused(const std::string& sdp, const std::string& mid) {
  const std::string section = sdpSection(sdp, mid);
  EXPECT_EQ(sectionPort(section), "0") << sdp;
  EXPECT_EQ(section.find("a=bundle-only"), std::string::npos) << sdp;
  EXPECT_FALSE(bundles(sdp, mid)) << sdp;
}

// Expects a description, as GStreamer's SDP parser reads it, to have one BUNDLE group naming every
// section in use (a port, or bundle-only) and no other (RFC 8843, 7.2: a bundle-only section belongs
// to a group).
void expectEverySectionInUseBundled(const std::string& sdp) {
  GstSDPMessage* message = nullptr;
  ASSERT_EQ(gst_sdp_message_new(&message), GST_SDP_OK);
  ASSERT_EQ(gst_sdp_message_parse_buffer(reinterpret_cast<const guint8*>(sdp.data()), sdp.size(), message), GST_SDP_OK);
  std::vector<std::set<std::string>> groups;
  for (guint index = 0; index < gst_sdp_message_attributes_len(message); ++index) {
    const GstSDPAttribute* attribute = gst_sdp_message_get_attribute(message, index);
    std::istringstream words(attribute->value != nullptr ? attribute->value : "");
    std::string semantics;
    if (std::string_view(attribute->key) == "group" && words >> semantics && semantics == "BUNDLE") {
      groups.emplace_back(std::istream_iterator<std::string>(words), std::istream_iterator<std::string>());
    }
  }
  std::set<std::string> inUse;
  for (guint index = 0; index < gst_sdp_message_medias_len(message); ++index) {
    const GstSDPMedia* section = gst_sdp_message_get_media(message, index);
    const char* mid = gst_sdp_media_get_attribute_val(section, "mid");
    if (mid != nullptr &&
        (gst_sdp_media_get_port(section) != 0 || gst_sdp_media_get_attribute_val(section, "bundle-only") != nullptr)) {
      inUse.insert(mid);
    }
  }
  gst_sdp_message_free(message);
  ASSERT_EQ(groups.size(), 1u) << sdp;
  EXPECT_EQ(groups[0], inUse) << sdp;
}

// The client offers its microphone; the edge, which only listens on that section, answers it
// receive-only, keeps it so in its own later offer, then offers it inactive and receive-only again.
// The microphone's transceiver stays among the connection's, its sender holds the track and stops it
// when asked (as the client stops its microphone, found among the senders), what the device captures
// reaches the edge whenever it listens, and no
// track is removed: the observer never had one for that section. The client's offer bundles every
// section it keeps, the microphone's among them.
TEST_P(WebrtcbinPeerConnectionTest, SendsTheMicrophoneAfterARenegotiation) {
  negotiate(edge->createOffer());
  ASSERT_TRUE(waitRelaying([&] { return observer.saw(PeerConnectionState::kConnected); }));

  std::shared_ptr<MediaTrack> microphone;
  std::shared_ptr<Transceiver> transceiver;
  RtcError error = RtcError::failure("not called");
  signalling->blockingCall([&] {
    microphone = factory->createAudioTrack("2-m", AudioOptions{true, true, true, true});
    transceiver = connection->addTransceiver(microphone, {"2-m"}, &error);
  });
  ASSERT_TRUE(microphone);
  ASSERT_TRUE(transceiver) << error.message;
  EXPECT_EQ(microphone->kindName(), "audio");
  ASSERT_TRUE(waiter.waitFor([&] { return observer.renegotiations == 1; }));
  ASSERT_TRUE(waiter.waitFor([&] { return audioDevice->capturing.load(); }));

  // Local offer out, the edge's answer in.
  ASSERT_TRUE(await([&](CompletionCallback done) { connection->setLocalDescription(std::move(done)); }).ok);
  std::optional<SessionDescription> offer;
  signalling->blockingCall([&] { offer = connection->localDescription(); });
  ASSERT_EQ(offer->type, SdpType::kOffer);
  EXPECT_NE(offer->sdp.find("msid:2-m"), std::string::npos);
  // Every section negotiated before stays, the data channels' too, whenever the offer is made.
  EXPECT_NE(offer->sdp.find("m=application"), std::string::npos);
  // Each of them, the microphone's too, in the offer's BUNDLE group.
  expectEverySectionInUseBundled(offer->sdp);
  const std::string edgeAnswer = edge->answerOffer(offer->sdp);
  const std::string mid = lastSectionMid(edgeAnswer);
  ASSERT_NE(sdpSection(edgeAnswer, mid).find("a=recvonly"), std::string::npos) << edgeAnswer;
  // An rtpmap entry naming no codec, as a careless peer may send, is passed over.
  const std::string answer = std::regex_replace(edgeAnswer, std::regex("a=rtpmap:"), "a=rtpmap:127 \r\na=rtpmap:",
                                                std::regex_constants::format_first_only);
  ASSERT_NE(answer.find("a=rtpmap:127 \r\n"), std::string::npos);
  ASSERT_TRUE(await([&](CompletionCallback done) {
                connection->setRemoteDescription({SdpType::kAnswer, answer}, std::move(done));
              }).ok);
  EXPECT_EQ(transceiver->mid(), mid);
  EXPECT_EQ(transceiver->sender()->track(), microphone);

  // What the device captures reaches the edge.
  AudioTransport* capture = audioDevice->transport;
  ASSERT_NE(capture, nullptr);
  std::vector<std::int16_t> tone(480);
  for (std::size_t index = 0; index < tone.size(); ++index) {
    tone[index] = static_cast<std::int16_t>(index % 48 < 24 ? 8000 : -8000);
  }
  const auto reachesTheEdge = [&] {
    const int before = edge->receivedAudioBuffers.load();
    for (int block = 0; block < 500 && edge->receivedAudioBuffers.load() < before + 20; ++block) {
      capture->pushRecorded(tone.data(), tone.size(), 48000, 1);
      std::this_thread::sleep_for(10ms);
    }
    return edge->receivedAudioBuffers.load() >= before + 20;
  };
  const auto sendersNow = [&] {
    std::vector<std::shared_ptr<Sender>> senders;
    signalling->blockingCall([&] { senders = connection->senders(); });
    return senders;
  };
  EXPECT_TRUE(reachesTheEdge()) << "the microphone does not reach the edge after its answer";
  const auto microphoneSender = [&] {
    const auto senders = sendersNow();
    const auto found = std::find_if(senders.begin(), senders.end(),
                                    [&](const std::shared_ptr<Sender>& sender) { return sender->track() == microphone; });
    return found == senders.end() ? nullptr : *found;
  };
  EXPECT_TRUE(microphoneSender()) << "the microphone is among the senders no more";

  // The edge's own offer keeps the section receive-only.
  const std::string edgeOffer = edge->createOffer();
  ASSERT_NE(sdpSection(edgeOffer, mid).find("a=recvonly"), std::string::npos) << edgeOffer;
  negotiate(edgeOffer);
  EXPECT_TRUE(reachesTheEdge()) << "the microphone does not reach the edge after the edge's offer";
  EXPECT_TRUE(microphoneSender()) << "the microphone is among the senders no more after the edge's offer";

  // The edge stops listening on the section (inactive) and listens again: the microphone stays among
  // the senders throughout, reaches the edge once it listens again, and no track is removed.
  ASSERT_TRUE(edge->setDirection(mid, GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_INACTIVE));
  const std::string inactive = edge->createOffer();
  ASSERT_NE(sdpSection(inactive, mid).find("a=inactive"), std::string::npos) << inactive;
  negotiate(inactive);
  EXPECT_TRUE(microphoneSender()) << "the microphone is among the senders no more once the edge stops listening";
  ASSERT_TRUE(edge->setDirection(mid, GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_RECVONLY));
  const std::string listening = edge->createOffer();
  ASSERT_NE(sdpSection(listening, mid).find("a=recvonly"), std::string::npos) << listening;
  negotiate(listening);
  EXPECT_TRUE(reachesTheEdge()) << "the microphone does not reach the edge once it listens again";
  const std::shared_ptr<Sender> sender = microphoneSender();
  ASSERT_TRUE(sender) << "the microphone is among the senders no more";
  {
    std::lock_guard lock(waiter.mutex);
    EXPECT_TRUE(observer.removedTracks.empty()) << observer.removedTracks.size() << " tracks removed";
  }
  signalling->blockingCall([&] { EXPECT_TRUE(sender->setTrack(nullptr)); });
  EXPECT_EQ(transceiver->sender()->track(), nullptr);
}

// Counts the packets that the reassembly put together. The count outlives the test's body: the
// connection, and its receive threads, live on until the fixture ends.
struct CountingReassembler : DatagramReceiveHook {
  explicit CountingReassembler(std::shared_ptr<std::atomic<int>> reassembled) : reassembled(std::move(reassembled)) {}
  DatagramVerdict onDatagram(std::span<const std::uint8_t> datagram, std::vector<std::uint8_t>& replacement) override {
    const DatagramVerdict verdict = inner.onDatagram(datagram, replacement);
    if (verdict == DatagramVerdict::kReplace) {
      ++*reassembled;
    }
    return verdict;
  }
  RtpFragmentReassembler inner{3000000, 10000};
  std::shared_ptr<std::atomic<int>> reassembled;
};

TEST_P(WebrtcbinPeerConnectionTest, ReassemblesFragmentedRtpBelowSrtp) {
  // A connection whose transports reassemble fragments.
  auto reassembled = std::make_shared<std::atomic<int>>(0);
  signalling->blockingCall([&] {
    connection->close();
    PeerConnectionConfig config;
    config.datagramHook = [reassembled] { return std::make_unique<CountingReassembler>(reassembled); };
    connection = factory->createPeerConnection(&observer, config);
  });
  ASSERT_TRUE(connection);
  const std::string offer = edge->createOffer();
  edge->fragmentLargePackets(120);
  negotiate(offer);
  auto videoTap = std::make_shared<Tap>(waiter);
  signalling->blockingCall([&] { observer.tracks.at(0)->receiver()->setFrameTransformer(videoTap); });
  ASSERT_TRUE(waitRelaying([&] { return observer.saw(PeerConnectionState::kConnected); }));
  // Every video packet above 120 bytes travels in pieces: SRTP accepts them only as the whole
  // packets they were, so frames (key frames among them) arrive only through the reassembly.
  ASSERT_TRUE(waiter.waitFor([&] {
    return videoTap->frames.size() >= 30 &&
           std::any_of(videoTap->frames.begin(), videoTap->frames.end(), [](const EncodedFrame& frame) { return frame.keyFrame; });
  }));
  EXPECT_GE(edge->fragmentedPackets.load(), 20);
  EXPECT_GE(reassembled->load(), 20);
  signalling->blockingCall([&] { observer.tracks.at(0)->receiver()->setFrameTransformer(nullptr); });
}


// The jitter buffers rtpbin makes in this process, with the SSRC each serves; every rtpbin's signal
// passes here, whichever bin emitted it.
struct JitterBuffers {
  JitterBuffers() {
    GstElement* probe = gst_element_factory_make("rtpbin", nullptr);
    signal = g_signal_lookup("new-jitterbuffer", G_OBJECT_TYPE(probe));
    gst_object_unref(probe);
    // Streaming threads that run already may be the first to call the hook.
    handOver(this);
    hook = g_signal_add_emission_hook(signal, 0, &JitterBuffers::added, this, nullptr);
  }
  ~JitterBuffers() {
    g_signal_remove_emission_hook(signal, hook);
    takeOver(this);
    std::lock_guard lock(mutex);
    for (const auto& [ssrc, element] : bySsrc) {
      gst_object_unref(element);
    }
  }
  static gboolean added(GSignalInvocationHint*, guint count, const GValue* values, gpointer data) {
    auto* self = static_cast<JitterBuffers*>(data);
    HandOffScope scope(self);
    if (count >= 4) {
      std::lock_guard lock(self->mutex);
      auto* element = GST_ELEMENT(g_value_dup_object(&values[1]));
      ++self->made[g_value_get_uint(&values[3])];
      if (!self->bySsrc.emplace(g_value_get_uint(&values[3]), element).second) {
        gst_object_unref(element);
      }
    }
    return TRUE;
  }
  // How many are in rtpbin still.
  std::ptrdiff_t live() {
    std::lock_guard lock(mutex);
    return std::count_if(bySsrc.begin(), bySsrc.end(),
                         [](const auto& entry) { return GST_OBJECT_PARENT(entry.second) != nullptr; });
  }
  // Whether the SSRC had a jitter buffer and rtpbin let it go.
  bool gone(std::uint32_t ssrc) {
    GstElement* element = find(ssrc);
    return element != nullptr && GST_OBJECT_PARENT(element) == nullptr;
  }
  // The jitter buffer of an SSRC, once there is one.
  GstElement* find(std::uint32_t ssrc) {
    std::lock_guard lock(mutex);
    auto found = bySsrc.find(ssrc);
    return found != bySsrc.end() ? found->second : nullptr;
  }
  // Whether each of the SSRCs has had a jitter buffer: packets of each came.
  bool cameAll(std::initializer_list<std::uint32_t> ssrcs) {
    return std::all_of(ssrcs.begin(), ssrcs.end(), [&](std::uint32_t ssrc) { return find(ssrc) != nullptr; });
  }

  guint signal = 0;
  gulong hook = 0;
  std::mutex mutex;
  std::map<std::uint32_t, GstElement*> bySsrc;
  std::map<std::uint32_t, int> made;  // how many jitter buffers each SSRC had
};

// The SSRC a section of the given kind announces in a description ("a=ssrc:<n> ...").
std::optional<std::uint32_t> announcedSsrc(const std::string& sdp, const std::string& kind) {
  const auto section = sdp.find("m=" + kind + " ");
  if (section == std::string::npos) {
    return std::nullopt;
  }
  const auto end = sdp.find("\nm=", section);
  std::smatch match;
  const std::string body = sdp.substr(section, end == std::string::npos ? std::string::npos : end - section);
  if (!std::regex_search(body, match, std::regex("a=ssrc:([0-9]+) "))) {
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(std::stoul(match[1].str()));
}

// The SSRCs that have had a jitter buffer so far.
std::set<std::uint32_t> jitterBufferSsrcs(JitterBuffers& jitterBuffers) {
  std::lock_guard lock(jitterBuffers.mutex);
  std::set<std::uint32_t> ssrcs;
  for (const auto& [ssrc, element] : jitterBuffers.bySsrc) {
    ssrcs.insert(ssrc);
  }
  return ssrcs;
}

// An SSRC that has had a jitter buffer, not among the known ones (0 for none).
std::uint32_t newJitterBufferSsrc(JitterBuffers& jitterBuffers, const std::set<std::uint32_t>& known) {
  for (const std::uint32_t ssrc : jitterBufferSsrcs(jitterBuffers)) {
    if (!known.contains(ssrc)) {
      return ssrc;
    }
  }
  return 0;
}

// webrtcbin's source pad of the SSRC's stream (a ghost of rtpbin's), once there is one; a reference
// to give back.
GstPad* webrtcbinSourcePad(JitterBuffers& jitterBuffers, std::uint32_t ssrc) {
  GstElement* element = jitterBuffers.find(ssrc);
  GstObject* rtpbin = element != nullptr ? gst_object_get_parent(GST_OBJECT(element)) : nullptr;
  GstObject* webrtc = rtpbin != nullptr ? gst_object_get_parent(rtpbin) : nullptr;
  if (rtpbin != nullptr) {
    gst_object_unref(rtpbin);
  }
  if (webrtc == nullptr) {
    return nullptr;
  }
  GstIterator* pads = gst_element_iterate_src_pads(GST_ELEMENT(webrtc));
  GValue item = G_VALUE_INIT;
  GstPad* found = nullptr;
  const std::string infix = "_" + std::to_string(ssrc) + "_";
  while (found == nullptr && gst_iterator_next(pads, &item) == GST_ITERATOR_OK) {
    auto* pad = GST_PAD(g_value_get_object(&item));
    if (GST_IS_GHOST_PAD(pad)) {
      if (GstPad* target = gst_ghost_pad_get_target(GST_GHOST_PAD(pad))) {
        if (std::string_view(GST_OBJECT_NAME(target)).find(infix) != std::string_view::npos) {
          found = GST_PAD(gst_object_ref(pad));
        }
        gst_object_unref(target);
      }
    }
    g_value_reset(&item);
  }
  g_value_unset(&item);
  gst_iterator_free(pads);
  gst_object_unref(webrtc);
  return found;
}

// Whether webrtcbin handed the SSRC's stream on: its source pad of the stream is linked, so the
// receiving side has taken it.
bool handedOver(JitterBuffers& jitterBuffers, std::uint32_t ssrc) {
  GstPad* pad = webrtcbinSourcePad(jitterBuffers, ssrc);
  const bool linked = pad != nullptr && gst_pad_is_linked(pad);
  if (pad != nullptr) {
    gst_object_unref(pad);
  }
  return linked;
}

// What a jitter buffer was set to: latency (ms), whether it drops beyond it, and whether a few
// packets in sequence let it start before its latency ran out.
struct JitterBufferSettings {
  guint latency = 0;
  bool dropOnLatency = false;
  bool startsEarly = false;

  explicit JitterBufferSettings(GstElement* element) {
    gboolean drop = FALSE;
    guint fastStartPackets = 0;
    g_object_get(element, "latency", &latency, "drop-on-latency", &drop, "faststart-min-packets", &fastStartPackets,
                 nullptr);
    dropOnLatency = drop != FALSE;
    startsEarly = fastStartPackets > 0;
  }
  JitterBufferSettings(guint latency, bool dropOnLatency, bool startsEarly)
      : latency(latency), dropOnLatency(dropOnLatency), startsEarly(startsEarly) {}
  bool operator==(const JitterBufferSettings&) const = default;
};

std::ostream& operator<<(std::ostream& out, const JitterBufferSettings& settings) {
  return out << settings.latency << " ms, drop " << settings.dropOnLatency << ", starts early "
             << settings.startsEarly;
}

// The configured audio jitter buffer (in packets of 20 ms) bounds what the audio receive path holds;
// video keeps webrtcbin's latency for late packets and starts on its first packets in sequence. Each
// buffer's kind is that of the section its stream belongs to, also where sections on transports
// of their own number their payload types alike.
TEST_P(WebrtcbinPeerConnectionTest, BoundsTheAudioJitterBufferByTheConfiguredPackets) {
  for (const auto sections : {EdgePeer::Sections::kBundled, EdgePeer::Sections::kApartSharingPayloadTypes}) {
    SCOPED_TRACE(sections == EdgePeer::Sections::kBundled ? "bundled" : "apart, sharing payload types");
    JitterBuffers jitterBuffers;
    PeerConnectionConfig config;
    config.audioJitterBufferMaxPackets = 5;
    startOver(config, sections);
    const std::string offer = edge->createOffer();
    const auto audioSsrc = announcedSsrc(offer, "audio");
    const auto videoSsrc = announcedSsrc(offer, "video");
    ASSERT_TRUE(audioSsrc && videoSsrc) << offer;
    ASSERT_EQ(offer.find("a=group:BUNDLE") != std::string::npos, sections == EdgePeer::Sections::kBundled) << offer;
    negotiate(offer);
    ASSERT_TRUE(waitRelaying([&] {
      return observer.saw(PeerConnectionState::kConnected) && jitterBuffers.find(*audioSsrc) != nullptr &&
             jitterBuffers.find(*videoSsrc) != nullptr;
    }));
    // Each buffer takes its settings from its first packet on.
    GstElement* webrtcbinDefaults = gst_element_factory_make("webrtcbin", nullptr);
    guint defaultLatency = 0;
    g_object_get(webrtcbinDefaults, "latency", &defaultLatency, nullptr);
    gst_object_unref(webrtcbinDefaults);
    const JitterBufferSettings audio(5u * 20u, true, false);
    const JitterBufferSettings video(defaultLatency, false, true);
    EXPECT_TRUE(eventually([&] { return JitterBufferSettings(jitterBuffers.find(*audioSsrc)) == audio; }))
        << JitterBufferSettings(jitterBuffers.find(*audioSsrc));
    EXPECT_TRUE(eventually([&] { return JitterBufferSettings(jitterBuffers.find(*videoSsrc)) == video; }))
        << JitterBufferSettings(jitterBuffers.find(*videoSsrc));
  }
}

// How many packets a jitter buffer took for lost and then received after all.
guint64 latePackets(GstElement* jitterBuffer) {
  GstStructure* stats = nullptr;
  g_object_get(jitterBuffer, "stats", &stats, nullptr);
  guint64 late = 0;
  gst_structure_get_uint64(stats, "num-late", &late);
  gst_structure_free(stats);
  return late;
}

// A video stream whose first packets come out of order or not at all still plays: its jitter
// buffer starts on the first two in sequence or, failing those, after its latency; and, started
// early, it still waits for a packet that comes late later on (the 60th, after the next one).
TEST_P(WebrtcbinPeerConnectionTest, PlaysVideoWhoseFirstPacketsComeOutOfOrderOrNotAtAll) {
  struct Case {
    const char* name;
    EdgePeer::Disturbance disturbance;
  };
  const std::vector<Case> cases = {
      {"the first two swapped", {{}, {{0, 1}, {60, 1}}}},
      {"the second lost", {{1}, {{60, 1}}}},
      {"a burst lost after the first", {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {{60, 1}}}},
  };
  for (const Case& disturbed : cases) {
    SCOPED_TRACE(disturbed.name);
    JitterBuffers jitterBuffers;
    startOver(PeerConnectionConfig{});
    const std::string offer = edge->createOffer();
    const auto videoSsrc = announcedSsrc(offer, "video");
    ASSERT_TRUE(videoSsrc) << offer;
    edge->disturbVideo(disturbed.disturbance, GetParam() == "H265" ? 98 : 96);
    negotiate(offer);
    {
      std::lock_guard lock(waiter.mutex);
      ASSERT_EQ(observer.tracks.size(), 2u);
      video = observer.tracks[0];
    }
    FrameSink sink(waiter);
    signalling->blockingCall(
        [&] { std::dynamic_pointer_cast<VideoTrack>(video->receiver()->track())->addOrUpdateSink(&sink); });
    // The sink leaves the track before it ends, also when an assertion ends the test.
    AtExit leave{[&] { leaveCamera(sink); }};
    ASSERT_TRUE(waitRelaying([&] {
      return observer.saw(PeerConnectionState::kConnected) && jitterBuffers.find(*videoSsrc) != nullptr;
    }));
    // Every late packet has been sent, and pictures went on being decoded after the last.
    ASSERT_TRUE(eventually([&] { return edge->latePackets() == disturbed.disturbance.late.size(); }, 30s));
    std::size_t decoded = 0;
    {
      std::lock_guard lock(waiter.mutex);
      decoded = sink.sizes.size();
    }
    EXPECT_TRUE(waiter.waitFor([&] { return sink.sizes.size() >= decoded + 15; }, 30s)) << decoded;
    // None of them came after the jitter buffer had given it up.
    EXPECT_EQ(latePackets(jitterBuffers.find(*videoSsrc)), 0u);
  }
}

// A video packet lost on the way, past the first pictures: the depacketizer marks the frame after the
// gap, which refers to what is missing. Neither it nor the frames after it up to the next key frame
// are shown, since a damaged picture would pass for live; the next key frame's picture is.
TEST_P(WebrtcbinPeerConnectionTest, ShowsNoFrameFromALossUpToTheNextKeyFrame) {
  startOver(PeerConnectionConfig{});
  const std::string offer = edge->createOffer();
  // Into the second second, between key frames.
  edge->disturbVideo({{25}, {}}, GetParam() == "H265" ? 98 : 96);
  auto tap = std::make_shared<Tap>(waiter);
  FrameSink sink(waiter);
  // The camera left however the test ends, once its video track is known.
  AtExit leave{[&] {
    if (video) {
      leaveCamera(sink);
    }
  }};
  ASSERT_TRUE(watchCamera(sink, tap, offer));
  // The frames from the one marked (past the stream's first) up to the next key frame, once that key
  // frame's picture is shown.
  std::vector<std::uint32_t> skipped;
  const bool shown = waiter.waitFor(
      [&] {
        if (tap->frames.empty()) {
          return false;
        }
        const auto marked = std::find_if(std::next(tap->frames.begin()), tap->frames.end(),
                                         [](const EncodedFrame& frame) { return frame.afterLoss; });
        const auto key =
            std::find_if(marked, tap->frames.end(), [](const EncodedFrame& frame) { return frame.keyFrame; });
        if (key == tap->frames.end()) {
          return false;
        }
        skipped.clear();
        std::transform(marked, key, std::back_inserter(skipped),
                       [](const EncodedFrame& frame) { return frame.rtpTimestamp; });
        return std::any_of(sink.shown.begin(), sink.shown.end(),
                           [&](const auto& picture) { return picture.first == key->rtpTimestamp; });
      },
      30s);
  ASSERT_TRUE(shown);
  ASSERT_FALSE(skipped.empty()) << "the frame marked is a key frame";
  std::lock_guard lock(waiter.mutex);
  for (const auto& [timestamp, at] : sink.shown) {
    EXPECT_EQ(std::find(skipped.begin(), skipped.end(), timestamp), skipped.end()) << "shown: " << timestamp;
  }
}

// Both sides offering at once: the edge's offer arrives while the client's own offer waits for an
// answer. An offer that adds nothing gives way; the client answers the edge.
TEST_P(WebrtcbinPeerConnectionTest, RollsBackItsOwnOfferWhenTheEdgeOffersToo) {
  negotiate(edge->createOffer());
  ASSERT_TRUE(waitRelaying([&] { return observer.saw(PeerConnectionState::kConnected); }));
  ASSERT_TRUE(await([&](CompletionCallback done) { connection->setLocalDescription(std::move(done)); }).ok);
  ASSERT_TRUE(eventually([&] { return signalingState() == SignalingState::kHaveLocalOffer; }));

  const RtcError applied = await([&](CompletionCallback done) {
    connection->setRemoteDescription({SdpType::kOffer, edge->createOffer()}, std::move(done));
  });
  ASSERT_TRUE(applied.ok) << applied.message;
  ASSERT_TRUE(await([&](CompletionCallback done) { connection->setLocalDescription(std::move(done)); }).ok);
  std::optional<SessionDescription> answer;
  signalling->blockingCall([&] { answer = connection->localDescription(); });
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->type, SdpType::kAnswer);
  edge->setAnswer(answer->sdp);
  EXPECT_TRUE(eventually([&] { return signalingState() == SignalingState::kStable; }));
  EXPECT_TRUE(edge->stable());
}

// An offer that adds media (the microphone) cannot be withdrawn on webrtcbin: the edge's offer is
// refused, the client's offer stands, and the edge, once it has withdrawn its own, answers it.
TEST_P(WebrtcbinPeerConnectionTest, KeepsItsOfferThatAddsMediaWhenTheEdgeOffersToo) {
  negotiate(edge->createOffer());
  ASSERT_TRUE(waitRelaying([&] { return observer.saw(PeerConnectionState::kConnected); }));
  std::shared_ptr<MediaTrack> microphone;
  std::shared_ptr<Transceiver> transceiver;
  RtcError error = RtcError::failure("not called");
  signalling->blockingCall([&] {
    microphone = factory->createAudioTrack("2-m", AudioOptions{true, true, true, true});
    transceiver = connection->addTransceiver(microphone, {"2-m"}, &error);
  });
  ASSERT_TRUE(transceiver) << error.message;
  ASSERT_TRUE(await([&](CompletionCallback done) { connection->setLocalDescription(std::move(done)); }).ok);
  ASSERT_TRUE(eventually([&] { return signalingState() == SignalingState::kHaveLocalOffer; }));
  std::optional<SessionDescription> offer;
  signalling->blockingCall([&] { offer = connection->localDescription(); });

  EXPECT_FALSE(await([&](CompletionCallback done) {
                 connection->setRemoteDescription({SdpType::kOffer, edge->createOffer()}, std::move(done));
               }).ok);
  EXPECT_FALSE(await([&](CompletionCallback done) {
                 connection->setRemoteDescription({SdpType::kRollback, ""}, std::move(done));
               }).ok);
  EXPECT_EQ(signalingState(), SignalingState::kHaveLocalOffer);

  edge->rollBack();
  ASSERT_TRUE(await([&](CompletionCallback done) {
                connection->setRemoteDescription({SdpType::kAnswer, edge->answerOffer(offer->sdp)}, std::move(done));
              }).ok);
  AudioTransport* capture = audioDevice->transport;
  ASSERT_NE(capture, nullptr);
  std::vector<std::int16_t> tone(480, 8000);
  for (int block = 0; block < 500 && edge->receivedAudioBuffers.load() < 20; ++block) {
    capture->pushRecorded(tone.data(), tone.size(), 48000, 1);
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_GE(edge->receivedAudioBuffers.load(), 20);
  signalling->blockingCall([&] { EXPECT_TRUE(transceiver->sender()->setTrack(nullptr)); });
}

// A rollback from the remote side withdraws the client's pending offer; with nothing pending it is
// refused.
TEST_P(WebrtcbinPeerConnectionTest, RollsBackAPendingOfferOnRequest) {
  negotiate(edge->createOffer());
  ASSERT_TRUE(waitRelaying([&] { return observer.saw(PeerConnectionState::kConnected); }));
  std::optional<SessionDescription> answer;
  signalling->blockingCall([&] { answer = connection->localDescription(); });
  EXPECT_FALSE(await([&](CompletionCallback done) {
                 connection->setRemoteDescription({SdpType::kRollback, ""}, std::move(done));
               }).ok);
  ASSERT_TRUE(await([&](CompletionCallback done) { connection->setLocalDescription(std::move(done)); }).ok);
  ASSERT_TRUE(eventually([&] { return signalingState() == SignalingState::kHaveLocalOffer; }));
  const RtcError rolledBack = await([&](CompletionCallback done) {
    connection->setRemoteDescription({SdpType::kRollback, ""}, std::move(done));
  });
  ASSERT_TRUE(rolledBack.ok) << rolledBack.message;
  EXPECT_TRUE(eventually([&] { return signalingState() == SignalingState::kStable; }));
  // The description in effect is the answer of the last negotiation again (with the candidates
  // gathered since).
  std::optional<SessionDescription> local;
  signalling->blockingCall([&] { local = connection->localDescription(); });
  ASSERT_TRUE(local);
  EXPECT_EQ(local->type, SdpType::kAnswer);
  const std::regex candidates("a=(end-of-)?candidates?[^\r\n]*\r\n");
  EXPECT_EQ(std::regex_replace(local->sdp, candidates, ""), std::regex_replace(answer->sdp, candidates, ""));
}

// A camera whose stream ends and starts again on the same connection costs its receive path once:
// the ended section's receiver goes with its decoding thread and jitter buffer, and only the
// section playing now holds any. So also where each section has a transport of its own, and an
// ended section's transport receives nothing more.
TEST_P(WebrtcbinPeerConnectionTest, LetsAnEndedSectionsReceivePathGo) {
  for (const auto sections : {EdgePeer::Sections::kBundled, EdgePeer::Sections::kApartSharingPayloadTypes}) {
    SCOPED_TRACE(sections == EdgePeer::Sections::kBundled ? "bundled" : "apart");
    startOver(PeerConnectionConfig{}, sections);
    replaceTheVideoAgainAndAgain();
  }
}

void WebrtcbinPeerConnectionTest::replaceTheVideoAgainAndAgain() {
  JitterBuffers jitterBuffers;
  negotiate(edge->createOffer());
  ASSERT_TRUE(waitRelaying([&] { return observer.saw(PeerConnectionState::kConnected); }));
  FrameSink sink(waiter);
  std::shared_ptr<VideoTrack> playing;
  const auto watch = [&](const std::shared_ptr<Transceiver>& transceiver) {
    signalling->blockingCall([&] {
      if (playing) {
        playing->removeSink(&sink);
      }
      playing = std::dynamic_pointer_cast<VideoTrack>(transceiver->receiver()->track());
      playing->addOrUpdateSink(&sink);
    });
  };
  watch(observer.tracks.at(0));
  ASSERT_TRUE(waitRelaying([&] { return !sink.sizes.empty(); }));
  constexpr int kRounds = 10;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    edge->replaceVideo(GetParam(), round);
    const std::size_t known = observer.tracks.size();
    negotiate(edge->createOffer());
    std::shared_ptr<Transceiver> added;
    {
      std::lock_guard lock(waiter.mutex);
      ASSERT_EQ(observer.tracks.size(), known + 1);
      added = observer.tracks.back();
    }
    watch(added);
    // The new section plays: decoded frames of it reach the sink.
    sink.forget();
    ASSERT_TRUE(waitRelaying([&] { return sink.sizes.size() >= 3; }));
  }
  std::vector<std::shared_ptr<Transceiver>> transceivers;
  signalling->blockingCall([&] { transceivers = connection->transceivers(); });
  const auto videoReceivers = std::count_if(transceivers.begin(), transceivers.end(), [](const auto& transceiver) {
    return transceiver->receiver()->track()->kind() == MediaKind::kVideo;
  });
  EXPECT_EQ(videoReceivers, 1);
  const auto decodingThreads = [] {
    const auto names = threadNames();
    return std::count(names.begin(), names.end(), "rtc-decode");
  };
  EXPECT_TRUE(eventually([&] { return decodingThreads() == 1; })) << decodingThreads() << " decoding threads";
  // The edge receives no media: every jitter buffer is this connection's. One for the audio, one
  // for the video playing now; nothing but this test holds an ended one (out of its bin, it would
  // still hold the packets it had queued).
  const auto heldJitterBuffers = [&] {
    std::lock_guard lock(jitterBuffers.mutex);
    return std::count_if(jitterBuffers.bySsrc.begin(), jitterBuffers.bySsrc.end(),
                         [](const auto& entry) { return GST_OBJECT_REFCOUNT_VALUE(entry.second) > 1; });
  };
  EXPECT_TRUE(eventually([&] { return heldJitterBuffers() == 2; })) << heldJitterBuffers() << " jitter buffers";
  // Nor does rtpbin keep an ended stream's source pad.
  const auto rtpbinSourcePads = [&] {
    std::lock_guard lock(jitterBuffers.mutex);
    std::vector<std::string> names;
    for (const auto& [ssrc, element] : jitterBuffers.bySsrc) {
      GstObject* rtpbin = gst_object_get_parent(GST_OBJECT(element));
      if (rtpbin == nullptr) {
        continue;
      }
      GstIterator* pads = gst_element_iterate_src_pads(GST_ELEMENT(rtpbin));
      GValue item = G_VALUE_INIT;
      while (gst_iterator_next(pads, &item) == GST_ITERATOR_OK) {
        const std::string name = GST_OBJECT_NAME(g_value_get_object(&item));
        if (name.starts_with("recv_rtp_src_")) {
          names.push_back(name);
        }
        g_value_reset(&item);
      }
      g_value_unset(&item);
      gst_iterator_free(pads);
      gst_object_unref(rtpbin);
      break;
    }
    return names;
  };
  EXPECT_TRUE(eventually([&] { return rtpbinSourcePads().size() == 2; })) << ::testing::PrintToString(rtpbinSourcePads());
  signalling->blockingCall([&] { playing->removeSink(&sink); });
}

// A section the edge sends on again after it ended plays again, on a receiver of its own beside
// the section that replaced it: one decoding thread for each of the two.
TEST_P(WebrtcbinPeerConnectionTest, PlaysASectionTheEdgeSendsOnAgain) {
  negotiate(edge->createOffer());
  ASSERT_TRUE(waitRelaying([&] { return observer.saw(PeerConnectionState::kConnected); }));
  edge->replaceVideo(GetParam(), 0);
  negotiate(edge->createOffer());
  edge->sendAgain(edge->firstVideoPad(), GetParam(), GetParam() == "H265" ? 98 : 96);
  std::shared_ptr<Transceiver> again;
  {
    std::lock_guard lock(waiter.mutex);
    ASSERT_EQ(observer.tracks.size(), 3u);
  }
  negotiate(edge->createOffer());
  {
    std::lock_guard lock(waiter.mutex);
    ASSERT_EQ(observer.tracks.size(), 4u);
    again = observer.tracks.back();
  }
  EXPECT_EQ(again->mid(), observer.tracks.front()->mid());
  FrameSink sink(waiter);
  auto track = std::dynamic_pointer_cast<VideoTrack>(again->receiver()->track());
  signalling->blockingCall([&] { track->addOrUpdateSink(&sink); });
  EXPECT_TRUE(waiter.waitFor([&] { return sink.sizes.size() >= 3; }));
  signalling->blockingCall([&] { track->removeSink(&sink); });
  const auto names = threadNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "rtc-decode"), 2);
}

// A section sent again whose packets come before the offer that says so, as an edge that starts
// sending as it offers: once it ends again, its jitter buffer goes too.
TEST_P(WebrtcbinPeerConnectionTest, LetsASectionSentAgainGoWhenItEndsAgain) {
  JitterBuffers jitterBuffers;
  negotiate(edge->createOffer());
  ASSERT_TRUE(waitRelaying([&] { return observer.saw(PeerConnectionState::kConnected); }));
  edge->replaceVideo(GetParam(), 0);
  negotiate(edge->createOffer());
  // Each section plays before the next step: its jitter buffer is there.
  const auto plays = [&](const std::shared_ptr<Transceiver>& transceiver) {
    FrameSink sink(waiter);
    auto track = std::dynamic_pointer_cast<VideoTrack>(transceiver->receiver()->track());
    signalling->blockingCall([&] { track->addOrUpdateSink(&sink); });
    const bool played = waiter.waitFor([&] { return sink.sizes.size() >= 3; });
    signalling->blockingCall([&] { track->removeSink(&sink); });
    return played;
  };
  const auto newestTrack = [&] {
    std::lock_guard lock(waiter.mutex);
    return observer.tracks.back();
  };
  ASSERT_TRUE(plays(newestTrack())) << "the replacement does not play";
  const auto jitterBufferCount = [&] {
    std::lock_guard lock(jitterBuffers.mutex);
    return jitterBuffers.bySsrc.size();
  };
  const std::size_t before = jitterBufferCount();
  edge->sendAgain(edge->firstVideoPad(), GetParam(), GetParam() == "H265" ? 98 : 96);
  ASSERT_TRUE(eventually([&] { return jitterBufferCount() == before + 1; })) << "no packets of the section sent again";
  negotiate(edge->createOffer());
  ASSERT_TRUE(plays(newestTrack())) << "the section sent again does not play";
  edge->endVideo(edge->firstVideoPad());
  negotiate(edge->createOffer());
  EXPECT_TRUE(eventually([&] { return jitterBuffers.live() == 2; })) << jitterBuffers.live() << " jitter buffers";
}

// Holds every datagram a connection receives at the gate, as a receiver whose network thread is
// behind: what was sent meanwhile arrives after the release, in order.
struct HeldDatagrams : DatagramReceiveHook {
  explicit HeldDatagrams(std::shared_ptr<Gate> gate) : gate(std::move(gate)) {}
  DatagramVerdict onDatagram(std::span<const std::uint8_t>, std::vector<std::uint8_t>&) override {
    gate->pass();
    return DatagramVerdict::kPass;
  }
  std::shared_ptr<Gate> gate;
};

// The video's packets sent before the edge ended its section come in after the section ended here,
// behind a network thread that was held: they are dropped, where each would have made the ended
// SSRC a jitter buffer again (and, racing rtpbin's removal of the old one, pads of the same name).
TEST_P(WebrtcbinPeerConnectionTest, DropsTheLatePacketsOfAnEndedSection) {
  auto held = std::make_shared<Gate>();
  PeerConnectionConfig config;
  config.datagramHook = [held] { return std::make_unique<HeldDatagrams>(held); };
  startOver(config);
  JitterBuffers jitterBuffers;
  const std::string offer = edge->createOffer();
  const auto ended = announcedSsrc(offer, "video");
  ASSERT_TRUE(ended) << offer;
  FrameSink sink(waiter);
  ASSERT_TRUE(watchCamera(sink, nullptr, offer));
  ASSERT_TRUE(waiter.waitFor([&] { return sink.sizes.size() >= 3; }));
  leaveCamera(sink);
  // Video of the first section is on its way while the receiving side waits.
  edge->countSent(*ended);
  held->hold();
  ASSERT_TRUE(eventually([&] { return held->heldSomeone(); }));
  const int before = edge->sentOfCounted.load();
  ASSERT_TRUE(eventually([&] { return edge->sentOfCounted.load() >= before + 20; }));
  edge->replaceVideo(GetParam(), 0);
  const std::size_t known = observer.tracks.size();
  negotiate(edge->createOffer());
  const auto decodingThreads = [] {
    const auto names = threadNames();
    return std::count(names.begin(), names.end(), "rtc-decode");
  };
  // The first section ended here before its late packets come in.
  EXPECT_TRUE(eventually([&] { return decodingThreads() == 0; })) << decodingThreads() << " decoding threads";
  held->release();
  std::shared_ptr<Transceiver> replacement;
  {
    std::lock_guard lock(waiter.mutex);
    ASSERT_EQ(observer.tracks.size(), known + 1);
    replacement = observer.tracks.back();
  }
  // The replacement's packets came after the late ones: once it plays, they all passed.
  FrameSink replaced(waiter);
  auto track = std::dynamic_pointer_cast<VideoTrack>(replacement->receiver()->track());
  signalling->blockingCall([&] { track->addOrUpdateSink(&replaced); });
  EXPECT_TRUE(waiter.waitFor([&] { return replaced.sizes.size() >= 3; }));
  signalling->blockingCall([&] { track->removeSink(&replaced); });
  // The audio's and the replacement's.
  EXPECT_TRUE(eventually([&] { return jitterBuffers.live() == 2; })) << jitterBuffers.live() << " jitter buffers";
  std::lock_guard lock(jitterBuffers.mutex);
  EXPECT_EQ(jitterBuffers.made[*ended], 1) << "jitter buffers made for the ended SSRC " << *ended;
}

// The UDP socket bound to an address and port, as the kernel lists it in /proc/net/udp or udp6:
// the bytes waiting in its receive buffer and the datagrams it dropped for want of room.
struct UdpSocketQueue {
  long waiting = 0;
  long dropped = 0;
};

std::optional<UdpSocketQueue> udpSocketQueue(const std::string& address, int port) {
  // The kernel writes the address as the 32-bit words of its network-order bytes, in hexadecimal.
  std::string listed;
  std::string table;
  in_addr v4{};
  in6_addr v6{};
  char word[9];
  if (inet_pton(AF_INET, address.c_str(), &v4) == 1) {
    std::uint32_t value = 0;
    std::memcpy(&value, &v4, 4);
    std::snprintf(word, sizeof word, "%08X", value);
    listed = word;
    table = "/proc/self/net/udp";
  } else if (inet_pton(AF_INET6, address.c_str(), &v6) == 1) {
    for (int index = 0; index < 4; ++index) {
      std::uint32_t value = 0;
      std::memcpy(&value, v6.s6_addr + 4 * index, 4);
      std::snprintf(word, sizeof word, "%08X", value);
      listed += word;
    }
    table = "/proc/self/net/udp6";
  } else {
    return std::nullopt;
  }
  std::snprintf(word, sizeof word, "%04X", port);
  listed += std::string(":") + word;
  std::ifstream lines(table);
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    // sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid timeout inode ref pointer drops
    std::istringstream fields(line);
    std::vector<std::string> field{std::istream_iterator<std::string>(fields), {}};
    if (field.size() >= 13 && field[1] == listed) {
      return UdpSocketQueue{std::stol(field[4].substr(field[4].find(':') + 1), nullptr, 16), std::stol(field.back())};
    }
  }
  return std::nullopt;
}

// Sends `count` datagrams of `size` bytes to the address and port at once, from a socket of its
// own; a link-local address is reached through the interface that holds it.
void sendBurst(const std::string& address, int port, int count, std::size_t size) {
  sockaddr_storage destination{};
  socklen_t length = 0;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&destination);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&destination);
  if (inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(static_cast<std::uint16_t>(port));
    length = sizeof *v4;
  } else {
    ASSERT_EQ(inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr), 1) << address;
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(static_cast<std::uint16_t>(port));
    ifaddrs* interfaces = nullptr;
    ASSERT_EQ(getifaddrs(&interfaces), 0);
    for (ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next) {
      const auto* held = reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr);
      if (held != nullptr && held->sin6_family == AF_INET6 && IN6_ARE_ADDR_EQUAL(&held->sin6_addr, &v6->sin6_addr)) {
        v6->sin6_scope_id = held->sin6_scope_id;
      }
    }
    freeifaddrs(interfaces);
    length = sizeof *v6;
  }
  const int sender = socket(destination.ss_family, SOCK_DGRAM, 0);
  ASSERT_GE(sender, 0) << std::strerror(errno);
  // First byte 0: neither RTP nor DTLS (RFC 7983), so the connection drops them once it reads.
  const std::vector<char> datagram(size, 0);
  for (int index = 0; index < count; ++index) {
    EXPECT_EQ(sendto(sender, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&destination), length),
              static_cast<ssize_t>(size))
        << std::strerror(errno);
  }
  close(sender);
}

// A 4K key frame (140-240 KB of datagrams) comes at once, while the receiving thread waits for a
// core: its datagrams wait in the selected socket's receive buffer, none dropped, until the thread
// reads them. The kernel's default buffer (net.core.rmem_default) holds less than the largest.
TEST_P(WebrtcbinPeerConnectionTest, KeepsAKeyFramesBurstWhileItsReceivingThreadWaits) {
  std::ifstream maximum("/proc/sys/net/core/rmem_max");
  std::ifstream standard("/proc/sys/net/core/rmem_default");
  long rmemMax = 0;
  long rmemDefault = 0;
  maximum >> rmemMax;
  standard >> rmemDefault;
  if (rmemMax <= rmemDefault) {
    GTEST_SKIP() << "net.core.rmem_max (" << rmemMax << ") allows no receive buffer above the default";
  }
  auto held = std::make_shared<Gate>();
  PeerConnectionConfig config;
  config.datagramHook = [held] { return std::make_unique<HeldDatagrams>(held); };
  startOver(config);
  FrameSink sink(waiter);
  ASSERT_TRUE(watchCamera(sink));
  ASSERT_TRUE(waiter.waitFor([&] { return sink.sizes.size() >= 3; }));
  leaveCamera(sink);
  Candidate local;
  {
    std::lock_guard lock(waiter.mutex);
    ASSERT_FALSE(observer.pairs.empty());
    local = observer.pairs.back().local;
  }
  ASSERT_EQ(local.protocol, "udp");
  const auto before = udpSocketQueue(local.address, local.port);
  ASSERT_TRUE(before) << "no UDP socket at " << local.toString();
  held->hold();
  // A failed step leaves no network thread waiting at the gate for the close.
  AtExit release{[held] { held->release(); }};
  ASSERT_TRUE(eventually([&] { return held->heldSomeone(); })) << "no datagram on its way";
  constexpr int kDatagrams = 200;
  constexpr std::size_t kDatagramBytes = 1200;
  sendBurst(local.address, local.port, kDatagrams, kDatagramBytes);
  const auto after = udpSocketQueue(local.address, local.port);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->dropped - before->dropped, 0) << "datagrams dropped at " << local.toString();
  EXPECT_GE(after->waiting, static_cast<long>(kDatagrams * kDatagramBytes));
}

// Holds, at the gate, the datagrams of one SSRC and every datagram behind them, once armed; before,
// it drops them. Held before the connection is up, a packet that came before the handshake's last
// flight (lost and sent again on a loaded machine) would hold that flight too, and the connection
// would never come up; dropped, it is what SRTP would make of it without keys.
struct HeldStream : DatagramReceiveHook {
  HeldStream(std::shared_ptr<Gate> gate, std::shared_ptr<std::atomic<std::uint32_t>> ssrc,
             std::shared_ptr<std::atomic<bool>> armed)
      : gate(std::move(gate)), ssrc(std::move(ssrc)), armed(std::move(armed)) {}
  DatagramVerdict onDatagram(std::span<const std::uint8_t> datagram, std::vector<std::uint8_t>&) override {
    if (rtpSsrc(datagram) != ssrc->load()) {
      return DatagramVerdict::kPass;
    }
    if (!armed->load()) {
      return DatagramVerdict::kDrop;
    }
    gate->pass();
    return DatagramVerdict::kPass;
  }
  std::shared_ptr<Gate> gate;
  std::shared_ptr<std::atomic<std::uint32_t>> ssrc;
  std::shared_ptr<std::atomic<bool>> armed;
};

// The edge ends the video section before its first packet came in: the packets on their way make
// its SSRC no jitter buffer that stays once the replacement plays.
TEST_P(WebrtcbinPeerConnectionTest, LetsGoOfASectionThatEndedBeforeItsFirstPacket) {
  auto held = std::make_shared<Gate>();
  auto heldSsrc = std::make_shared<std::atomic<std::uint32_t>>(0);
  auto armed = std::make_shared<std::atomic<bool>>(false);
  PeerConnectionConfig config;
  config.datagramHook = [held, heldSsrc, armed] { return std::make_unique<HeldStream>(held, heldSsrc, armed); };
  startOver(config);
  JitterBuffers jitterBuffers;
  const std::string offer = edge->createOffer();
  const auto ended = announcedSsrc(offer, "video");
  ASSERT_TRUE(ended) << offer;
  heldSsrc->store(*ended);
  held->hold();
  // A failed step leaves no network thread waiting at the gate for the close.
  AtExit release{[held] { held->release(); }};
  negotiate(offer);
  ASSERT_TRUE(waitRelaying([&] { return observer.saw(PeerConnectionState::kConnected); }));
  armed->store(true);
  ASSERT_TRUE(eventually([&] { return held->heldSomeone(); })) << "no video on its way";
  edge->replaceVideo(GetParam(), 0);
  negotiate(edge->createOffer());
  held->release();
  std::shared_ptr<Transceiver> replacement;
  {
    std::lock_guard lock(waiter.mutex);
    replacement = observer.tracks.back();
  }
  FrameSink sink(waiter);
  auto track = std::dynamic_pointer_cast<VideoTrack>(replacement->receiver()->track());
  signalling->blockingCall([&] { track->addOrUpdateSink(&sink); });
  EXPECT_TRUE(waiter.waitFor([&] { return sink.sizes.size() >= 3; })) << "the replacement does not play";
  signalling->blockingCall([&] { track->removeSink(&sink); });
  // The audio's and the replacement's.
  EXPECT_TRUE(eventually([&] { return jitterBuffers.live() == 2; })) << jitterBuffers.live() << " jitter buffers";
}

// The worker every connection shares is behind (here the sound device takes its time to start
// for a new sound section) while the edge ends a section and at once sends on it again: the
// section sent again plays. Its streams are not taken for the ended section's, which the worker
// lets go of only later.
TEST_P(WebrtcbinPeerConnectionTest, PlaysASectionSentAgainWhileTheWorkerIsBehind) {
  negotiate(edge->createOffer());
  ASSERT_TRUE(waitRelaying([&] { return observer.saw(PeerConnectionState::kConnected); }));
  ASSERT_TRUE(eventually([&] { return audioDevice->playing(); }));
  audioDevice->startGate.hold();
  audioDevice->stopPlayout();
  edge->addAudio("OPUS", 112);
  negotiate(edge->createOffer());
  ASSERT_TRUE(eventually([&] { return audioDevice->startGate.heldSomeone(); })) << "the worker is not behind";
  edge->replaceVideo(GetParam(), 0);
  negotiate(edge->createOffer());
  edge->sendAgain(edge->firstVideoPad(), GetParam(), GetParam() == "H265" ? 98 : 96);
  negotiate(edge->createOffer());
  std::shared_ptr<Transceiver> again;
  {
    std::lock_guard lock(waiter.mutex);
    again = observer.tracks.back();
  }
  ASSERT_EQ(again->mid(), observer.tracks.front()->mid());
  FrameSink sink(waiter);
  auto track = std::dynamic_pointer_cast<VideoTrack>(again->receiver()->track());
  signalling->blockingCall([&] { track->addOrUpdateSink(&sink); });
  EXPECT_TRUE(waiter.waitFor([&] { return sink.sizes.size() >= 3; })) << "the section sent again does not play";
  // The worker catches up with the end of the section before: the one sent again plays on.
  audioDevice->startGate.release();
  ASSERT_TRUE(eventually([&] { return audioDevice->playing(); }));
  sink.forget();
  EXPECT_TRUE(waiter.waitFor([&] { return sink.sizes.size() >= 3; })) << "the section sent again stopped playing";
  signalling->blockingCall([&] { track->removeSink(&sink); });
}

// Two video sections of one payload type, bundled or each on a transport of its own (where the
// sound numbers its payload type alike too): the first ends, the second plays on.
TEST_P(WebrtcbinPeerConnectionTest, PlaysOnASecondVideoOfTheSamePayloadTypeWhenTheFirstEnds) {
  for (const auto sections : {EdgePeer::Sections::kBundled, EdgePeer::Sections::kApartSharingPayloadTypes}) {
    SCOPED_TRACE(sections == EdgePeer::Sections::kBundled ? "bundled" : "apart, sharing payload types");
    startOver(PeerConnectionConfig{}, sections);
    JitterBuffers jitterBuffers;
    TwoVideos videos;
    ASSERT_NO_FATAL_FAILURE(startTwoVideos(videos));
    FrameSink sink(waiter);
    const AtExit leave = show(videos.secondTransceiver, sink);
    ASSERT_TRUE(waitRelaying([&] { return sink.sizes.size() >= 3; })) << "the second video does not play";
    // A section that ends before its first packet came never has a jitter buffer to let go.
    ASSERT_TRUE(eventually([&] { return jitterBuffers.find(videos.first) != nullptr; })) << "the first video sends nothing";
    edge->endVideo(edge->firstVideoPad());
    negotiate(edge->createOffer());
    // The end has been applied once the first section's stream is let go.
    ASSERT_TRUE(waitRelaying([&] { return jitterBuffers.gone(videos.first); })) << "the first video's jitter buffer stayed";
    sink.forget();
    EXPECT_TRUE(waitRelaying([&] { return sink.sizes.size() >= 3; })) << "the second video stopped with the first";
    // The sound's and the second video's.
    EXPECT_TRUE(eventually([&] { return jitterBuffers.live() == 2; })) << jitterBuffers.live() << " jitter buffers";
  }
}

// The SSRC each video section of a description announces first (0 for none), in order.
std::vector<std::uint32_t> announcedVideoSsrcs(const std::string& sdp) {
  std::vector<std::uint32_t> ssrcs;
  for (auto section = sdp.find("m=video "); section != std::string::npos; section = sdp.find("m=video ", section + 1)) {
    const auto end = sdp.find("\nm=", section);
    const std::string body = sdp.substr(section, end == std::string::npos ? std::string::npos : end - section);
    std::smatch match;
    ssrcs.push_back(std::regex_search(body, match, std::regex("a=ssrc:([0-9]+) "))
                        ? static_cast<std::uint32_t>(std::stoul(match[1].str()))
                        : 0);
  }
  return ssrcs;
}

void WebrtcbinPeerConnectionTest::connectToTheEdge(std::string& offer, std::uint32_t& sound) {
  offer = edge->createOffer();
  const std::optional<std::uint32_t> announced = announcedSsrc(offer, "audio");
  ASSERT_TRUE(announced.has_value()) << offer;
  sound = *announced;
  negotiate(offer);
  ASSERT_TRUE(waitRelaying([&] { return observer.saw(PeerConnectionState::kConnected); }));
}

void WebrtcbinPeerConnectionTest::startTwoVideos(TwoVideos& videos) {
  std::string offer;
  std::uint32_t sound = 0;
  ASSERT_NO_FATAL_FAILURE(connectToTheEdge(offer, sound));
  const std::optional<std::uint32_t> first = announcedSsrc(offer, "video");
  ASSERT_TRUE(first.has_value()) << offer;
  edge->addVideo(GetParam(), videoPayloadType());
  const std::string both = edge->createOffer();
  const std::vector<std::uint32_t> ssrcs = announcedVideoSsrcs(both);
  ASSERT_EQ(ssrcs.size(), 2u) << both;
  ASSERT_EQ(ssrcs[0], *first) << both;
  negotiate(both);
  std::lock_guard lock(waiter.mutex);
  // The edge's sound and first video, then the second video.
  ASSERT_EQ(observer.tracks.size(), 3U);
  videos = TwoVideos{sound, *first, ssrcs[1], observer.tracks.back()};
}

void WebrtcbinPeerConnectionTest::sendTheReplacedVideoAgain(JitterBuffers& jitterBuffers, std::uint32_t& again) {
  ASSERT_NO_FATAL_FAILURE(replaceTheVideo(jitterBuffers));
  ASSERT_NO_FATAL_FAILURE(sendTheFirstVideoAgain(jitterBuffers, again));
}

void WebrtcbinPeerConnectionTest::replaceTheVideo(JitterBuffers& jitterBuffers) {
  std::string offer;
  std::uint32_t sound = 0;
  ASSERT_NO_FATAL_FAILURE(connectToTheEdge(offer, sound));
  edge->replaceVideo(GetParam(), 0);
  const std::string replaced = edge->createOffer();
  const std::vector<std::uint32_t> videos = announcedVideoSsrcs(replaced);
  ASSERT_FALSE(videos.empty()) << replaced;
  negotiate(replaced);
  ASSERT_TRUE(eventually([&] { return jitterBuffers.find(sound) != nullptr && jitterBuffers.find(videos.back()) != nullptr; }))
      << "the sound or the replacement sends nothing";
}

void WebrtcbinPeerConnectionTest::sendUnannounced(JitterBuffers& jitterBuffers, const std::function<void()>& send,
                                                  std::uint32_t& again) {
  // The stream sent again is one no description announced yet.
  std::set<std::uint32_t> known = jitterBufferSsrcs(jitterBuffers);
  std::optional<SessionDescription> remote;
  signalling->blockingCall([&] { remote = connection->remoteDescription(); });
  ASSERT_TRUE(remote);
  const std::regex line("a=ssrc:([0-9]+) ");
  for (auto match = std::sregex_iterator(remote->sdp.begin(), remote->sdp.end(), line); match != std::sregex_iterator();
       ++match) {
    known.insert(static_cast<std::uint32_t>(std::stoul((*match)[1].str())));
  }
  send();
  ASSERT_TRUE(eventually([&] { return (again = newJitterBufferSsrc(jitterBuffers, known)) != 0; }))
      << "nothing of the stream sent came";
  ASSERT_TRUE(eventually([&] { return handedOver(jitterBuffers, again); })) << "webrtcbin did not hand the stream sent on";
}

void WebrtcbinPeerConnectionTest::expectTheSentAgainPlays(const std::string& mid) {
  std::shared_ptr<Transceiver> sentAgain;
  {
    std::lock_guard lock(waiter.mutex);
    // The first video, the sound, the replacement, then the first sent again.
    ASSERT_EQ(observer.tracks.size(), 4u);
    sentAgain = observer.tracks.back();
  }
  ASSERT_EQ(sentAgain->mid(), mid);
  FrameSink sink(waiter);
  const AtExit leave = show(sentAgain, sink);
  EXPECT_TRUE(waitRelaying([&] { return sink.sizes.size() >= 3; })) << "the video sent again does not play";
}

void WebrtcbinPeerConnectionTest::endTheSecondVideo(JitterBuffers& jitterBuffers, FrameSink& sink,
                                                    std::uint32_t second) {
  ASSERT_TRUE(eventually([&] { return jitterBuffers.find(second) != nullptr; })) << "the second video sends nothing";
  edge->endVideo(edge->lastVideoPad());
  negotiate(edge->createOffer());
  ASSERT_TRUE(eventually([&] { return jitterBuffers.gone(second); })) << "the second video's jitter buffer stayed";
  sink.forget();
  EXPECT_TRUE(waiter.waitFor([&] { return sink.sizes.size() >= 3; })) << "the first video stopped with the second";
}

// Two video sections of one payload type; the second ends: the first plays on, and the second's
// jitter buffer goes.
TEST_P(WebrtcbinPeerConnectionTest, PlaysOnTheFirstVideoWhenASecondOfItsPayloadTypeEnds) {
  JitterBuffers jitterBuffers;
  FrameSink sink(waiter);
  ASSERT_TRUE(watchCamera(sink));
  AtExit leave{[&] { leaveCamera(sink); }};
  ASSERT_TRUE(waiter.waitFor([&] { return sink.sizes.size() >= 3; }));
  edge->addVideo(GetParam(), GetParam() == "H265" ? 98 : 96);
  const std::string both = edge->createOffer();
  const auto ssrcs = announcedVideoSsrcs(both);
  ASSERT_EQ(ssrcs.size(), 2u) << both;
  negotiate(both);
  endTheSecondVideo(jitterBuffers, sink, ssrcs[1]);
  EXPECT_TRUE(eventually([&] { return jitterBuffers.live() == 2; })) << jitterBuffers.live() << " jitter buffers";
}

// Two video sections of one payload type end in one description: both let go of their streams.
TEST_P(WebrtcbinPeerConnectionTest, LetsGoOfTwoVideosOfOnePayloadTypeEndedAtOnce) {
  JitterBuffers jitterBuffers;
  TwoVideos videos;
  ASSERT_NO_FATAL_FAILURE(startTwoVideos(videos));
  ASSERT_TRUE(eventually([&] { return jitterBuffers.cameAll({videos.first, videos.second}); })) << "a video sends nothing";
  edge->endVideo(edge->firstVideoPad());
  edge->endVideo(edge->lastVideoPad());
  negotiate(edge->createOffer());
  const auto decodingThreads = [] {
    const auto names = threadNames();
    return std::count(names.begin(), names.end(), "rtc-decode");
  };
  EXPECT_TRUE(eventually([&] { return decodingThreads() == 0; })) << decodingThreads() << " decoding threads";
  // The audio's alone.
  EXPECT_TRUE(eventually([&] { return jitterBuffers.live() == 1; })) << jitterBuffers.live() << " jitter buffers";
}

// Two video sections of one payload type: the first ends and the edge sends on it again, its
// packets coming before the offer that says so (webrtcbin hands a stream no section announces yet
// to a section of its payload type that receives: the second); then the second ends. The one sent
// again plays, and plays on.
TEST_P(WebrtcbinPeerConnectionTest, PlaysAVideoSentAgainBeforeItsOfferBesideAnotherOfItsPayloadType) {
  JitterBuffers jitterBuffers;
  TwoVideos videos;
  ASSERT_NO_FATAL_FAILURE(startTwoVideos(videos));
  GstPad* secondPad = edge->lastVideoPad();
  // A section that ends before its first packet came never has a jitter buffer to let go.
  ASSERT_TRUE(eventually([&] { return jitterBuffers.cameAll({videos.first, videos.second}); })) << "a video sends nothing";
  edge->endVideo(edge->firstVideoPad());
  negotiate(edge->createOffer());
  ASSERT_TRUE(eventually([&] { return jitterBuffers.gone(videos.first); })) << "the first video's jitter buffer stayed";
  const auto jitterBufferCount = [&] {
    std::lock_guard lock(jitterBuffers.mutex);
    return jitterBuffers.bySsrc.size();
  };
  const std::size_t before = jitterBufferCount();
  edge->sendAgain(edge->firstVideoPad(), GetParam(), videoPayloadType());
  ASSERT_TRUE(eventually([&] { return jitterBufferCount() == before + 1; }))
      << "nothing of the section sent again came before its offer";
  negotiate(edge->createOffer());
  std::shared_ptr<Transceiver> sentAgain;
  {
    std::lock_guard lock(waiter.mutex);
    // The sound, the two videos, and the first sent again.
    ASSERT_EQ(observer.tracks.size(), 4u);
    sentAgain = observer.tracks.back();
  }
  ASSERT_EQ(sentAgain->mid(), observer.tracks.front()->mid());
  FrameSink sink(waiter);
  const AtExit leave = show(sentAgain, sink);
  ASSERT_TRUE(waiter.waitFor([&] { return sink.sizes.size() >= 3; })) << "the video sent again does not play";
  edge->endVideo(secondPad);
  negotiate(edge->createOffer());
  ASSERT_TRUE(eventually([&] { return jitterBuffers.gone(videos.second); })) << "the second video's jitter buffer stayed";
  sink.forget();
  EXPECT_TRUE(waiter.waitFor([&] { return sink.sizes.size() >= 3; })) << "the video sent again stopped with the other";
  // The sound's and the one sent again.
  EXPECT_TRUE(eventually([&] { return jitterBuffers.live() == 2; })) << jitterBuffers.live() << " jitter buffers";
}

// The second of two video sections of one payload type gets a new source, and with it a new SSRC,
// whose packets come before the offer that announces it (webrtcbin hands the new stream to the
// first section of its payload type); then the first ends. The second plays its new source, and
// plays on.
TEST_P(WebrtcbinPeerConnectionTest, PlaysASecondVideosNewSourceSentBeforeItsOfferWhenTheFirstEnds) {
  JitterBuffers jitterBuffers;
  TwoVideos videos;
  ASSERT_NO_FATAL_FAILURE(startTwoVideos(videos));
  FrameSink sink(waiter);
  const AtExit leave = show(videos.secondTransceiver, sink);
  ASSERT_TRUE(waiter.waitFor([&] { return sink.sizes.size() >= 3; })) << "the second video does not play";
  GstPad* secondPad = edge->lastVideoPad();
  edge->endVideo(secondPad);
  edge->sendAgain(secondPad, GetParam(), videoPayloadType());
  const std::set<std::uint32_t> known = {videos.first, videos.second, videos.sound};
  std::uint32_t renewed = 0;
  ASSERT_TRUE(eventually([&] {
    std::lock_guard lock(jitterBuffers.mutex);
    for (const auto& [ssrc, element] : jitterBuffers.bySsrc) {
      if (!known.contains(ssrc)) {
        renewed = ssrc;
        return true;
      }
    }
    return false;
  })) << "nothing of the new source came before its offer";
  const std::string changed = edge->createOffer();
  ASSERT_EQ(announcedVideoSsrcs(changed).at(1), renewed) << changed;
  negotiate(changed);
  sink.forget();
  ASSERT_TRUE(waiter.waitFor([&] { return sink.sizes.size() >= 3; })) << "the second video does not play its new source";
  // A section that ends before its first packet came never has a jitter buffer to let go.
  ASSERT_TRUE(eventually([&] { return jitterBuffers.find(videos.first) != nullptr; })) << "the first video sends nothing";
  edge->endVideo(edge->firstVideoPad());
  negotiate(edge->createOffer());
  ASSERT_TRUE(eventually([&] { return jitterBuffers.gone(videos.first); })) << "the first video's jitter buffer stayed";
  sink.forget();
  EXPECT_TRUE(waiter.waitFor([&] { return sink.sizes.size() >= 3; })) << "the second video stopped with the first";
}

// A peer's mistake: one more a=ssrc line, of that SSRC, at the end of the description's first or
// last video section.
void announceIn(std::string& sdp, bool lastSection, std::uint32_t ssrc) {
  const auto section = lastSection ? sdp.rfind("m=video ") : sdp.find("m=video ");
  auto end = sdp.find("\r\nm=", section);
  end = end == std::string::npos ? sdp.size() : end + 2;
  sdp.insert(end, "a=ssrc:" + std::to_string(ssrc) + " cname:mistaken\r\n");
}

// A peer's mistake: its second video section announces the first's SSRC too. Ending the second
// does not stop the first and leaves nothing of its own behind; the first's stream goes when the
// first ends too.
TEST_P(WebrtcbinPeerConnectionTest, PlaysOnAVideoWhoseSsrcAnEndedSectionAnnouncedToo) {
  JitterBuffers jitterBuffers;
  FrameSink sink(waiter);
  const std::string offer = edge->createOffer();
  const auto firstSsrc = announcedSsrc(offer, "video");
  ASSERT_TRUE(firstSsrc) << offer;
  ASSERT_TRUE(watchCamera(sink, nullptr, offer));
  AtExit leave{[&] { leaveCamera(sink); }};
  ASSERT_TRUE(waiter.waitFor([&] { return sink.sizes.size() >= 3; }));
  edge->addVideo(GetParam(), GetParam() == "H265" ? 98 : 96);
  std::string both = edge->createOffer();
  const auto ssrcs = announcedVideoSsrcs(both);
  ASSERT_EQ(ssrcs.size(), 2u) << both;
  announceIn(both, true, *firstSsrc);
  const RtcError applied = await([&](CompletionCallback done) {
    connection->setRemoteDescription({SdpType::kOffer, both}, std::move(done));
  });
  if (!applied.ok) {
    // Refusing the description is as good, so long as the first plays on.
    sink.forget();
    EXPECT_TRUE(waiter.waitFor([&] { return sink.sizes.size() >= 3; })) << "the first video stopped: " << applied.message;
    return;
  }
  ASSERT_TRUE(await([&](CompletionCallback done) { connection->setLocalDescription(std::move(done)); }).ok);
  std::optional<SessionDescription> answer;
  signalling->blockingCall([&] { answer = connection->localDescription(); });
  edge->setAnswer(answer->sdp);
  endTheSecondVideo(jitterBuffers, sink, ssrcs[1]);
  // The sound's and the first video's.
  EXPECT_TRUE(eventually([&] { return jitterBuffers.live() == 2; })) << jitterBuffers.live() << " jitter buffers";
  edge->endVideo(edge->firstVideoPad());
  negotiate(edge->createOffer());
  EXPECT_TRUE(eventually([&] { return jitterBuffers.gone(*firstSsrc); })) << "the first video's jitter buffer stayed";
  EXPECT_TRUE(eventually([&] { return jitterBuffers.live() == 1; })) << jitterBuffers.live() << " jitter buffers";
}

// Two video sections that announce each other's SSRC too end in one description: both streams go.
TEST_P(WebrtcbinPeerConnectionTest, LetsGoOfTwoVideosThatAnnounceEachOthersSsrcEndedAtOnce) {
  JitterBuffers jitterBuffers;
  negotiate(edge->createOffer());
  ASSERT_TRUE(waitRelaying([&] { return observer.saw(PeerConnectionState::kConnected); }));
  edge->addVideo(GetParam(), GetParam() == "H265" ? 98 : 96);
  std::string both = edge->createOffer();
  const auto ssrcs = announcedVideoSsrcs(both);
  ASSERT_EQ(ssrcs.size(), 2u) << both;
  announceIn(both, true, ssrcs[0]);
  announceIn(both, false, ssrcs[1]);
  negotiate(both);
  ASSERT_TRUE(eventually([&] { return jitterBuffers.find(ssrcs[0]) != nullptr && jitterBuffers.find(ssrcs[1]) != nullptr; }));
  edge->endVideo(edge->firstVideoPad());
  edge->endVideo(edge->lastVideoPad());
  negotiate(edge->createOffer());
  EXPECT_TRUE(eventually([&] { return jitterBuffers.gone(ssrcs[0]) && jitterBuffers.gone(ssrcs[1]); }));
  // The audio's alone.
  EXPECT_TRUE(eventually([&] { return jitterBuffers.live() == 1; })) << jitterBuffers.live() << " jitter buffers";
}

// The slope through values taken at steps 0, 1, 2, ...: the median of the slopes between every two
// of them (Theil-Sen). A steady growth gives it whole, where a step of memory kept once late in the
// run moves it little; the least-squares line took such a step as growth per session.
double medianSlope(const std::vector<double>& values) {
  std::vector<double> slopes;
  for (std::size_t first = 0; first < values.size(); ++first) {
    for (std::size_t second = first + 1; second < values.size(); ++second) {
      slopes.push_back((values[second] - values[first]) / static_cast<double>(second - first));
    }
  }
  const auto middle = slopes.begin() + static_cast<std::ptrdiff_t>(slopes.size() / 2);
  std::nth_element(slopes.begin(), middle, slopes.end());
  return *middle;
}

// What this process holds: the allocator's memory in use (KB, every arena, mapped blocks included),
// and, as the kernel counts them, threads and open files. Not resident memory: the allocator keeps
// what is freed (about 70 MB of decoded pictures here) for reuse, and threads that meet at its locks
// on a loaded machine make it open more arenas, each filling with megabytes that later sessions reuse,
// so resident memory steps up by megabytes without a byte left behind.
struct ProcessHoldings {
  long heapKilobytes = -1;
  std::size_t threads = 0;
  std::vector<std::string> files;  // what each open descriptor names

  static ProcessHoldings now() {
    ProcessHoldings holdings;
    const struct mallinfo2 heap = mallinfo2();
    holdings.heapKilobytes = static_cast<long>((heap.uordblks + heap.hblkhd) / 1024);
    holdings.threads = threadNames().size();
    for (const auto& file : std::filesystem::directory_iterator("/proc/self/fd")) {
      std::error_code error;
      std::string target = std::filesystem::read_symlink(file.path(), error).string();
      if (target.starts_with("socket:[")) {
        const std::string inode = target.substr(8, target.size() - 9);
        for (const char* table : {"udp", "udp6", "tcp", "tcp6", "unix", "netlink"}) {
          std::ifstream net(std::string("/proc/self/net/") + table);
          std::string row;
          while (std::getline(net, row)) {
            if (row.find(" " + inode + " ") != std::string::npos || row.ends_with(" " + inode)) {
              target += std::string(" ") + table + ": " + row;
            }
          }
        }
      }
      holdings.files.push_back(target);
    }
    return holdings;
  }
};

// Each session builds a pipeline and threads of its own and frees them all as it ends: the memory
// it freed serves the next sessions, so that a viewer whose edges come and go for weeks keeps its
// size. Read after the first sessions, which fill what every session reuses; this process starts
// with the allocator the program starts with.
TEST_P(WebrtcbinPeerConnectionTest, KeepsItsSizeOverSessionsThatComeAndGo) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // A sanitizer's own heap does not show in the allocator's figures, and its sessions take minutes.
  GTEST_SKIP() << "the allocator of a plain build";
#endif
  constexpr int kFirstSessions = 10;
  constexpr int kLaterSessions = 60;
  constexpr double kGrowthPerSessionKilobytes = 150;
  ProcessHoldings settled;
  // The size after each later session. A session whose teardown came late on a loaded machine holds
  // more for a while: the growth is the median slope through all of them, which a few such readings
  // or one step move little, where the difference of two readings took them whole.
  std::vector<double> laterKilobytes;
  for (int session = 0; session < kFirstSessions + kLaterSessions; ++session) {
    SCOPED_TRACE("session " + std::to_string(session));
    startOver(PeerConnectionConfig{});
    FrameSink sink(waiter);
    negotiate(edge->createOffer());
    ASSERT_TRUE(waitRelaying([&] { return observer.saw(PeerConnectionState::kConnected); }));
    signalling->blockingCall([&] {
      std::dynamic_pointer_cast<VideoTrack>(observer.tracks.at(0)->receiver()->track())->addOrUpdateSink(&sink);
    });
    ASSERT_TRUE(waiter.waitFor([&] { return sink.sizes.size() >= 3; }));
    // The session's connection goes as the program's does: a closed one still held keeps its ICE
    // sockets, among them any TCP link to the edge that won no pair, which the edge's end closes.
    signalling->blockingCall([&] {
      std::dynamic_pointer_cast<VideoTrack>(observer.tracks.at(0)->receiver()->track())->removeSink(&sink);
      connection->close();
      connection.reset();
    });
    {
      std::lock_guard lock(waiter.mutex);
      observer.tracks.clear();
      observer.channels.clear();
    }
    edge.reset();
    if (session == kFirstSessions - 1) {
      settled = ProcessHoldings::now();
    } else if (session >= kFirstSessions) {
      laterKilobytes.push_back(static_cast<double>(ProcessHoldings::now().heapKilobytes));
    }
  }
  // The threads and files of the last session's teardown may still be ending.
  ProcessHoldings last;
  EXPECT_TRUE(eventually([&] {
    last = ProcessHoldings::now();
    return last.threads <= settled.threads && last.files.size() <= settled.files.size();
  })) << last.threads << " threads against " << settled.threads << ", files " << ::testing::PrintToString(last.files)
      << " against " << ::testing::PrintToString(settled.files);
  const double growth = medianSlope(laterKilobytes);
  std::cout << "Memory in use per ended session: " << growth << " KB" << std::endl;
  EXPECT_LT(growth, kGrowthPerSessionKilobytes)
      << settled.heapKilobytes << " KB after " << kFirstSessions << " sessions, then "
      << std::accumulate(laterKilobytes.begin(), laterKilobytes.end(), std::string(),
                         [](std::string text, double kilobytes) { return text + " " + std::to_string(std::lround(kilobytes)); });
}

// The sound section ends and the edge sends its tone on it again, its packets coming before the
// offer that says so, while no other sound section receives (webrtcbin hands the stream to some
// section meanwhile): once the offer is in, the tone is heard again, as the sound's own track.
TEST_P(WebrtcbinPeerConnectionTest, HearsASoundSentAgainBeforeItsOffer) {
  const int payloadType = 111;
  JitterBuffers jitterBuffers;
  std::string offer;
  std::uint32_t sound = 0;
  ASSERT_NO_FATAL_FAILURE(connectToTheEdge(offer, sound));
  ASSERT_TRUE(hears()) << "the tone is not heard at first";
  GstPad* soundPad = edge->firstSoundPad();
  ASSERT_NE(soundPad, nullptr);
  edge->endVideo(soundPad);
  negotiate(edge->createOffer());
  ASSERT_TRUE(eventually([&] { return jitterBuffers.gone(sound); })) << "the sound's jitter buffer stayed";
  // The video's track sees only video frames, whatever webrtcbin does with the sound meanwhile.
  auto videoTap = std::make_shared<Tap>(waiter);
  observer.tracks.front()->receiver()->setFrameTransformer(videoTap);
  const auto soundFramesOnTheVideo = [&] {
    std::lock_guard lock(waiter.mutex);
    return std::count_if(videoTap->frames.begin(), videoTap->frames.end(),
                         [](const EncodedFrame& frame) { return frame.kind != MediaKind::kVideo; });
  };
  std::uint32_t again = 0;
  ASSERT_NO_FATAL_FAILURE(sendUnannounced(jitterBuffers, [&] { edge->sendSoundAgain(soundPad, payloadType); }, again));
  negotiate(edge->createOffer());
  const auto tracks = tracksNow();
  // The video, the sound, and the sound sent again.
  ASSERT_EQ(tracks.size(), 3u);
  const std::shared_ptr<Transceiver> video = tracks.front();
  const std::shared_ptr<Transceiver> sentAgain = tracks.back();
  ASSERT_EQ(sentAgain->mid(), tracks[1]->mid());
  ASSERT_TRUE(hears()) << "the sound sent again is not heard";
  EXPECT_EQ(soundFramesOnTheVideo(), 0) << "frames of the sound sent again reached the video's track";
  // It is the sound's own track that it plays on: disabling the video does not silence it, and
  // disabling it does.
  video->receiver()->track()->setEnabled(false);
  EXPECT_TRUE(hears()) << "the sound sent again is silenced with the video's track";
  video->receiver()->track()->setEnabled(true);
  sentAgain->receiver()->track()->setEnabled(false);
  AudioTransport* speaker = audioDevice->transport;
  ASSERT_NE(speaker, nullptr);
  int heardBlocks = 0;
  for (int block = 0; block < 20; ++block) {
    std::vector<std::int16_t> samples(480);
    speaker->pullPlayout(samples.data(), 480, 48000, 1);
    heardBlocks += std::any_of(samples.begin(), samples.end(), [](std::int16_t value) { return value != 0; });
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(heardBlocks, 0) << "the sound sent again is heard with its track disabled";
}

// The edge sends on an ended video section again (no other video of its payload type receives, so
// webrtcbin hands the stream to the ended section), then ends it again before it offered: its next
// offer still has the section ended. Nothing receives the stream, and its jitter buffer goes.
TEST_P(WebrtcbinPeerConnectionTest, LetsGoOfAStreamSentAgainThatEndedAgainBeforeItsOffer) {
  JitterBuffers jitterBuffers;
  std::uint32_t again = 0;
  ASSERT_NO_FATAL_FAILURE(sendTheReplacedVideoAgain(jitterBuffers, again));
  edge->endVideo(edge->firstVideoPad());
  const std::string offer = edge->createOffer();
  negotiate(offer);
  {
    std::lock_guard lock(waiter.mutex);
    // The first video, the sound, the replacement: no section came back.
    ASSERT_EQ(observer.tracks.size(), 3u) << offer;
  }
  EXPECT_TRUE(eventually([&] { return jitterBuffers.gone(again); })) << "the stream sent again kept its jitter buffer";
  // The sound's and the replacement's.
  EXPECT_TRUE(eventually([&] { return jitterBuffers.live() == 2; })) << jitterBuffers.live() << " jitter buffers";
}

// The edge sends on an ended video section again, and the connection closes before its offer:
// nothing of the stream stays past the close (run it with the address sanitizer).
TEST_P(WebrtcbinPeerConnectionTest, ClosesWhileAStreamSentAgainWaitsForItsOffer) {
  JitterBuffers jitterBuffers;
  std::uint32_t again = 0;
  ASSERT_NO_FATAL_FAILURE(sendTheReplacedVideoAgain(jitterBuffers, again));
  signalling->blockingCall([&] {
    connection->close();
    connection.reset();
  });
  std::lock_guard lock(jitterBuffers.mutex);
  for (const auto& [ssrc, element] : jitterBuffers.bySsrc) {
    // This test's reference alone.
    EXPECT_EQ(GST_OBJECT_REFCOUNT_VALUE(element), 1) << "the jitter buffer of " << ssrc << " is held past the close";
  }
}

// Swaps two SSRCs wherever a description names them.
void swapSsrcs(std::string& sdp, std::uint32_t first, std::uint32_t second) {
  const std::string one = std::to_string(first);
  const std::string other = std::to_string(second);
  sdp = std::regex_replace(sdp, std::regex("a=ssrc:" + one + " "), "a=ssrc:SWAPPED ");
  sdp = std::regex_replace(sdp, std::regex("a=ssrc:" + other + " "), "a=ssrc:" + one + " ");
  sdp = std::regex_replace(sdp, std::regex("a=ssrc:SWAPPED "), "a=ssrc:" + other + " ");
}

// Two video sections of one payload type whose streams the edge's descriptions swap, again and
// again, while their frames flow: each section's track gets the frames of the stream its section
// announces now. Then the first ends, and the second: nothing of either stays.
TEST_P(WebrtcbinPeerConnectionTest, FollowsStreamsThatDescriptionsSwapBetweenSections) {
  JitterBuffers jitterBuffers;
  TwoVideos videos;
  ASSERT_NO_FATAL_FAILURE(startTwoVideos(videos));
  const std::vector<std::uint32_t> ssrcs = {videos.first, videos.second};
  const std::shared_ptr<Transceiver> first = tracksNow().front();
  const std::shared_ptr<Transceiver> second = videos.secondTransceiver;
  auto firstTap = std::make_shared<Tap>(waiter);
  auto secondTap = std::make_shared<Tap>(waiter);
  first->receiver()->setFrameTransformer(firstTap);
  second->receiver()->setFrameTransformer(secondTap);
  // The last few frames each tap saw are all of the stream given.
  const auto lastOf = [&](Tap& tap, std::uint32_t ssrc) {
    constexpr std::size_t kFrames = 5;
    if (tap.frames.size() < kFrames) {
      return false;
    }
    return std::all_of(tap.frames.end() - kFrames, tap.frames.end(),
                       [&](const EncodedFrame& frame) { return frame.ssrc == ssrc; });
  };
  ASSERT_TRUE(waiter.waitFor([&] { return lastOf(*firstTap, ssrcs[0]) && lastOf(*secondTap, ssrcs[1]); }))
      << "the two videos do not play their own streams";
  constexpr int kRounds = 5;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const bool swapped = round % 2 == 0;
    std::string offer = edge->createOffer();
    if (swapped) {
      swapSsrcs(offer, ssrcs[0], ssrcs[1]);
    }
    const std::vector<std::uint32_t> expected = swapped ? std::vector<std::uint32_t>{ssrcs[1], ssrcs[0]} : ssrcs;
    ASSERT_EQ(announcedVideoSsrcs(offer), expected) << offer;
    negotiate(offer);
    {
      std::lock_guard lock(waiter.mutex);
      firstTap->frames.clear();
      secondTap->frames.clear();
    }
    EXPECT_TRUE(waiter.waitFor([&] {
      return lastOf(*firstTap, swapped ? ssrcs[1] : ssrcs[0]) && lastOf(*secondTap, swapped ? ssrcs[0] : ssrcs[1]);
    })) << "a section's track does not get the stream it announces";
  }
  // The last offer swapped them: the first section holds the second's stream. The edge's own
  // offers announce them as sent again.
  edge->endVideo(edge->firstVideoPad());
  negotiate(edge->createOffer());
  {
    std::lock_guard lock(waiter.mutex);
    secondTap->frames.clear();
  }
  EXPECT_TRUE(waiter.waitFor([&] { return lastOf(*secondTap, ssrcs[1]); })) << "the second video stopped with the first";
  edge->endVideo(edge->lastVideoPad());
  negotiate(edge->createOffer());
  // The sound's alone.
  EXPECT_TRUE(eventually([&] { return jitterBuffers.live() == 1; })) << jitterBuffers.live() << " jitter buffers";
}

// The section of that mid in a description made inactive, announcing no stream: the edge's
// description as it was before the section was sent on again.
std::string withSectionInactive(const std::string& sdp, const std::string& mid) {
  const auto at = sdp.find("a=mid:" + mid + "\r\n");
  if (at == std::string::npos) {
    return sdp;
  }
  const auto start = sdp.rfind("\r\nm=", at) + 2;
  auto end = sdp.find("\r\nm=", at);
  end = end == std::string::npos ? sdp.size() : end + 2;
  std::string section = sdp.substr(start, end - start);
  section = std::regex_replace(section, std::regex("a=(sendrecv|sendonly|recvonly)\r\n"), "a=inactive\r\n");
  section = std::regex_replace(section, std::regex("a=(ssrc|ssrc-group|msid):[^\r]*\r\n"), "");
  return sdp.substr(0, start) + section + sdp.substr(end);
}

// The edge sends on an ended video section again; before the offer that says so, the offer before
// comes again (the section still ended). Once its own offer is in, the stream sent again plays.
TEST_P(WebrtcbinPeerConnectionTest, PlaysAStreamSentAgainWhoseOfferFollowsTheOfferBeforeAgain) {
  JitterBuffers jitterBuffers;
  std::uint32_t again = 0;
  ASSERT_NO_FATAL_FAILURE(sendTheReplacedVideoAgain(jitterBuffers, again));
  std::optional<SessionDescription> before;
  signalling->blockingCall([&] { before = connection->remoteDescription(); });
  ASSERT_TRUE(before);
  ASSERT_NO_FATAL_FAILURE(answerHere(before->sdp));
  // Whatever this side made of the stream meanwhile, it plays once its offer comes.
  negotiate(edge->createOffer());
  expectTheSentAgainPlays(firstVideoMid());
}

// As above, the description between being the edge's own offer with the section sent again still
// ended: the offer that starts it comes once the stream was let go of, or right after.
TEST_P(WebrtcbinPeerConnectionTest, PlaysAStreamSentAgainAfterADescriptionThatLeftItEnded) {
  for (const bool letGoFirst : {true, false}) {
    SCOPED_TRACE(letGoFirst ? "once let go of" : "right after");
    startOver(PeerConnectionConfig{});
    JitterBuffers jitterBuffers;
    std::uint32_t again = 0;
    ASSERT_NO_FATAL_FAILURE(sendTheReplacedVideoAgain(jitterBuffers, again));
    const std::string mid = firstVideoMid();
    const std::string offer = edge->createOffer();
    ASSERT_NO_FATAL_FAILURE(answerHere(withSectionInactive(offer, mid)));
    if (letGoFirst) {
      EXPECT_TRUE(eventually([&] { return jitterBuffers.gone(again); })) << "the stream no section receives stayed";
    }
    negotiate(offer);
    expectTheSentAgainPlays(mid);
  }
}

// The worker is behind (a new sound section's device takes its time to start) as the edge sends on
// an ended video section again; a description with the section still ended lets go of the stream,
// and the offer that starts the section comes right after: the video sent again plays, with the
// worker behind still, and plays on once it caught up.
TEST_P(WebrtcbinPeerConnectionTest, PlaysAStreamSentAgainLetGoOfWhileTheWorkerIsBehind) {
  JitterBuffers jitterBuffers;
  ASSERT_NO_FATAL_FAILURE(replaceTheVideo(jitterBuffers));
  const std::string mid = firstVideoMid();
  ASSERT_TRUE(eventually([&] { return audioDevice->playing(); }));
  audioDevice->startGate.hold();
  AtExit release{[&] { audioDevice->startGate.release(); }};
  audioDevice->stopPlayout();
  edge->addAudio("OPUS", 112);
  negotiate(edge->createOffer());
  ASSERT_TRUE(eventually([&] { return audioDevice->startGate.heldSomeone(); })) << "the worker is not behind";
  std::uint32_t again = 0;
  ASSERT_NO_FATAL_FAILURE(sendTheFirstVideoAgain(jitterBuffers, again));
  const std::string offer = edge->createOffer();
  ASSERT_NO_FATAL_FAILURE(answerHere(withSectionInactive(offer, mid)));
  negotiate(offer);
  std::shared_ptr<Transceiver> sentAgain;
  {
    std::lock_guard lock(waiter.mutex);
    sentAgain = observer.tracks.back();
  }
  ASSERT_EQ(sentAgain->mid(), mid);
  FrameSink sink(waiter);
  const AtExit leave = show(sentAgain, sink);
  EXPECT_TRUE(waitRelaying([&] { return sink.sizes.size() >= 3; })) << "the video sent again does not play while the worker is behind";
  audioDevice->startGate.release();
  ASSERT_TRUE(eventually([&] { return audioDevice->playing(); }));
  sink.forget();
  EXPECT_TRUE(waitRelaying([&] { return sink.sizes.size() >= 3; })) << "the video sent again does not play once the worker caught up";
}

// The sound section ends and is sent again (webrtcbin hands the sound to a section meanwhile, a
// video one when no sound section receives), then ends again before its offer: its next offer has
// the section still ended. Nothing receives the stream, and its jitter buffer goes.
TEST_P(WebrtcbinPeerConnectionTest, LetsGoOfASoundSentAgainThatEndedAgainBeforeItsOffer) {
  JitterBuffers jitterBuffers;
  std::string offer;
  std::uint32_t sound = 0;
  ASSERT_NO_FATAL_FAILURE(connectToTheEdge(offer, sound));
  ASSERT_TRUE(eventually([&] { return jitterBuffers.find(sound) != nullptr; })) << "the sound sends nothing";
  GstPad* soundPad = edge->firstSoundPad();
  ASSERT_NE(soundPad, nullptr);
  edge->endVideo(soundPad);
  negotiate(edge->createOffer());
  ASSERT_TRUE(eventually([&] { return jitterBuffers.gone(sound); })) << "the sound's jitter buffer stayed";
  std::uint32_t again = 0;
  ASSERT_NO_FATAL_FAILURE(sendUnannounced(jitterBuffers, [&] { edge->sendSoundAgain(soundPad, 111); }, again));
  edge->endVideo(soundPad);
  negotiate(edge->createOffer());
  {
    std::lock_guard lock(waiter.mutex);
    // The video and the sound: no section came back.
    ASSERT_EQ(observer.tracks.size(), 2u);
  }
  EXPECT_TRUE(eventually([&] { return jitterBuffers.gone(again); })) << "the sound sent again kept its jitter buffer";
  // The video's alone.
  EXPECT_TRUE(eventually([&] { return jitterBuffers.live() == 1; })) << jitterBuffers.live() << " jitter buffers";
}

void WebrtcbinPeerConnectionTest::endASoundJustBegun(int round) {
  if (round > 0) {
    ASSERT_NO_FATAL_FAILURE(startOver(PeerConnectionConfig{}));
  }
  JitterBuffers jitterBuffers;
  std::string offer;
  std::uint32_t sound = 0;
  ASSERT_NO_FATAL_FAILURE(connectToTheEdge(offer, sound));
  ASSERT_TRUE(eventually([&] { return jitterBuffers.find(sound) != nullptr; })) << "the sound sends nothing";
  edge->endVideo(edge->firstSoundPad());
  negotiate(edge->createOffer());
  std::this_thread::sleep_for(std::chrono::microseconds(round * 797 % 8000));
}

// A viewer closes a cell just as the edge stops a sound that had only begun: what received the
// sound is let go of while its first packets pass and the connection goes down. Closing ends, time
// after time.
TEST_P(WebrtcbinPeerConnectionTest, ClosesWhileAnEndedSoundIsLetGoOf) {
  constexpr int kRounds = 12;
  for (int round = 0; round < kRounds; ++round) {
    ASSERT_NO_FATAL_FAILURE(endASoundJustBegun(round));
    std::promise<void> closed;
    signalling->post([&] {
      connection->close();
      closed.set_value();
    });
    if (closed.get_future().wait_for(kWaitBound) != std::future_status::ready) {
      // The signalling thread is stuck in the teardown: nothing after this could end.
      ADD_FAILURE() << "closing as the sound ended did not end (round " << round << ")";
      std::abort();
    }
  }
}

// The same moment, the connection going down otherwise: dropped unclosed (its last holder may then
// be the release itself), or closed from two threads at once. Each way ends.
TEST_P(WebrtcbinPeerConnectionTest, GoesDownAnyWayWhileAnEndedSoundIsLetGoOf) {
  enum class Way { kDroppedUnclosed, kClosedTwiceAtOnce };
  constexpr int kRounds = 12;
  for (int round = 0; round < kRounds; ++round) {
    const Way way = round % 2 == 0 ? Way::kDroppedUnclosed : Way::kClosedTwiceAtOnce;
    ASSERT_NO_FATAL_FAILURE(endASoundJustBegun(round));
    std::shared_ptr<PeerConnection> held = connection;
    std::promise<void> down;
    signalling->post([&] {
      if (way == Way::kDroppedUnclosed) {
        connection.reset();
      } else {
        connection->close();
      }
      down.set_value();
    });
    if (way == Way::kDroppedUnclosed) {
      held.reset();
    } else {
      held->close();
    }
    if (down.get_future().wait_for(kWaitBound) != std::future_status::ready) {
      ADD_FAILURE() << "going down as the sound ended did not end (round " << round << ")";
      std::abort();
    }
    signalling->blockingCall([&] { held.reset(); });
  }
}

// Counts the RTP packets webrtcbin hands on for one SSRC; false when it has no source pad of it.
bool countHandedPackets(JitterBuffers& jitterBuffers, std::uint32_t ssrc, const std::shared_ptr<std::atomic<int>>& count) {
  GstPad* pad = webrtcbinSourcePad(jitterBuffers, ssrc);
  if (pad == nullptr) {
    return false;
  }
  // The probe may outlive the test's frame: it holds the count with it.
  auto* held = new std::shared_ptr<std::atomic<int>>(count);
  handOver(held);
  gst_pad_add_probe(
      pad, GST_PAD_PROBE_TYPE_BUFFER,
      [](GstPad*, GstPadProbeInfo*, gpointer data) {
        HandOffScope scope(data);
        ++**static_cast<std::shared_ptr<std::atomic<int>>*>(data);
        return GST_PAD_PROBE_OK;
      },
      held,
      [](gpointer data) {
        takeOver(data);
        delete static_cast<std::shared_ptr<std::atomic<int>>*>(data);
      });
  gst_object_unref(pad);
  return true;
}

// Two video sections of one payload type; the first ends and is sent again, its packets before its
// offer (whichever section webrtcbin hands them to): the second's track gets only the frames of
// its own stream meanwhile.
TEST_P(WebrtcbinPeerConnectionTest, KeepsAVideoSentAgainBeforeItsOfferOffAnotherOfItsPayloadType) {
  JitterBuffers jitterBuffers;
  TwoVideos videos;
  ASSERT_NO_FATAL_FAILURE(startTwoVideos(videos));
  auto secondTap = std::make_shared<Tap>(waiter);
  videos.secondTransceiver->receiver()->setFrameTransformer(secondTap);
  // A section that ends before its first packet came never has a jitter buffer to let go.
  ASSERT_TRUE(eventually([&] { return jitterBuffers.cameAll({videos.first, videos.second}); })) << "a video sends nothing";
  edge->endVideo(edge->firstVideoPad());
  negotiate(edge->createOffer());
  ASSERT_TRUE(eventually([&] { return jitterBuffers.gone(videos.first); })) << "the first video's jitter buffer stayed";
  std::uint32_t again = 0;
  ASSERT_NO_FATAL_FAILURE(sendTheFirstVideoAgain(jitterBuffers, again));
  auto handed = std::make_shared<std::atomic<int>>(0);
  ASSERT_TRUE(countHandedPackets(jitterBuffers, again, handed));
  {
    std::lock_guard lock(waiter.mutex);
    secondTap->frames.clear();
  }
  // Some seconds of both streams (a key frame each second) have passed on.
  ASSERT_TRUE(waiter.waitFor([&] { return handed->load() >= 150 && secondTap->frames.size() >= 90; }, 30s))
      << handed->load() << " packets of the stream sent again";
  std::lock_guard lock(waiter.mutex);
  const auto foreign = std::count_if(secondTap->frames.begin(), secondTap->frames.end(),
                                     [&](const EncodedFrame& frame) { return frame.ssrc == again; });
  EXPECT_EQ(foreign, 0) << "of " << secondTap->frames.size() << " frames on the second video's track, " << foreign
                        << " are of the stream sent again";
}


// Every fakesink added to a pipeline other than the edge's, held from its adding.
struct Fakesinks {
  Fakesinks() {
    signal = g_signal_lookup("element-added", GST_TYPE_BIN);
    // Streaming threads that run already may be the first to call the hook.
    handOver(this);
    hook = g_signal_add_emission_hook(signal, 0, &Fakesinks::added, this, nullptr);
  }
  ~Fakesinks() {
    g_signal_remove_emission_hook(signal, hook);
    takeOver(this);
    std::lock_guard lock(mutex);
    for (GstElement* element : made) {
      gst_object_unref(element);
    }
  }
  static gboolean added(GSignalInvocationHint*, guint count, const GValue* values, gpointer data) {
    auto* self = static_cast<Fakesinks*>(data);
    HandOffScope scope(self);
    auto* element = count >= 2 ? GST_ELEMENT(g_value_get_object(&values[1])) : nullptr;
    GstElementFactory* factory = element != nullptr ? gst_element_get_factory(element) : nullptr;
    if (factory == nullptr || std::string_view(GST_OBJECT_NAME(factory)) != "fakesink") {
      return TRUE;
    }
    GstElement* edge = gst_bin_get_by_name(GST_BIN(g_value_get_object(&values[0])), "edge");
    if (edge != nullptr) {
      gst_object_unref(edge);
    } else {
      std::lock_guard lock(self->mutex);
      if (std::find(self->made.begin(), self->made.end(), element) == self->made.end()) {
        self->made.push_back(GST_ELEMENT(gst_object_ref(element)));
      }
    }
    return TRUE;
  }
  std::size_t count() {
    std::lock_guard lock(mutex);
    return made.size();
  }
  // Those that something besides this holds: a pipeline, or whoever put them there.
  std::size_t held() {
    std::lock_guard lock(mutex);
    return std::count_if(made.begin(), made.end(),
                         [](GstElement* element) { return GST_OBJECT_REFCOUNT_VALUE(element) > 1; });
  }

  guint signal = 0;
  gulong hook = 0;
  std::mutex mutex;
  std::vector<GstElement*> made;
};

// The edge adds a section of a codec the client does not play (VP8). The client's answer refuses it,
// and the edge ends it, at once or after the client offers its microphone: that offer keeps the
// section refused, out of the bundle (GStreamer's webrtcbin, the edge, answers it as if offered all
// the same). The section's track stays, for the client to tell its stream that the codec does not
// play.
TEST_P(WebrtcbinPeerConnectionTest, KeepsASectionOfACodecItDoesNotPlayRefused) {
  for (const bool offersMicrophone : {false, true}) {
    SCOPED_TRACE(offersMicrophone ? "the client offers its microphone first" : "ended at once");
    startOver(PeerConnectionConfig{});
    negotiate(edge->createOffer());
    ASSERT_TRUE(waitRelaying([&] { return observer.saw(PeerConnectionState::kConnected); }));
    edge->addVideo("VP8", 100);
    GstPad* vp8 = edge->lastVideoPad();
    const std::string edgeOffer = edge->createOffer();
    const std::string mid = lastSectionMid(edgeOffer);
    ASSERT_NE(sdpSection(edgeOffer, mid).find("VP8/90000"), std::string::npos) << edgeOffer;
    negotiate(edgeOffer);
    std::optional<SessionDescription> local;
    signalling->blockingCall([&] { local = connection->localDescription(); });
    EXPECT_EQ(sectionPort(sdpSection(local->sdp, mid)), "0") << local->sdp;

    std::shared_ptr<Transceiver> transceiver;
    if (offersMicrophone) {
      signalling->blockingCall([&] {
        RtcError error = RtcError::failure("not called");
        transceiver = connection->addTransceiver(
            factory->createAudioTrack("2-m", AudioOptions{true, true, true, true}), {"2-m"}, &error);
      });
      ASSERT_TRUE(transceiver);
      ASSERT_TRUE(await([&](CompletionCallback done) { connection->setLocalDescription(std::move(done)); }).ok);
      signalling->blockingCall([&] { local = connection->localDescription(); });
      expectRefused(local->sdp, mid);
      const std::string answer = edge->answerOffer(local->sdp);
      ASSERT_TRUE(await([&](CompletionCallback done) {
                    connection->setRemoteDescription({SdpType::kAnswer, answer}, std::move(done));
                  }).ok);
      EXPECT_TRUE(transceiver->mid().has_value());
    }
    edge->endVideo(vp8);
    negotiate(edge->createOffer());
    if (transceiver) {
      signalling->blockingCall([&] { transceiver->sender()->setTrack(nullptr); });
    }
  }
}

// The description with the first section of that kind naming other payloads: the formats of its
// m-line become `formats`, and `lines` ("a=rtpmap:..." and the like, each ending in CRLF) stand for
// its rtpmap, fmtp and rtcp-fb lines.
std::string withPayloads(const std::string& sdp, const std::string& kind, const std::string& formats,
                         const std::string& lines) {
  const std::size_t start = sdp.find("m=" + kind + " ");
  if (start == std::string::npos) {
    return sdp;
  }
  const std::size_t next = sdp.find("\r\nm=", start);
  const std::size_t end = next == std::string::npos ? sdp.size() : next + 2;
  std::istringstream section(sdp.substr(start, end - start));
  std::string rewritten;
  for (std::string line; std::getline(section, line);) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (line.starts_with("m=")) {
      // m=<kind> <port> <proto> <formats...>
      std::istringstream fields(line);
      std::string media, port, proto;
      fields >> media >> port >> proto;
      rewritten += media + " " + port + " " + proto + " " + formats + "\r\n";
    } else if (!line.starts_with("a=rtpmap:") && !line.starts_with("a=fmtp:") && !line.starts_with("a=rtcp-fb:")) {
      rewritten += line + "\r\n";
    }
  }
  return sdp.substr(0, start) + rewritten + lines + sdp.substr(end);
}

// The mid of the first section of that kind.
std::string firstMidOf(const std::string& sdp, const std::string& kind) {
  const std::size_t start = sdp.find("m=" + kind + " ");
  const std::size_t found = start == std::string::npos ? start : sdp.find("a=mid:", start);
  return found == std::string::npos ? std::string() : sdp.substr(found + 6, sdp.find("\r\n", found) - found - 6);
}

// A section is taken when it names a codec the client plays, whatever the case of the name and
// whatever stands beside it (a codec it does not play, retransmission, redundancy, forward error
// correction); one naming none is refused. Either way one track stands for it: through a refused
// section's track the client tells its stream that the codec does not play. The same holds for sound.
TEST_P(WebrtcbinPeerConnectionTest, TakesTheSectionsThatNameACodecItPlays) {
  const std::string codec = GetParam();
  const std::string pt = std::to_string(videoPayloadType());
  struct Row {
    std::string name;
    std::string kind;
    std::string formats;
    std::string lines;
    bool taken;
  };
  const std::vector<Row> rows = {
      {"in lower case", "video", pt, "a=rtpmap:" + pt + " " + asciiLower(codec) + "/90000\r\n", true},
      {"after a codec it does not play", "video", "100 " + pt,
       "a=rtpmap:100 VP8/90000\r\na=rtpmap:" + pt + " " + codec + "/90000\r\n", true},
      {"with retransmission, redundancy and error correction", "video", pt + " 97 101 102",
       "a=rtpmap:" + pt + " " + codec + "/90000\r\na=rtcp-fb:" + pt + " nack\r\na=rtpmap:97 rtx/90000\r\n" +
           "a=fmtp:97 apt=" + pt + "\r\na=rtpmap:101 red/90000\r\na=rtpmap:102 ulpfec/90000\r\n",
       true},
      {"of a codec it does not play alone", "video", "100", "a=rtpmap:100 VP8/90000\r\n", false},
      // H.265's RTP name is H265 (RFC 7798); "HEVC" names no payload format a receiver knows.
      {"of HEVC, no RTP name", "video", "100", "a=rtpmap:100 HEVC/90000\r\n", false},
      {"of retransmission and redundancy alone", "video", "97 101 102",
       "a=rtpmap:97 rtx/90000\r\na=fmtp:97 apt=100\r\na=rtpmap:101 red/90000\r\na=rtpmap:102 ulpfec/90000\r\n", false},
      {"of PCMA", "audio", "8", "a=rtpmap:8 PCMA/8000\r\n", true},
      {"of pcmu in lower case", "audio", "0", "a=rtpmap:0 pcmu/8000\r\n", true},
      {"of opus beside a sound codec it does not play", "audio", "9 111",
       "a=rtpmap:9 G722/8000\r\na=rtpmap:111 opus/48000/2\r\n", true},
      {"of a sound codec it does not play alone", "audio", "9", "a=rtpmap:9 G722/8000\r\n", false},
      // A static payload type needs no rtpmap line (RFC 3551): 0 is PCMU/8000, 8 PCMA/8000, 9 G722/8000.
      {"of PCMU by its static payload type alone", "audio", "0", "", true},
      {"of PCMA by its static payload type alone", "audio", "8", "", true},
      {"of G722 by its static payload type alone", "audio", "9", "", false},
      {"of G729 by its static payload type alone", "audio", "18", "", false},
      {"of PCMU and PCMA by their static payload types together", "audio", "0 8", "", true},
      {"of PCMU and PCMA by their static types after a dynamic type it does not play", "audio", "100 0 8",
       "a=rtpmap:100 G7221/16000\r\n", true},
      {"of PCMA by its static type beside PCMU by its rtpmap", "audio", "8 0", "a=rtpmap:0 PCMU/8000\r\n", true},
      // An rtpmap line names the codec of its payload type, static or not (RFC 8866, 6.6).
      {"of a static type its rtpmap gives a codec it does not play", "audio", "0", "a=rtpmap:0 G722/8000\r\n",
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("a " + row.kind + " section " + row.name);
    startOver(PeerConnectionConfig{});
    const std::string offer = withPayloads(edge->createOffer(), row.kind, row.formats, row.lines);
    const std::string mid = firstMidOf(offer, row.kind);
    ASSERT_FALSE(mid.empty()) << offer;
    ASSERT_NO_FATAL_FAILURE(answerHere(offer));
    std::optional<SessionDescription> answer;
    signalling->blockingCall([&] { answer = connection->localDescription(); });
    ASSERT_TRUE(answer);
    EXPECT_EQ(sectionPort(sdpSection(answer->sdp, mid)) != "0", row.taken) << offer << "\n" << answer->sdp;
    EXPECT_EQ(bundles(answer->sdp, mid), row.taken) << answer->sdp;
    expectEverySectionInUseBundled(answer->sdp);
    const auto tracks = tracksNow();
    EXPECT_EQ(std::count_if(tracks.begin(), tracks.end(),
                            [&](const std::shared_ptr<Transceiver>& track) { return track->mid() == mid; }),
              1);
  }
}

// The edge adds a sound section of PCMU or PCMA whose offer names the codec by its static payload
// type alone, without an rtpmap line (RFC 3551, RFC 8866): the client takes it and plays its tone, which
// is heard with the edge's first sound, in Opus, silenced. The data channel, whose section webrtcbin
// reads as numbering payload type 0 too, carries messages both ways after.
TEST_P(WebrtcbinPeerConnectionTest, HearsASoundNamedByItsStaticPayloadTypeAlone) {
  for (const auto& [codec, payloadType] : {std::pair<std::string, int>{"PCMU", 0}, {"PCMA", 8}}) {
    SCOPED_TRACE(codec);
    startOver(PeerConnectionConfig{});
    ChannelObserver channelObserver(waiter);
    std::shared_ptr<DataChannel> channel;
    ASSERT_NO_FATAL_FAILURE(connectGreeted(channelObserver, channel));
    AtExit unregister{[&] { signalling->blockingCall([&] { channel->unregisterObserver(); }); }};
    const auto first = tracksNow();
    ASSERT_EQ(first.size(), 2u);
    first[1]->receiver()->track()->setEnabled(false);
    ASSERT_FALSE(hears(2s)) << "the first sound is heard with its track disabled";
    edge->addAudio(codec, payloadType);
    const std::string rtpmap = "a=rtpmap:" + std::to_string(payloadType) + " " + codec + "/8000\r\n";
    std::string offer = edge->createOffer();
    const std::string mid = lastSectionMid(offer);
    ASSERT_NE(sdpSection(offer, mid).find(rtpmap), std::string::npos) << offer;
    offer.erase(offer.find(rtpmap), rtpmap.size());
    negotiate(offer);
    std::optional<SessionDescription> answer;
    signalling->blockingCall([&] { answer = connection->localDescription(); });
    EXPECT_NE(sectionPort(sdpSection(answer->sdp, mid)), "0") << offer << "\n" << answer->sdp;
    EXPECT_TRUE(bundles(answer->sdp, mid)) << answer->sdp;
    const auto tracks = tracksNow();
    EXPECT_EQ(std::count_if(tracks.begin(), tracks.end(),
                            [&](const std::shared_ptr<Transceiver>& track) { return track->mid() == mid; }),
              1);
    EXPECT_TRUE(hears()) << "the " << codec << " tone is not heard";
    ASSERT_TRUE(edge->sendData("after"));
    EXPECT_TRUE(waiter.waitFor([&] { return channelObserver.messages.size() == 2; })) << "no message after the tone";
    const std::size_t replies = [&] {
      std::lock_guard lock(waiter.mutex);
      return edge->received.size();
    }();
    EXPECT_TRUE(channel->send({SharedBytes::fromString("reply"), true}));
    EXPECT_TRUE(waiter.waitFor([&] { return edge->received.size() > replies; })) << "the edge had no reply";
  }
}

// Whether the edge's sink pad sends that codec now: a pad keeps the caps of the codec it sent before
// until the new one's come.
bool sends(GstPad* pad, const std::string& codec) {
  GstCaps* caps = gst_pad_get_current_caps(pad);
  const char* name = caps != nullptr ? gst_structure_get_string(gst_caps_get_structure(caps, 0), "encoding-name") : nullptr;
  const bool sent = name != nullptr && name == codec;
  if (caps != nullptr) {
    gst_caps_unref(caps);
  }
  return sent;
}

// A section the client refused comes back once the edge offers it again with a codec the client
// plays: the answer takes it, a track stands for it and its video plays.
TEST_P(WebrtcbinPeerConnectionTest, TakesARefusedSectionOfferedAgainWithACodecItPlays) {
  negotiate(edge->createOffer());
  ASSERT_TRUE(waitRelaying([&] { return observer.saw(PeerConnectionState::kConnected); }));
  edge->addVideo("VP8", 100);
  GstPad* refusedPad = edge->lastVideoPad();
  const std::string refusing = edge->createOffer();
  const std::string mid = lastSectionMid(refusing);
  negotiate(refusing);
  std::optional<SessionDescription> local;
  signalling->blockingCall([&] { local = connection->localDescription(); });
  ASSERT_EQ(sectionPort(sdpSection(local->sdp, mid)), "0") << local->sdp;

  edge->endVideo(refusedPad);
  edge->sendAgain(refusedPad, GetParam(), 100);
  ASSERT_TRUE(eventually([&] { return sends(refusedPad, GetParam()); })) << "the edge does not send " << GetParam();
  const std::string again = edge->createOffer();
  ASSERT_NE(sdpSection(again, mid).find(GetParam() + "/90000"), std::string::npos) << again;
  negotiate(again);
  signalling->blockingCall([&] { local = connection->localDescription(); });
  EXPECT_NE(sectionPort(sdpSection(local->sdp, mid)), "0") << local->sdp;
  EXPECT_TRUE(bundles(local->sdp, mid)) << local->sdp;
  const auto tracks = tracksNow();
  const auto track = std::find_if(tracks.begin(), tracks.end(),
                                  [&](const std::shared_ptr<Transceiver>& each) { return each->mid() == mid; });
  ASSERT_NE(track, tracks.end()) << "no track for the section taken again";
  FrameSink sink(waiter);
  const AtExit leave = show(*track, sink);
  EXPECT_TRUE(waitRelaying([&] { return sink.sizes.size() >= 3; })) << "the section taken again does not play";

  // A new section of a played codec after the refusal is taken too.
  edge->addVideo(GetParam(), 102);
  const std::string added = edge->createOffer();
  const std::string addedMid = lastSectionMid(added);
  ASSERT_NE(addedMid, mid);
  negotiate(added);
  const auto now = tracksNow();
  const auto addedTrack = std::find_if(now.begin(), now.end(),
                                       [&](const std::shared_ptr<Transceiver>& each) { return each->mid() == addedMid; });
  ASSERT_NE(addedTrack, now.end()) << "no track for the new section";
  FrameSink addedSink(waiter);
  const AtExit leaveAdded = show(*addedTrack, addedSink);
  EXPECT_TRUE(waitRelaying([&] { return addedSink.sizes.size() >= 3; })) << "the new section does not play";
}

// A section offered again with its codec under another payload type is taken again under that
// one: the answer names the new payload type, and the section stays in the bundle with its track.
TEST_P(WebrtcbinPeerConnectionTest, TakesASectionOfferedAgainUnderAnotherPayloadType) {
  const std::string first = edge->createOffer();
  const std::string mid = firstMidOf(first, "video");
  negotiate(first);
  ASSERT_TRUE(waitRelaying([&] { return observer.saw(PeerConnectionState::kConnected); }));
  const std::size_t tracks = tracksNow().size();
  const std::string again =
      withPayloads(edge->createOffer(), "video", "102", "a=rtpmap:102 " + GetParam() + "/90000\r\n");
  ASSERT_NO_FATAL_FAILURE(answerHere(again));
  std::optional<SessionDescription> answer;
  signalling->blockingCall([&] { answer = connection->localDescription(); });
  const std::string section = sdpSection(answer->sdp, mid);
  EXPECT_NE(sectionPort(section), "0") << again << "\n" << answer->sdp;
  EXPECT_TRUE(bundles(answer->sdp, mid)) << answer->sdp;
  EXPECT_NE(section.find("a=rtpmap:102 " + GetParam() + "/90000"), std::string::npos) << answer->sdp;
  EXPECT_EQ(tracksNow().size(), tracks);
}

// Twenty renegotiations in a row, the edge's and the client's own offers in turn, with two sections
// of a codec the client does not play: each keeps what was agreed. The refused sections stay refused
// and out of the bundle in every description of the client, no track comes or goes, and the video
// plays on.
TEST_P(WebrtcbinPeerConnectionTest, KeepsWhatWasAgreedOverRenegotiationsInARow) {
  FrameSink sink(waiter);
  ASSERT_TRUE(watchCamera(sink));
  edge->addVideo("VP8", 100);
  const std::string first = lastSectionMid(edge->createOffer());
  edge->addVideo("VP8", 101);
  const std::string offer = edge->createOffer();
  const std::string second = lastSectionMid(offer);
  ASSERT_NE(first, second);
  negotiate(offer);
  std::shared_ptr<Transceiver> microphone;
  signalling->blockingCall([&] {
    RtcError error = RtcError::failure("not called");
    microphone = connection->addTransceiver(factory->createAudioTrack("2-m", AudioOptions{true, true, true, true}),
                                            {"2-m"}, &error);
  });
  ASSERT_TRUE(microphone);
  const AtExit silence{[&] { signalling->blockingCall([&] { microphone->sender()->setTrack(nullptr); }); }};
  const std::size_t tracks = tracksNow().size();
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    if (round % 2 == 0) {
      ASSERT_TRUE(await([&](CompletionCallback done) { connection->setLocalDescription(std::move(done)); }).ok);
    } else {
      negotiate(edge->createOffer());
    }
    std::optional<SessionDescription> local;
    signalling->blockingCall([&] { local = connection->localDescription(); });
    for (const std::string& mid : {first, second}) {
      EXPECT_EQ(sectionPort(sdpSection(local->sdp, mid)), "0") << local->sdp;
      EXPECT_FALSE(bundles(local->sdp, mid)) << local->sdp;
    }
    if (round % 2 == 0) {
      ASSERT_TRUE(await([&](CompletionCallback done) {
                    connection->setRemoteDescription({SdpType::kAnswer, edge->answerOffer(local->sdp)}, std::move(done));
                  }).ok);
    }
    EXPECT_EQ(tracksNow().size(), tracks);
  }
  sink.forget();
  EXPECT_TRUE(waitRelaying([&] { return sink.sizes.size() >= 3; })) << "the video stopped";
  leaveCamera(sink);
}

// A played video section, bundle-only in the edge's offers, is sent again in a codec the client does
// not play (VP8): its transceiver names the codec agreed before, and webrtcbin refuses the section
// itself as it answers. The answer refuses it as the client's own refusals are, out of the BUNDLE
// group and not bundle-only, and the client's next offer (of its microphone) keeps it so.
TEST_P(WebrtcbinPeerConnectionTest, KeepsASectionThatWebrtcbinRefusedRefused) {
  negotiate(edge->createOffer());
  ASSERT_TRUE(waitRelaying([&] { return observer.saw(PeerConnectionState::kConnected); }));
  edge->addVideo(GetParam(), 102);
  GstPad* second = edge->lastVideoPad();
  const std::string added = edge->createOffer();
  const std::string mid = lastSectionMid(added);
  negotiate(added);
  std::optional<SessionDescription> local;
  signalling->blockingCall([&] { local = connection->localDescription(); });
  ASSERT_NE(sectionPort(sdpSection(local->sdp, mid)), "0") << local->sdp;

  edge->endVideo(second);
  edge->sendAgain(second, "VP8", 100);
  ASSERT_TRUE(eventually([&] { return sends(second, "VP8"); })) << "the edge does not send VP8";
  const std::string again = edge->createOffer();
  const std::string offered = sdpSection(again, mid);
  ASSERT_NE(offered.find("VP8/90000"), std::string::npos) << again;
  ASSERT_NE(offered.find("a=bundle-only"), std::string::npos) << again;
  negotiate(again);
  signalling->blockingCall([&] { local = connection->localDescription(); });
  expectRefused(local->sdp, mid);

  std::shared_ptr<Transceiver> microphone;
  signalling->blockingCall([&] {
    RtcError error = RtcError::failure("not called");
    microphone = connection->addTransceiver(factory->createAudioTrack("2-m", AudioOptions{true, true, true, true}),
                                            {"2-m"}, &error);
  });
  ASSERT_TRUE(microphone);
  const AtExit silence{[&] { signalling->blockingCall([&] { microphone->sender()->setTrack(nullptr); }); }};
  ASSERT_TRUE(await([&](CompletionCallback done) { connection->setLocalDescription(std::move(done)); }).ok);
  signalling->blockingCall([&] { local = connection->localDescription(); });
  expectRefused(local->sdp, mid);
  ASSERT_TRUE(await([&](CompletionCallback done) {
                connection->setRemoteDescription({SdpType::kAnswer, edge->answerOffer(local->sdp)}, std::move(done));
              }).ok);
}

// Drops the RTP packets of one payload type while told to, as a network may lose them.
struct DroppedPayloadType : DatagramReceiveHook {
  DroppedPayloadType(int payloadType, std::shared_ptr<std::atomic<bool>> dropping)
      : payloadType(payloadType), dropping(std::move(dropping)) {}
  DatagramVerdict onDatagram(std::span<const std::uint8_t> datagram, std::vector<std::uint8_t>&) override {
    const bool dropped = dropping->load() && rtpSsrc(datagram) && (datagram[1] & 0x7F) == payloadType;
    return dropped ? DatagramVerdict::kDrop : DatagramVerdict::kPass;
  }
  int payloadType;
  std::shared_ptr<std::atomic<bool>> dropping;
};

// A stream of a codec the client does not play (VP8) is taken by a sink that drops it, so that it
// does not stop the transport's receiving; that sink goes with the stream, as a played stream's
// receive path does. The edge's VP8 section is refused, and stays refused in the client's offer of
// its microphone, but the edge takes it back in its answer and sends on it. The section then ends,
// is sent again and ends again; the client refuses it again as it is sent again, and its packets
// come in once it did (webrtcbin then hands the stream to another section).
TEST_P(WebrtcbinPeerConnectionTest, LetsGoOfTheSinkOfAStreamOfACodecItDoesNotPlay) {
  static constexpr int kVp8PayloadType = 100;
  auto dropping = std::make_shared<std::atomic<bool>>(false);
  PeerConnectionConfig config;
  config.datagramHook = [dropping] { return std::make_unique<DroppedPayloadType>(kVp8PayloadType, dropping); };
  startOver(config);
  Fakesinks sinks;
  negotiate(edge->createOffer());
  ASSERT_TRUE(waitRelaying([&] { return observer.saw(PeerConnectionState::kConnected); }));
  edge->addVideo("VP8", kVp8PayloadType);
  GstPad* vp8 = edge->lastVideoPad();
  negotiate(edge->createOffer());
  std::shared_ptr<Transceiver> transceiver;
  signalling->blockingCall([&] {
    RtcError error = RtcError::failure("not called");
    transceiver = connection->addTransceiver(factory->createAudioTrack("2-m", AudioOptions{true, true, true, true}),
                                             {"2-m"}, &error);
  });
  ASSERT_TRUE(transceiver);
  const AtExit silence{[&] { signalling->blockingCall([&] { transceiver->sender()->setTrack(nullptr); }); }};
  ASSERT_TRUE(await([&](CompletionCallback done) { connection->setLocalDescription(std::move(done)); }).ok);
  std::optional<SessionDescription> offer;
  signalling->blockingCall([&] { offer = connection->localDescription(); });
  ASSERT_TRUE(await([&](CompletionCallback done) {
                connection->setRemoteDescription({SdpType::kAnswer, edge->answerOffer(offer->sdp)}, std::move(done));
              }).ok);
  ASSERT_TRUE(eventually([&] { return sinks.count() == 1; })) << sinks.count() << " sinks made";
  edge->endVideo(vp8);
  negotiate(edge->createOffer());
  EXPECT_TRUE(eventually([&] { return sinks.held() == 0; })) << sinks.held() << " of " << sinks.count() << " sinks held";

  dropping->store(true);
  edge->sendAgain(vp8, "VP8", kVp8PayloadType);
  negotiate(edge->createOffer());
  dropping->store(false);
  ASSERT_TRUE(eventually([&] { return sinks.count() == 2; })) << sinks.count() << " sinks made";
  edge->endVideo(vp8);
  negotiate(edge->createOffer());
  EXPECT_TRUE(eventually([&] { return sinks.held() == 0; })) << sinks.held() << " of " << sinks.count() << " sinks held";
}

INSTANTIATE_TEST_SUITE_P(Codecs, WebrtcbinPeerConnectionTest, ::testing::Values("H264", "H265"));

}  // namespace
}  // namespace Orvo::Driftwing::Rtc
