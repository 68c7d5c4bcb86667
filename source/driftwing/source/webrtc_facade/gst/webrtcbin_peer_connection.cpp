#include "webrtc_facade/gst/webrtcbin_peer_connection.h"

#include "webrtc_facade/gst/ascii_case.h"
#include "webrtc_facade/gst/bundled_ice_credentials.h"
#include "webrtc_facade/gst/handoff.h"
#include "webrtc_facade/gst/ice_server_urls.h"
#include "webrtc_facade/network_adapter.h"
#include "webrtc_facade/stats_json.h"

#define GST_USE_UNSTABLE_API
#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/rtp/gstrtpbuffer.h>
#include <gst/sdp/sdp.h>
#include <gst/webrtc/webrtc.h>

#include <algorithm>
#include <charconv>
#include <atomic>
#include <chrono>
#include <thread>
#include <deque>
#include <span>
#include <utility>

namespace Orvo::Driftwing::Rtc {

// What a GLib handler holds: a weak reference, so a late signal finds nothing.
struct WebrtcbinPeerConnection::Context {
  std::weak_ptr<WebrtcbinPeerConnection> connection;

  std::shared_ptr<WebrtcbinPeerConnection> lock() const {
    HandOffScope scope(this);
    return connection.lock();
  }
};

// A promise of webrtcbin, answered exactly once: with the reply, or with null when webrtcbin
// dropped it unanswered (interrupted by shutdown).
struct WebrtcbinPeerConnection::PendingOperation {
  std::function<void(const GstStructure* reply, const std::string& error)> finish;
  std::atomic<bool> finished = false;

  static GstPromise* promise(std::function<void(const GstStructure*, const std::string&)> finish) {
    auto* operation = new PendingOperation{std::move(finish)};
    handOver(operation);
    return gst_promise_new_with_change_func(
        [](GstPromise* promise, gpointer data) {
          auto* self = static_cast<PendingOperation*>(data);
          HandOffScope scope(self);
          if (self->finished.exchange(true)) {
            return;
          }
          if (gst_promise_wait(promise) != GST_PROMISE_RESULT_REPLIED) {
            self->finish(nullptr, "operation interrupted");
            return;
          }
          const GstStructure* reply = gst_promise_get_reply(promise);
          GError* error = nullptr;
          if (reply != nullptr && gst_structure_has_field(reply, "error")) {
            gst_structure_get(reply, "error", G_TYPE_ERROR, &error, nullptr);
            const std::string message = error != nullptr ? error->message : "operation failed";
            if (error != nullptr) {
              g_error_free(error);
            }
            self->finish(nullptr, message);
            return;
          }
          self->finish(reply, {});
        },
        operation,
        [](gpointer data) {
          auto* self = static_cast<PendingOperation*>(data);
          takeOver(self);
          if (!self->finished.exchange(true)) {
            self->finish(nullptr, "operation dropped");
          }
          delete self;
        });
  }
};

namespace {

std::string sdpText(const GstSDPMessage* message) {
  gchar* text = gst_sdp_message_as_text(message);
  std::string result = text != nullptr ? text : "";
  g_free(text);
  return result;
}

// The payload type and codec ("H264/90000") of an rtpmap attribute of a section; nothing for another
// attribute or a value that names no codec, as a peer may send.
std::optional<std::pair<int, std::string_view>> rtpmapEntry(const GstSDPAttribute* entry) {
  if (entry->key == nullptr || std::string_view(entry->key) != "rtpmap" || entry->value == nullptr) {
    return std::nullopt;
  }
  const std::string_view value = entry->value;
  const auto space = value.find_first_of(" \t");
  int payloadType = -1;
  if (space == std::string_view::npos ||
      std::from_chars(value.data(), value.data() + space, payloadType).ptr != value.data() + space) {
    return std::nullopt;
  }
  const auto codec = value.find_first_not_of(" \t", space);
  if (codec == std::string_view::npos) {
    return std::nullopt;
  }
  return std::pair{payloadType, value.substr(codec)};
}

// The rtpmap entries of each media section by mid: payload type and codec ("H264/90000").
WebrtcbinPeerConnection::SectionCodecs sectionCodecs(const GstSDPMessage* message) {
  WebrtcbinPeerConnection::SectionCodecs result;
  for (guint index = 0; index < gst_sdp_message_medias_len(message); ++index) {
    const GstSDPMedia* section = gst_sdp_message_get_media(message, index);
    const char* mid = gst_sdp_media_get_attribute_val(section, "mid");
    auto& codecs = result[mid != nullptr ? mid : std::to_string(index)];
    for (guint attribute = 0; attribute < gst_sdp_media_attributes_len(section); ++attribute) {
      if (const auto entry = rtpmapEntry(gst_sdp_media_get_attribute(section, attribute))) {
        codecs.emplace_back(entry->first, std::string(entry->second));
      }
    }
  }
  return result;
}

// The mid of each media section, in order; the section's index where it names none.
std::vector<std::string> sectionMids(const GstSDPMessage* message) {
  std::vector<std::string> mids;
  for (guint index = 0; index < gst_sdp_message_medias_len(message); ++index) {
    const char* mid = gst_sdp_media_get_attribute_val(gst_sdp_message_get_media(message, index), "mid");
    mids.emplace_back(mid != nullptr ? mid : std::to_string(index));
  }
  return mids;
}

SdpType mapSdpType(GstWebRTCSDPType type) {
  switch (type) {
    case GST_WEBRTC_SDP_TYPE_ANSWER:
      return SdpType::kAnswer;
    case GST_WEBRTC_SDP_TYPE_PRANSWER:
      return SdpType::kPrAnswer;
    case GST_WEBRTC_SDP_TYPE_ROLLBACK:
      return SdpType::kRollback;
    default:
      return SdpType::kOffer;
  }
}

GstWebRTCSDPType webrtcbinSdpType(SdpType type) {
  switch (type) {
    case SdpType::kAnswer:
      return GST_WEBRTC_SDP_TYPE_ANSWER;
    case SdpType::kPrAnswer:
      return GST_WEBRTC_SDP_TYPE_PRANSWER;
    case SdpType::kRollback:
      return GST_WEBRTC_SDP_TYPE_ROLLBACK;
    case SdpType::kOffer:
      break;
  }
  return GST_WEBRTC_SDP_TYPE_OFFER;
}

// Audio senders packetize 20 ms per packet unless they negotiate otherwise (WebRTC's default
// packet time), so a size in packets is a duration.
constexpr guint kAudioPacketMs = 20;

SignalingState mapSignaling(GstWebRTCSignalingState state) {
  switch (state) {
    case GST_WEBRTC_SIGNALING_STATE_HAVE_LOCAL_OFFER:
      return SignalingState::kHaveLocalOffer;
    case GST_WEBRTC_SIGNALING_STATE_HAVE_REMOTE_OFFER:
      return SignalingState::kHaveRemoteOffer;
    case GST_WEBRTC_SIGNALING_STATE_HAVE_LOCAL_PRANSWER:
      return SignalingState::kHaveLocalPrAnswer;
    case GST_WEBRTC_SIGNALING_STATE_HAVE_REMOTE_PRANSWER:
      return SignalingState::kHaveRemotePrAnswer;
    case GST_WEBRTC_SIGNALING_STATE_CLOSED:
      return SignalingState::kClosed;
    default:
      return SignalingState::kStable;
  }
}

PeerConnectionState mapConnection(GstWebRTCPeerConnectionState state) {
  switch (state) {
    case GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTING:
      return PeerConnectionState::kConnecting;
    case GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTED:
      return PeerConnectionState::kConnected;
    case GST_WEBRTC_PEER_CONNECTION_STATE_DISCONNECTED:
      return PeerConnectionState::kDisconnected;
    case GST_WEBRTC_PEER_CONNECTION_STATE_FAILED:
      return PeerConnectionState::kFailed;
    case GST_WEBRTC_PEER_CONNECTION_STATE_CLOSED:
      return PeerConnectionState::kClosed;
    default:
      return PeerConnectionState::kNew;
  }
}

IceConnectionState mapIceConnection(GstWebRTCICEConnectionState state) {
  switch (state) {
    case GST_WEBRTC_ICE_CONNECTION_STATE_CHECKING:
      return IceConnectionState::kChecking;
    case GST_WEBRTC_ICE_CONNECTION_STATE_CONNECTED:
      return IceConnectionState::kConnected;
    case GST_WEBRTC_ICE_CONNECTION_STATE_COMPLETED:
      return IceConnectionState::kCompleted;
    case GST_WEBRTC_ICE_CONNECTION_STATE_FAILED:
      return IceConnectionState::kFailed;
    case GST_WEBRTC_ICE_CONNECTION_STATE_DISCONNECTED:
      return IceConnectionState::kDisconnected;
    case GST_WEBRTC_ICE_CONNECTION_STATE_CLOSED:
      return IceConnectionState::kClosed;
    default:
      return IceConnectionState::kNew;
  }
}

IceGatheringState mapGathering(GstWebRTCICEGatheringState state) {
  switch (state) {
    case GST_WEBRTC_ICE_GATHERING_STATE_GATHERING:
      return IceGatheringState::kGathering;
    case GST_WEBRTC_ICE_GATHERING_STATE_COMPLETE:
      return IceGatheringState::kComplete;
    default:
      return IceGatheringState::kNew;
  }
}

// Encoding names the receive chains can depacketize.
bool receivable(MediaKind kind, const std::string& name) {
  if (kind == MediaKind::kVideo) {
    return name == "H264" || name == "H265";
  }
  return name == "OPUS" || name == "PCMA" || name == "PCMU";
}

// The receive path of one source pad: depacketizer, parser, sink; and what the probe learnt of
// the RTP packets (timestamps by presentation time, SSRC, payload type).
struct ReceiveChain {
  std::weak_ptr<WebrtcbinReceiver> receiver;
  MediaKind kind = MediaKind::kVideo;
  std::string mid;
  std::string codec;
  int clockRate = 0;
  int payloadType = -1;
  std::mutex mutex;
  std::deque<std::pair<GstClockTime, std::uint32_t>> timestamps;
  std::uint32_t ssrc = 0;
  std::uint32_t lastTimestamp = 0;

  void noteRtp(GstBuffer* buffer) {
    GstRTPBuffer rtp = GST_RTP_BUFFER_INIT;
    if (!gst_rtp_buffer_map(buffer, GST_MAP_READ, &rtp)) {
      return;
    }
    const std::uint32_t timestamp = gst_rtp_buffer_get_timestamp(&rtp);
    const std::uint32_t source = gst_rtp_buffer_get_ssrc(&rtp);
    gst_rtp_buffer_unmap(&rtp);
    std::lock_guard lock(mutex);
    ssrc = source;
    lastTimestamp = timestamp;
    if (timestamps.empty() || timestamps.back().second != timestamp) {
      timestamps.emplace_back(GST_BUFFER_PTS(buffer), timestamp);
      while (timestamps.size() > 128) {
        timestamps.pop_front();
      }
    }
  }

  std::uint32_t timestampFor(GstClockTime pts) {
    std::lock_guard lock(mutex);
    for (auto it = timestamps.rbegin(); it != timestamps.rend(); ++it) {
      if (it->first == pts) {
        return it->second;
      }
    }
    return lastTimestamp;
  }
};

// One datagram through the hook: null when it is dropped, else the buffer to hand on (the same
// one, or a new one carrying the replacement; the given buffer is then released).
GstBuffer* throughHook(DatagramReceiveHook& hook, GstBuffer* buffer) {
  GstMapInfo map;
  if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) {
    return buffer;
  }
  std::vector<std::uint8_t> replacement;
  const DatagramVerdict verdict = hook.onDatagram(std::span<const std::uint8_t>(map.data, map.size), replacement);
  gst_buffer_unmap(buffer, &map);
  switch (verdict) {
    case DatagramVerdict::kDrop:
      gst_buffer_unref(buffer);
      return nullptr;
    case DatagramVerdict::kReplace: {
      GstBuffer* rebuilt = gst_buffer_new_memdup(replacement.data(), replacement.size());
      gst_buffer_copy_into(rebuilt, buffer, GstBufferCopyFlags(GST_BUFFER_COPY_METADATA), 0, -1);
      gst_buffer_unref(buffer);
      return rebuilt;
    }
    case DatagramVerdict::kPass:
      break;
  }
  return buffer;
}

// The datagram hook on one ICE source, for single buffers and buffer lists.
GstPadProbeReturn hookProbe(GstPad*, GstPadProbeInfo* info, gpointer data) {
  auto* hook = static_cast<DatagramReceiveHook*>(data);
  HandOffScope scope(hook);
  if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) {
    GstBuffer* buffer = throughHook(*hook, GST_PAD_PROBE_INFO_BUFFER(info));
    if (buffer == nullptr) {
      GST_PAD_PROBE_INFO_DATA(info) = nullptr;
      return GST_PAD_PROBE_HANDLED;
    }
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    return GST_PAD_PROBE_OK;
  }
  if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER_LIST) {
    GstBufferList* list = GST_PAD_PROBE_INFO_BUFFER_LIST(info);
    GstBufferList* result = gst_buffer_list_new_sized(gst_buffer_list_length(list));
    for (guint index = 0; index < gst_buffer_list_length(list); ++index) {
      GstBuffer* buffer = throughHook(*hook, gst_buffer_ref(gst_buffer_list_get(list, index)));
      if (buffer != nullptr) {
        gst_buffer_list_add(result, buffer);
      }
    }
    gst_buffer_list_unref(list);
    if (gst_buffer_list_length(result) == 0) {
      gst_buffer_list_unref(result);
      GST_PAD_PROBE_INFO_DATA(info) = nullptr;
      return GST_PAD_PROBE_HANDLED;
    }
    GST_PAD_PROBE_INFO_DATA(info) = result;
  }
  return GST_PAD_PROBE_OK;
}

}  // namespace

std::shared_ptr<WebrtcbinPeerConnection> WebrtcbinPeerConnection::create(std::shared_ptr<TaskRunner> signalling,
                                                                         std::shared_ptr<QueueThread> worker,
                                                                         PeerConnectionObserver* observer,
                                                                         const PeerConnectionConfig& config,
                                                                         std::shared_ptr<VideoDecoderFactory> decoders,
                                                                         FactoryServices services) {
  std::shared_ptr<WebrtcbinPeerConnection> connection(new WebrtcbinPeerConnection(
      std::move(signalling), std::move(worker), observer, config, std::move(decoders), std::move(services)));
  if (!connection->start()) {
    connection->close();
    return nullptr;
  }
  return connection;
}

WebrtcbinPeerConnection::WebrtcbinPeerConnection(std::shared_ptr<TaskRunner> signalling,
                                                 std::shared_ptr<QueueThread> worker, PeerConnectionObserver* observer,
                                                 PeerConnectionConfig config,
                                                 std::shared_ptr<VideoDecoderFactory> decoders, FactoryServices services)
    : signalling_(std::move(signalling)),
      worker_(std::move(worker)),
      observer_(observer),
      config_(std::move(config)),
      decoders_(std::move(decoders)),
      services_(std::move(services)) {}

WebrtcbinPeerConnection::~WebrtcbinPeerConnection() {
  close();
  for (void* object : watchedTransports_) {
    if (GST_IS_WEBRTC_DTLS_TRANSPORT(object) || GST_IS_WEBRTC_ICE_TRANSPORT(object)) {
      gst_object_unref(object);
    }
  }
  for (const auto& [transceiver, gstTransceiver] : localTransceivers_) {
    if (gstTransceiver != nullptr) {
      gst_object_unref(gstTransceiver);
    }
  }
  for (GstPad* pad : localPads_) {
    gst_object_unref(pad);
  }
  if (ice_ != nullptr) {
    gst_object_unref(ice_);
  }
  if (pipeline_ != nullptr) {
    gst_object_unref(pipeline_);
  } else if (webrtc_ != nullptr) {
    gst_object_unref(webrtc_);
  }
}

void WebrtcbinPeerConnection::connect(void* instance, const char* signal, void (*callback)()) {
  auto* context = new Context{weak_from_this()};
  handOver(context);
  const gulong handler = g_signal_connect_data(
      instance, signal, callback, context,
      [](gpointer data, GClosure*) {
        takeOver(data);
        delete static_cast<Context*>(data);
      },
      GConnectFlags{});
  std::lock_guard lock(handlersMutex_);
  handlers_.emplace_back(instance, handler);
}

bool WebrtcbinPeerConnection::start() {
  webrtc_ = gst_element_factory_make("webrtcbin", nullptr);
  if (webrtc_ == nullptr) {
    return false;
  }
  pipeline_ = gst_pipeline_new(nullptr);
  gst_bin_add(GST_BIN(pipeline_), webrtc_);

  const GstWebRTCBundlePolicy bundle = config_.bundlePolicy == BundlePolicy::kMaxBundle ? GST_WEBRTC_BUNDLE_POLICY_MAX_BUNDLE
                                       : config_.bundlePolicy == BundlePolicy::kMaxCompat
                                           ? GST_WEBRTC_BUNDLE_POLICY_MAX_COMPAT
                                           : GST_WEBRTC_BUNDLE_POLICY_BALANCED;
  g_object_set(webrtc_, "bundle-policy", bundle, "ice-transport-policy",
               config_.iceTransportPolicy == IceTransportPolicy::kRelay ? GST_WEBRTC_ICE_TRANSPORT_POLICY_RELAY
                                                                        : GST_WEBRTC_ICE_TRANSPORT_POLICY_ALL,
               nullptr);
  // Kept for reading the selected pair without webrtcbin's lock.
  g_object_get(webrtc_, "ice-agent", &ice_, nullptr);
  if (ice_ != nullptr && g_object_class_find_property(G_OBJECT_GET_CLASS(ice_), "ice-tcp") != nullptr) {
    g_object_set(ice_, "ice-tcp", config_.tcpCandidates ? TRUE : FALSE, nullptr);
  }
  // No UPnP: libnice would otherwise ask the user's router to open a port for each call (WebRTC
  // clients gather through STUN and TURN alone), from a thread of its own that outlives the agent.
  if (ice_ != nullptr && g_object_class_find_property(G_OBJECT_GET_CLASS(ice_), "agent") != nullptr) {
    GObject* agent = nullptr;
    g_object_get(ice_, "agent", &agent, nullptr);
    if (agent != nullptr && g_object_class_find_property(G_OBJECT_GET_CLASS(agent), "upnp") != nullptr) {
      g_object_set(agent, "upnp", FALSE, nullptr);
    }
    g_clear_object(&agent);
  }

  // ICE servers; the TURN URLs carry the credentials and are never logged.
  const WebrtcbinIceServers servers = webrtcbinIceServers(config_.iceServers);
  if (servers.stun) {
    g_object_set(webrtc_, "stun-server", servers.stun->c_str(), nullptr);
  }
  for (const std::string& turn : servers.turn) {
    gboolean added = FALSE;
    g_signal_emit_by_name(webrtc_, "add-turn-server", turn.c_str(), &added);
  }

  connect(webrtc_, "on-ice-candidate", G_CALLBACK(+[](GstElement*, guint mline, gchar* candidate, gpointer data) {
            if (auto self = static_cast<Context*>(data)->lock()) {
              self->onIceCandidate(mline, candidate);
            }
          }));
  for (const char* property : {"notify::signaling-state", "notify::connection-state", "notify::ice-connection-state",
                               "notify::ice-gathering-state"}) {
    connect(webrtc_, property, G_CALLBACK(+[](GObject*, GParamSpec* param, gpointer data) {
              if (auto self = static_cast<Context*>(data)->lock()) {
                self->onStateNotify(g_param_spec_get_name(param));
              }
            }));
  }
  connect(webrtc_, "on-data-channel", G_CALLBACK(+[](GstElement*, GstWebRTCDataChannel* channel, gpointer data) {
            if (auto self = static_cast<Context*>(data)->lock()) {
              self->onDataChannel(channel);
            }
          }));
  connect(webrtc_, "pad-added", G_CALLBACK(+[](GstElement*, GstPad* pad, gpointer data) {
            if (auto self = static_cast<Context*>(data)->lock()) {
              self->onPadAdded(pad);
            }
          }));
  // rtpbin makes a jitter buffer for every received stream; it lives as long as webrtcbin.
  if (GstElement* rtpbin = gst_bin_get_by_name(GST_BIN(webrtc_), "rtpbin")) {
    connect(rtpbin, "new-jitterbuffer",
            G_CALLBACK(+[](GstElement*, GstElement* jitterBuffer, guint, guint, gpointer data) {
              if (auto self = static_cast<Context*>(data)->lock()) {
                self->onNewJitterBuffer(jitterBuffer);
              }
            }));
    gst_object_unref(rtpbin);
  }
  return gst_element_set_state(pipeline_, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
}

void WebrtcbinPeerConnection::postToObserver(std::function<void(PeerConnectionObserver&)> call) {
  signalling_->post([weak = weak_from_this(), call = std::move(call)] {
    auto self = weak.lock();
    if (!self || self->closed_) {
      return;
    }
    call(*self->observer_);
  });
}

void WebrtcbinPeerConnection::completeLater(CompletionCallback done, RtcError error) {
  if (done) {
    signalling_->post([done = std::move(done), error = std::move(error)] { done(error); });
  }
}

bool WebrtcbinPeerConnection::admits() const { return !closed_ && verification_ == Verification::kMatched; }

void WebrtcbinPeerConnection::log(LogSeverity severity, const std::string& text) const {
  if (services_.log) {
    services_.log(severity, text);
  }
}

void WebrtcbinPeerConnection::setRemoteDescription(SessionDescription description, CompletionCallback done) {
  if (closed_) {
    completeLater(std::move(done), RtcError::failure("peer connection closed"));
    return;
  }
  GstWebRTCSignalingState state = GST_WEBRTC_SIGNALING_STATE_STABLE;
  g_object_get(webrtc_, "signaling-state", &state, nullptr);
  const bool localOfferPending = state == GST_WEBRTC_SIGNALING_STATE_HAVE_LOCAL_OFFER;
  const bool rollback = description.type == SdpType::kRollback ||
                        (description.type == SdpType::kOffer && localOfferPending && config_.implicitRollback);
  if (rollback && !localOfferPending) {
    completeLater(std::move(done), RtcError::failure("only a pending local offer can be rolled back"));
    return;
  }
  if (rollback && !localOfferAddsNoSection()) {
    // The local offer stands; the remote side may still answer it.
    completeLater(std::move(done), RtcError::failure("a local offer that adds media cannot be rolled back"));
    return;
  }
  if (description.type == SdpType::kRollback) {
    rollBackLocalOffer(std::move(done));
    return;
  }
  if (rollback) {
    // Both sides offered at once: the local offer gives way, then the remote one is applied.
    rollBackLocalOffer([self = shared_from_this(), description = std::move(description),
                        done = std::move(done)](RtcError error) mutable {
      if (!error.ok) {
        if (done) {
          done(std::move(error));
        }
        return;
      }
      self->setRemoteDescription(std::move(description), std::move(done));
    });
    return;
  }
  const GstWebRTCSDPType type = webrtcbinSdpType(description.type);
  GstSDPMessage* message = nullptr;
  if (gst_sdp_message_new_from_text(description.sdp.c_str(), &message) != GST_SDP_OK || message == nullptr ||
      gst_sdp_message_medias_len(message) == 0) {
    if (message != nullptr) {
      gst_sdp_message_free(message);
    }
    completeLater(std::move(done), RtcError::failure("SessionDescription is malformed"));
    return;
  }

  std::vector<MediaInfo> media;
  for (guint index = 0; index < gst_sdp_message_medias_len(message); ++index) {
    const GstSDPMedia* section = gst_sdp_message_get_media(message, index);
    MediaInfo info;
    const std::string kind = gst_sdp_media_get_media(section) != nullptr ? gst_sdp_media_get_media(section) : "";
    info.kind = kind == "audio" ? MediaKind::kAudio : MediaKind::kVideo;
    const char* mid = gst_sdp_media_get_attribute_val(section, "mid");
    info.mid = mid != nullptr ? mid : std::to_string(index);
    // The media stream and track ids: from a=msid, or from the older a=ssrc:<n> msid:<stream> <track>.
    std::string msid;
    if (const char* value = gst_sdp_media_get_attribute_val(section, "msid")) {
      msid = value;
    }
    for (guint attribute = 0; msid.empty() && attribute < gst_sdp_media_attributes_len(section); ++attribute) {
      const GstSDPAttribute* entry = gst_sdp_media_get_attribute(section, attribute);
      if (entry->key != nullptr && std::string_view(entry->key) == "ssrc" && entry->value != nullptr) {
        const std::string value = entry->value;
        if (const auto found = value.find(" msid:"); found != std::string::npos) {
          msid = value.substr(found + 6);
        }
      }
    }
    if (!msid.empty()) {
      const auto space = msid.find(' ');
      info.streamId = msid.substr(0, space);
      info.trackId = space == std::string::npos ? std::string() : msid.substr(space + 1);
    }
    const bool sendonly = gst_sdp_media_get_attribute_val(section, "sendonly") != nullptr;
    const bool recvonly = gst_sdp_media_get_attribute_val(section, "recvonly") != nullptr;
    const bool inactive = gst_sdp_media_get_attribute_val(section, "inactive") != nullptr;
    // A bundled section may carry port 0 with bundle-only and still be in use.
    const bool inUse = gst_sdp_media_get_port(section) != 0 ||
                       gst_sdp_media_get_attribute_val(section, "bundle-only") != nullptr;
    info.remoteSends = (kind == "audio" || kind == "video") && inUse && !recvonly && !inactive;
    (void)sendonly;
    for (guint attribute = 0; attribute < gst_sdp_media_attributes_len(section); ++attribute) {
      const auto entry = rtpmapEntry(gst_sdp_media_get_attribute(section, attribute));
      if (!entry) {
        continue;
      }
      const std::string_view encoding = entry->second;
      const auto slash = encoding.find('/');
      int clock = 0;
      if (slash != std::string_view::npos &&
          std::from_chars(encoding.data() + slash + 1, encoding.data() + encoding.size(), clock).ec != std::errc()) {
        continue;
      }
      info.codecs[entry->first] = {asciiUpper(encoding.substr(0, slash)), clock};
    }
    if (kind == "application") {
      info.application = true;
      info.remoteSends = false;
    }
    media.push_back(std::move(info));
  }
  const std::vector<DtlsFingerprint> fingerprints = sdpFingerprints(description.sdp);
  if (fingerprints.empty()) {
    log(LogSeverity::kWarning, "remote description without DTLS fingerprint refused");
    gst_sdp_message_free(message);
    completeLater(std::move(done), RtcError::failure("no DTLS fingerprint in the remote description"));
    return;
  }
  if (description.type == SdpType::kOffer) {
    prepareReceivers(media);
  }
  unifyBundledIceCredentials(message);
  // An answer completes a negotiation: its sections name the codecs each receiver takes.
  SectionCodecs negotiated;
  if (description.type != SdpType::kOffer) {
    negotiated = sectionCodecs(message);
  }

  GstWebRTCSessionDescription* session = gst_webrtc_session_description_new(type, message);
  auto weak = weak_from_this();
  GstPromise* promise = PendingOperation::promise(
      [weak, description, media, fingerprints, negotiated, done](const GstStructure*, const std::string& error) mutable {
        auto self = weak.lock();
        if (!self) {
          return;
        }
        if (!error.empty()) {
          self->completeLater(std::move(done), RtcError::failure(error));
          return;
        }
        {
          std::lock_guard lock(self->mutex_);
          self->fingerprints_ = fingerprints;
        }
        self->assignLocalMids();
        self->applyRemote(description, media);
        self->applyNegotiatedCodecs(negotiated);
        self->watchDtlsTransports();
        self->completeLater(std::move(done), RtcError::success());
      });
  g_signal_emit_by_name(webrtc_, "set-remote-description", session, promise);
  gst_promise_unref(promise);
  gst_webrtc_session_description_free(session);
}

void WebrtcbinPeerConnection::prepareReceivers(const std::vector<MediaInfo>& media) {
  std::vector<std::string> supportedVideo;
  if (decoders_) {
    for (const VideoFormat& format : decoders_->supportedFormats()) {
      supportedVideo.push_back(asciiUpper(format.name));
    }
  } else {
    supportedVideo = {"H264", "H265"};
  }
  GArray* existing = nullptr;
  g_signal_emit_by_name(webrtc_, "get-transceivers", &existing);
  std::set<std::string> knownMids;
  if (existing != nullptr) {
    for (guint index = 0; index < existing->len; ++index) {
      GstWebRTCRTPTransceiver* transceiver = g_array_index(existing, GstWebRTCRTPTransceiver*, index);
      gchar* mid = nullptr;
      g_object_get(transceiver, "mid", &mid, nullptr);
      if (mid != nullptr) {
        knownMids.insert(mid);
        g_free(mid);
      }
    }
    g_array_unref(existing);
  }
  for (const MediaInfo& info : media) {
    if (!info.remoteSends || knownMids.contains(info.mid)) {
      continue;
    }
    GstCaps* caps = gst_caps_new_empty();
    for (const auto& [payloadType, codec] : info.codecs) {
      const auto& [name, clock] = codec;
      const bool wanted = receivable(info.kind, name) &&
                          (info.kind == MediaKind::kAudio ||
                           std::find(supportedVideo.begin(), supportedVideo.end(), name) != supportedVideo.end());
      if (!wanted) {
        continue;
      }
      gst_caps_append_structure(
          caps, gst_structure_new("application/x-rtp", "media", G_TYPE_STRING,
                                  info.kind == MediaKind::kAudio ? "audio" : "video", "encoding-name", G_TYPE_STRING,
                                  name.c_str(), "payload", G_TYPE_INT, payloadType, "clock-rate", G_TYPE_INT, clock,
                                  nullptr));
    }
    if (gst_caps_is_empty(caps)) {
      gst_caps_unref(caps);
      continue;
    }
    GstWebRTCRTPTransceiver* transceiver = nullptr;
    g_signal_emit_by_name(webrtc_, "add-transceiver", GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_RECVONLY, caps,
                          &transceiver);
    gst_caps_unref(caps);
    if (transceiver != nullptr) {
      gst_object_unref(transceiver);
    }
  }
}

bool WebrtcbinPeerConnection::localOfferAddsNoSection() const {
  GstWebRTCSessionDescription* pending = nullptr;
  GstWebRTCSessionDescription* current = nullptr;
  g_object_get(webrtc_, "pending-local-description", &pending, "current-local-description", &current, nullptr);
  const bool result = pending != nullptr && current != nullptr &&
                      gst_sdp_message_medias_len(pending->sdp) <= gst_sdp_message_medias_len(current->sdp);
  for (GstWebRTCSessionDescription* description : {pending, current}) {
    if (description != nullptr) {
      gst_webrtc_session_description_free(description);
    }
  }
  return result;
}

void WebrtcbinPeerConnection::rollBackLocalOffer(CompletionCallback done) {
  GstSDPMessage* empty = nullptr;
  gst_sdp_message_new(&empty);
  GstWebRTCSessionDescription* rollback = gst_webrtc_session_description_new(GST_WEBRTC_SDP_TYPE_ROLLBACK, empty);
  auto weak = weak_from_this();
  GstPromise* promise = PendingOperation::promise([weak, done](const GstStructure*, const std::string& error) mutable {
    auto self = weak.lock();
    if (!self) {
      return;
    }
    if (!error.empty()) {
      self->completeLater(std::move(done), RtcError::failure(error));
      return;
    }
    GstWebRTCSessionDescription* current = nullptr;
    g_object_get(self->webrtc_, "current-local-description", &current, nullptr);
    {
      std::lock_guard lock(self->mutex_);
      if (current != nullptr) {
        self->local_ = SessionDescription{mapSdpType(current->type), sdpText(current->sdp)};
        self->localMids_ = sectionMids(current->sdp);
      } else {
        self->local_.reset();
        self->localMids_.clear();
      }
    }
    if (current != nullptr) {
      gst_webrtc_session_description_free(current);
    }
    self->completeLater(std::move(done), RtcError::success());
  });
  g_signal_emit_by_name(webrtc_, "set-local-description", rollback, promise);
  gst_promise_unref(promise);
  gst_webrtc_session_description_free(rollback);
}

void WebrtcbinPeerConnection::applyRemote(const SessionDescription& description, const std::vector<MediaInfo>& media) {
  std::vector<std::shared_ptr<WebrtcbinTransceiver>> added;
  std::vector<std::shared_ptr<WebrtcbinReceiver>> removed;
  {
    std::lock_guard lock(mutex_);
    if (description.type == SdpType::kOffer) {
      pendingRemote_ = description;
    } else {
      currentRemote_ = description;
      pendingRemote_.reset();
    }
    remoteMedia_ = media;
    for (const MediaInfo& info : media) {
      auto found = transceivers_.find(info.mid);
      if (found == transceivers_.end()) {
        if (!info.remoteSends) {
          continue;
        }
        std::vector<std::string> streamIds;
        if (!info.streamId.empty() && info.streamId != "-") {
          streamIds.push_back(info.streamId);
        }
        auto weak = weak_from_this();
        auto receiver = std::make_shared<WebrtcbinReceiver>(
            "receiver-" + info.mid, info.kind, info.trackId.empty() ? "track-" + info.mid : info.trackId, streamIds,
            decoders_, [weak] {
              auto self = weak.lock();
              return self && self->admits();
            });
        auto transceiver = std::make_shared<WebrtcbinTransceiver>(signalling_, info.kind, info.mid, receiver);
        transceivers_.emplace(info.mid, transceiver);
        transceiverOrder_.push_back(transceiver);
        added.push_back(transceiver);
      } else if (!info.remoteSends) {
        removed.push_back(found->second->webrtcbinReceiver());
      }
    }
  }
  for (const auto& receiver : removed) {
    postToObserver([receiver](PeerConnectionObserver& observer) { observer.onRemoveTrack(receiver); });
  }
  for (const auto& transceiver : added) {
    postToObserver([transceiver](PeerConnectionObserver& observer) { observer.onTrack(transceiver); });
  }
}

void WebrtcbinPeerConnection::applyNegotiatedCodecs(const SectionCodecs& negotiated) {
  std::lock_guard lock(mutex_);
  for (const auto& [mid, codecs] : negotiated) {
    if (auto found = transceivers_.find(mid); found != transceivers_.end()) {
      found->second->webrtcbinReceiver()->setNegotiatedCodecs(codecs);
    }
  }
}

void WebrtcbinPeerConnection::setLocalDescription(CompletionCallback done) {
  if (closed_) {
    completeLater(std::move(done), RtcError::failure("peer connection closed"));
    return;
  }
  GstWebRTCSignalingState state = GST_WEBRTC_SIGNALING_STATE_STABLE;
  g_object_get(webrtc_, "signaling-state", &state, nullptr);
  const char* action = nullptr;
  const char* field = nullptr;
  if (state == GST_WEBRTC_SIGNALING_STATE_HAVE_REMOTE_OFFER) {
    action = "create-answer";
    field = "answer";
  } else if (state == GST_WEBRTC_SIGNALING_STATE_STABLE) {
    action = "create-offer";
    field = "offer";
  } else {
    completeLater(std::move(done), RtcError::failure("no description fits the signalling state"));
    return;
  }
  const bool offer = state == GST_WEBRTC_SIGNALING_STATE_STABLE;
  if (readyToDescribe(offer)) {
    createDescription(action, field, std::move(done));
    return;
  }
  // A sending pad whose caps are not known yet would be offered without its media stream id, and
  // an offer made before the remote side's data channel is announced would drop the negotiated
  // data section: wait for both (on the worker, bounded), then create.
  worker_->post([weak = weak_from_this(), action, field, offer, done = std::move(done)]() mutable {
    for (int attempt = 0; attempt < 100; ++attempt) {
      auto self = weak.lock();
      if (!self || self->closed_ || self->readyToDescribe(offer)) {
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (auto self = weak.lock(); self && !self->closed_) {
      self->createDescription(action, field, std::move(done));
    } else if (self) {
      self->completeLater(std::move(done), RtcError::failure("peer connection closed"));
    }
  });
}

bool WebrtcbinPeerConnection::readyToDescribe(bool offer) const {
  std::lock_guard lock(mutex_);
  // webrtcbin writes the data section into an offer only while it holds a data channel.
  if (offer && dataChannels_.empty() &&
      std::any_of(remoteMedia_.begin(), remoteMedia_.end(), [](const MediaInfo& info) { return info.application; })) {
    return false;
  }
  for (GstPad* pad : localPads_) {
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (caps == nullptr) {
      return false;
    }
    gst_caps_unref(caps);
  }
  return true;
}

void WebrtcbinPeerConnection::createDescription(const char* action, const char* field, CompletionCallback done) {
  auto weak = weak_from_this();
  GstPromise* promise = PendingOperation::promise(
      [weak, field, done](const GstStructure* reply, const std::string& error) mutable {
        auto self = weak.lock();
        if (!self) {
          return;
        }
        GstWebRTCSessionDescription* description = nullptr;
        if (error.empty() && reply != nullptr) {
          gst_structure_get(reply, field, GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &description, nullptr);
        }
        if (description == nullptr) {
          self->completeLater(std::move(done), RtcError::failure(error.empty() ? "no description created" : error));
          return;
        }
        self->applyLocal(description, std::move(done));
        gst_webrtc_session_description_free(description);
      });
  g_signal_emit_by_name(webrtc_, action, nullptr, promise);
  gst_promise_unref(promise);
}

void WebrtcbinPeerConnection::applyLocal(GstWebRTCSessionDescription* description, CompletionCallback done) {
  if (closed_) {
    completeLater(std::move(done), RtcError::failure("peer connection closed"));
    return;
  }
  const bool answer = description->type == GST_WEBRTC_SDP_TYPE_ANSWER;
  SessionDescription local{answer ? SdpType::kAnswer : SdpType::kOffer, sdpText(description->sdp)};
  const std::vector<std::string> mids = sectionMids(description->sdp);
  SectionCodecs negotiated;
  if (answer) {
    negotiated = sectionCodecs(description->sdp);
  }
  auto weak = weak_from_this();
  GstPromise* promise = PendingOperation::promise(
      [weak, local, mids, answer, negotiated, done](const GstStructure*, const std::string& error) mutable {
        auto self = weak.lock();
        if (!self) {
          return;
        }
        if (!error.empty()) {
          self->completeLater(std::move(done), RtcError::failure(error));
          return;
        }
        {
          std::lock_guard lock(self->mutex_);
          self->local_ = local;
          self->localMids_ = mids;
          if (answer && self->pendingRemote_) {
            self->currentRemote_ = std::exchange(self->pendingRemote_, std::nullopt);
          }
        }
        self->assignLocalMids();
        self->applyNegotiatedCodecs(negotiated);
        self->watchDtlsTransports();
        self->completeLater(std::move(done), RtcError::success());
      });
  g_signal_emit_by_name(webrtc_, "set-local-description", description, promise);
  gst_promise_unref(promise);
}

void WebrtcbinPeerConnection::watchDtlsTransports() {
  std::vector<GstWebRTCDTLSTransport*> transports;
  GArray* list = nullptr;
  g_signal_emit_by_name(webrtc_, "get-transceivers", &list);
  if (list != nullptr) {
    for (guint index = 0; index < list->len; ++index) {
      GstWebRTCRTPTransceiver* transceiver = g_array_index(list, GstWebRTCRTPTransceiver*, index);
      GstWebRTCRTPReceiver* receiver = nullptr;
      g_object_get(transceiver, "receiver", &receiver, nullptr);
      if (receiver != nullptr) {
        GstWebRTCDTLSTransport* transport = nullptr;
        g_object_get(receiver, "transport", &transport, nullptr);
        if (transport != nullptr) {
          transports.push_back(transport);
        }
        gst_object_unref(receiver);
      }
    }
    g_array_unref(list);
  }
  GstWebRTCSCTPTransport* sctp = nullptr;
  g_object_get(webrtc_, "sctp-transport", &sctp, nullptr);
  if (sctp != nullptr) {
    GstWebRTCDTLSTransport* transport = nullptr;
    g_object_get(sctp, "transport", &transport, nullptr);
    if (transport != nullptr) {
      transports.push_back(transport);
    }
    gst_object_unref(sctp);
  }
  for (GstWebRTCDTLSTransport* transport : transports) {
    bool fresh = false;
    {
      std::lock_guard lock(mutex_);
      fresh = watchedTransports_.insert(transport).second;
    }
    if (fresh) {
      watchIceTransport(transport);
      // The certificate is announced from inside the handshake, before any key is derived, so the
      // check is done before anything of this peer is handed on.
      connect(transport, "notify::remote-certificate", G_CALLBACK(+[](GObject* object, GParamSpec*, gpointer data) {
                auto self = static_cast<Context*>(data)->lock();
                if (!self) {
                  return;
                }
                gchar* pem = nullptr;
                g_object_get(object, "remote-certificate", &pem, nullptr);
                if (pem != nullptr) {
                  self->verifyCertificate(pem);
                  g_free(pem);
                }
              }));
    } else {
      gst_object_unref(transport);
      continue;
    }
    // Keep the reference until close(): the handler is disconnected there.
  }
  if (config_.datagramHook) {
    GstIterator* iterator = gst_bin_iterate_recurse(GST_BIN(webrtc_));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(iterator, &item) == GST_ITERATOR_OK) {
      auto* element = GST_ELEMENT(g_value_get_object(&item));
      GstElementFactory* factory = gst_element_get_factory(element);
      if (factory != nullptr && std::string_view(GST_OBJECT_NAME(factory)) == "nicesrc") {
        bool fresh = false;
        {
          std::lock_guard lock(mutex_);
          fresh = watchedTransports_.insert(element).second;
        }
        if (fresh) {
          if (GstPad* pad = gst_element_get_static_pad(element, "src")) {
            DatagramReceiveHook* hook = config_.datagramHook().release();
            handOver(hook);
            gst_pad_add_probe(pad, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST), hookProbe, hook, [](gpointer data) {
              takeOver(data);
              delete static_cast<DatagramReceiveHook*>(data);
            });
            gst_object_unref(pad);
          }
        }
      }
      g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(iterator);
  }
}

void WebrtcbinPeerConnection::watchIceTransport(GstWebRTCDTLSTransport* transport) {
  GstWebRTCICETransport* ice = nullptr;
  g_object_get(transport, "transport", &ice, nullptr);
  if (ice == nullptr) {
    return;
  }
  bool fresh = false;
  {
    std::lock_guard lock(mutex_);
    fresh = watchedTransports_.insert(ice).second;
  }
  if (!fresh) {
    gst_object_unref(ice);
    return;
  }
  // Keep the reference until the destructor; the handler is disconnected in close().
  connect(ice, "on-selected-candidate-pair-change", G_CALLBACK(+[](GstWebRTCICETransport*, gpointer data) {
            if (auto self = static_cast<Context*>(data)->lock(); self && !self->closed_) {
              std::lock_guard lock(self->pairMutex_);
              self->reportSelectedPair();
            }
          }));
}

void WebrtcbinPeerConnection::verifyCertificate(const std::string& pem) {
  std::vector<DtlsFingerprint> announced;
  {
    std::lock_guard lock(mutex_);
    announced = fingerprints_;
  }
  const bool matches = certificateMatches(pem, announced);
  Verification expected = Verification::kPending;
  if (matches) {
    verification_.compare_exchange_strong(expected, Verification::kMatched);
    return;
  }
  // A mismatch is final, whatever was seen before.
  if (verification_.exchange(Verification::kMismatched) == Verification::kMismatched) {
    return;
  }
  log(LogSeverity::kError, "remote DTLS certificate does not match the fingerprint of the remote description");
  {
    std::lock_guard lock(mutex_);
    connectionState_ = PeerConnectionState::kFailed;
  }
  postToObserver([](PeerConnectionObserver& observer) { observer.onConnectionChange(PeerConnectionState::kFailed); });
  // Tear the transport down off this (handshake) thread.
  worker_->post([weak = weak_from_this()] {
    if (auto self = weak.lock(); self && self->pipeline_ != nullptr && !self->closed_) {
      gst_element_set_state(self->pipeline_, GST_STATE_NULL);
    }
  });
}

void WebrtcbinPeerConnection::verifyFromTransports() {
  std::vector<void*> transports;
  {
    std::lock_guard lock(mutex_);
    transports.assign(watchedTransports_.begin(), watchedTransports_.end());
  }
  for (void* object : transports) {
    if (!GST_IS_WEBRTC_DTLS_TRANSPORT(object)) {
      continue;
    }
    gchar* pem = nullptr;
    g_object_get(object, "remote-certificate", &pem, nullptr);
    if (pem != nullptr) {
      verifyCertificate(pem);
      g_free(pem);
    }
  }
}

void WebrtcbinPeerConnection::onIceCandidate(unsigned mlineIndex, const char* candidate) {
  if (candidate == nullptr || *candidate == '\0') {
    return;
  }
  std::string mid;
  {
    std::lock_guard lock(mutex_);
    if (mlineIndex < localMids_.size()) {
      mid = localMids_[mlineIndex];
    } else if (mlineIndex < remoteMedia_.size()) {
      mid = remoteMedia_[mlineIndex].mid;
    }
  }
  std::string line = candidate;
  if (line.starts_with("a=")) {
    line.erase(0, 2);
  }
  postToObserver([value = IceCandidate{mid, mlineIndex, line}](PeerConnectionObserver& observer) {
    observer.onIceCandidate(value);
  });
}

void WebrtcbinPeerConnection::onStateNotify(const char* property) {
  const std::string_view name = property;
  if (name == "signaling-state") {
    GstWebRTCSignalingState value{};
    g_object_get(webrtc_, "signaling-state", &value, nullptr);
    const SignalingState state = mapSignaling(value);
    {
      std::lock_guard lock(mutex_);
      if (signalingState_ == state) {
        return;
      }
      signalingState_ = state;
    }
    postToObserver([state](PeerConnectionObserver& observer) { observer.onSignalingChange(state); });
  } else if (name == "connection-state") {
    GstWebRTCPeerConnectionState value{};
    g_object_get(webrtc_, "connection-state", &value, nullptr);
    PeerConnectionState state = mapConnection(value);
    if (state == PeerConnectionState::kConnected && verification_ != Verification::kMatched) {
      verifyFromTransports();
    }
    if (verification_ == Verification::kMismatched ||
        (state == PeerConnectionState::kConnected && verification_ != Verification::kMatched)) {
      state = PeerConnectionState::kFailed;
    }
    std::lock_guard pairLock(pairMutex_);
    {
      std::lock_guard lock(mutex_);
      if (connectionState_ == state) {
        return;
      }
      connectionState_ = state;
    }
    // As with any WebRTC stack, the observer hears of the selected pair before the connection:
    // packets flow only over a selected pair, so ICE knows it by now.
    if (state == PeerConnectionState::kConnected) {
      reportSelectedPair();
    }
    postToObserver([state](PeerConnectionObserver& observer) { observer.onConnectionChange(state); });
  } else if (name == "ice-connection-state") {
    GstWebRTCICEConnectionState value{};
    g_object_get(webrtc_, "ice-connection-state", &value, nullptr);
    const IceConnectionState state = mapIceConnection(value);
    {
      std::lock_guard lock(mutex_);
      if (iceConnectionState_ == state) {
        return;
      }
      iceConnectionState_ = state;
    }
    postToObserver([state](PeerConnectionObserver& observer) { observer.onIceConnectionChange(state); });
  } else if (name == "ice-gathering-state") {
    GstWebRTCICEGatheringState value{};
    g_object_get(webrtc_, "ice-gathering-state", &value, nullptr);
    const IceGatheringState state = mapGathering(value);
    postToObserver([state](PeerConnectionObserver& observer) { observer.onIceGatheringChange(state); });
  }
}

void WebrtcbinPeerConnection::onDataChannel(GstWebRTCDataChannel* channel) {
  std::vector<std::shared_ptr<WebrtcbinDataChannel>> known;
  {
    std::lock_guard lock(mutex_);
    known = dataChannels_;
  }
  const auto open = static_cast<std::size_t>(std::count_if(
      known.begin(), known.end(), [](const auto& each) { return each->state() != DataState::kClosed; }));
  if (open >= kMaxOpenDataChannels) {
    gchar* label = nullptr;
    g_object_get(channel, "label", &label, nullptr);
    log(LogSeverity::kWarning, std::string("data channel ") + (label != nullptr ? label : "") + " refused: " +
                                   std::to_string(open) + " channels are open");
    g_free(label);
    // Closed from the signalling runner: webrtcbin announces the channel from inside its own locks.
    signalling_->post([refused = static_cast<GstWebRTCDataChannel*>(gst_object_ref(channel))] {
      gst_webrtc_data_channel_close(refused);
      gst_object_unref(refused);
    });
    return;
  }
  auto weak = weak_from_this();
  auto wrapped = WebrtcbinDataChannel::create(signalling_, channel, [weak] {
    auto self = weak.lock();
    return self && self->admits();
  });
  {
    std::lock_guard lock(mutex_);
    dataChannels_.push_back(wrapped);
  }
  postToObserver([wrapped](PeerConnectionObserver& observer) { observer.onDataChannel(wrapped); });
}

void WebrtcbinPeerConnection::onNewJitterBuffer(GstElement* jitterBuffer) {
  GstPad* pad = gst_element_get_static_pad(jitterBuffer, "sink");
  if (pad == nullptr) {
    return;
  }
  // Which stream the buffer serves shows in its first packet's payload type.
  auto* context = new Context{weak_from_this()};
  handOver(context);
  gst_pad_add_probe(
      pad, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
      [](GstPad* sinkPad, GstPadProbeInfo* info, gpointer data) {
        GstBuffer* buffer = (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER)
                                ? GST_PAD_PROBE_INFO_BUFFER(info)
                                : gst_buffer_list_length(GST_PAD_PROBE_INFO_BUFFER_LIST(info)) > 0
                                      ? gst_buffer_list_get(GST_PAD_PROBE_INFO_BUFFER_LIST(info), 0)
                                      : nullptr;
        GstRTPBuffer rtp = GST_RTP_BUFFER_INIT;
        if (buffer == nullptr || !gst_rtp_buffer_map(buffer, GST_MAP_READ, &rtp)) {
          return GST_PAD_PROBE_OK;
        }
        const int payloadType = gst_rtp_buffer_get_payload_type(&rtp);
        gst_rtp_buffer_unmap(&rtp);
        if (auto self = static_cast<Context*>(data)->lock()) {
          GstElement* element = gst_pad_get_parent_element(sinkPad);
          if (element != nullptr) {
            self->boundAudioJitterBuffer(element, payloadType);
            gst_object_unref(element);
          }
        }
        return GST_PAD_PROBE_REMOVE;
      },
      context,
      [](gpointer data) {
        takeOver(data);
        delete static_cast<Context*>(data);
      });
  gst_object_unref(pad);
}

void WebrtcbinPeerConnection::boundAudioJitterBuffer(GstElement* jitterBuffer, int payloadType) {
  if (config_.audioJitterBufferMaxPackets <= 0) {
    return;
  }
  bool audio = false;
  {
    std::lock_guard lock(mutex_);
    audio = std::any_of(remoteMedia_.begin(), remoteMedia_.end(), [payloadType](const MediaInfo& info) {
      return !info.application && info.kind == MediaKind::kAudio && info.codecs.contains(payloadType);
    });
  }
  if (!audio) {
    return;
  }
  // rtpjitterbuffer knows no bound in packets: the size as a duration bounds what it holds (it
  // drops the oldest beyond it), and it never waits longer than webrtcbin's own latency.
  guint latency = 0;
  g_object_get(webrtc_, "latency", &latency, nullptr);
  const guint bound = static_cast<guint>(config_.audioJitterBufferMaxPackets) * kAudioPacketMs;
  g_object_set(jitterBuffer, "latency", std::min(latency, bound), "drop-on-latency", TRUE, nullptr);
}

void WebrtcbinPeerConnection::onPadAdded(GstPad* pad) {
  if (GST_PAD_DIRECTION(pad) != GST_PAD_SRC) {
    return;
  }
  GstWebRTCRTPTransceiver* gstTransceiver = nullptr;
  g_object_get(pad, "transceiver", &gstTransceiver, nullptr);
  std::string mid;
  if (gstTransceiver != nullptr) {
    gchar* text = nullptr;
    g_object_get(gstTransceiver, "mid", &text, nullptr);
    if (text != nullptr) {
      mid = text;
      g_free(text);
    }
    gst_object_unref(gstTransceiver);
  }
  std::shared_ptr<WebrtcbinTransceiver> transceiver;
  {
    std::lock_guard lock(mutex_);
    if (auto found = transceivers_.find(mid); found != transceivers_.end()) {
      transceiver = found->second;
    }
  }
  GstCaps* caps = gst_pad_get_current_caps(pad);
  if (caps == nullptr) {
    caps = gst_pad_query_caps(pad, nullptr);
  }
  auto chain = std::make_shared<ReceiveChain>();
  chain->mid = mid;
  if (caps != nullptr && gst_caps_get_size(caps) > 0) {
    const GstStructure* structure = gst_caps_get_structure(caps, 0);
    if (const char* name = gst_structure_get_string(structure, "encoding-name")) {
      chain->codec = asciiUpper(name);
    }
    if (const char* media = gst_structure_get_string(structure, "media")) {
      chain->kind = std::string_view(media) == "audio" ? MediaKind::kAudio : MediaKind::kVideo;
    }
    gst_structure_get_int(structure, "payload", &chain->payloadType);
    gst_structure_get_int(structure, "clock-rate", &chain->clockRate);
  }
  if (caps != nullptr) {
    gst_caps_unref(caps);
  }

  std::vector<std::string> elements;
  std::string sinkCaps;
  if (chain->codec == "H264") {
    elements = {"rtph264depay", "h264parse"};
    sinkCaps = "video/x-h264,stream-format=byte-stream,alignment=au";
  } else if (chain->codec == "H265") {
    elements = {"rtph265depay", "h265parse"};
    sinkCaps = "video/x-h265,stream-format=byte-stream,alignment=au";
  } else if (chain->codec == "OPUS") {
    elements = {"rtpopusdepay"};
  } else if (chain->codec == "PCMA") {
    elements = {"rtppcmadepay"};
  } else if (chain->codec == "PCMU") {
    elements = {"rtppcmudepay"};
  }
  if (!transceiver || elements.empty()) {
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    g_object_set(sink, "sync", FALSE, "async", FALSE, nullptr);
    gst_bin_add(GST_BIN(pipeline_), sink);
    gst_element_sync_state_with_parent(sink);
    GstPad* sinkPad = gst_element_get_static_pad(sink, "sink");
    gst_pad_link(pad, sinkPad);
    gst_object_unref(sinkPad);
    return;
  }
  chain->receiver = transceiver->webrtcbinReceiver();

  std::vector<GstElement*> made;
  for (const std::string& factory : elements) {
    GstElement* element = gst_element_factory_make(factory.c_str(), nullptr);
    if (element == nullptr) {
      for (GstElement* created : made) {
        gst_object_unref(created);
      }
      return;
    }
    if (factory == "h264parse" || factory == "h265parse") {
      g_object_set(element, "config-interval", -1, nullptr);
    }
    made.push_back(element);
  }
  GstElement* appsink = gst_element_factory_make("appsink", nullptr);
  g_object_set(appsink, "sync", FALSE, "async", FALSE, "max-buffers", 16, "drop", TRUE, nullptr);
  if (!sinkCaps.empty()) {
    GstCaps* filter = gst_caps_from_string(sinkCaps.c_str());
    g_object_set(appsink, "caps", filter, nullptr);
    gst_caps_unref(filter);
  }
  // Audio that can be heard is split after the depacketizer: encoded frames on one branch, the
  // decoder towards the playout mixer on the other.
  GstElement* tee = nullptr;
  if (chain->kind == MediaKind::kAudio && services_.mixer) {
    tee = gst_element_factory_make("tee", nullptr);
    GstElement* queue = gst_element_factory_make("queue", nullptr);
    if (tee != nullptr && queue != nullptr) {
      made.push_back(tee);
      made.push_back(queue);
    } else {
      if (tee != nullptr) {
        gst_object_unref(tee);
        tee = nullptr;
      }
      if (queue != nullptr) {
        gst_object_unref(queue);
      }
    }
  }
  made.push_back(appsink);
  for (GstElement* element : made) {
    gst_bin_add(GST_BIN(pipeline_), element);
  }
  for (std::size_t index = 0; index + 1 < made.size(); ++index) {
    gst_element_link(made[index], made[index + 1]);
  }
  if (tee != nullptr && addPlayoutBranch(tee, chain->codec, transceiver->webrtcbinReceiver()) && services_.start) {
    services_.start();
  }

  GstAppSinkCallbacks callbacks{};
  callbacks.new_sample = [](GstAppSink* sink, gpointer data) -> GstFlowReturn {
    HandOffScope scope(data);
    auto& chain = **static_cast<std::shared_ptr<ReceiveChain>*>(data);
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (sample == nullptr) {
      return GST_FLOW_OK;
    }
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    auto receiver = chain.receiver.lock();
    GstMapInfo map;
    if (receiver && buffer != nullptr && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
      EncodedFrame frame;
      frame.kind = chain.kind;
      frame.data = SharedBytes(map.data, map.size);
      frame.rtpTimestamp = chain.timestampFor(GST_BUFFER_PTS(buffer));
      frame.payloadType = chain.payloadType;
      {
        std::lock_guard lock(chain.mutex);
        frame.ssrc = chain.ssrc;
      }
      frame.keyFrame = chain.kind == MediaKind::kVideo && !GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_DELTA_UNIT);
      frame.mid = chain.mid;
      gst_buffer_unmap(buffer, &map);
      int width = 0;
      int height = 0;
      if (GstCaps* caps = gst_sample_get_caps(sample); caps != nullptr && gst_caps_get_size(caps) > 0) {
        gst_structure_get_int(gst_caps_get_structure(caps, 0), "width", &width);
        gst_structure_get_int(gst_caps_get_structure(caps, 0), "height", &height);
      }
      receiver->onEncodedFrame(std::move(frame), chain.codec, chain.clockRate, width, height);
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
  };
  auto* sinkHolder = new std::shared_ptr<ReceiveChain>(chain);
  handOver(sinkHolder);
  gst_app_sink_set_callbacks(GST_APP_SINK(appsink), &callbacks, sinkHolder, [](gpointer data) {
    takeOver(data);
    delete static_cast<std::shared_ptr<ReceiveChain>*>(data);
  });

  GstPad* depaySink = gst_element_get_static_pad(made.front(), "sink");
  auto* probeHolder = new std::shared_ptr<ReceiveChain>(chain);
  handOver(probeHolder);
  gst_pad_add_probe(
      depaySink, GST_PAD_PROBE_TYPE_BUFFER,
      [](GstPad*, GstPadProbeInfo* info, gpointer data) {
        HandOffScope scope(data);
        if (GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info)) {
          (*static_cast<std::shared_ptr<ReceiveChain>*>(data))->noteRtp(buffer);
        }
        return GST_PAD_PROBE_OK;
      },
      probeHolder,
      [](gpointer data) {
        takeOver(data);
        delete static_cast<std::shared_ptr<ReceiveChain>*>(data);
      });
  for (GstElement* element : made) {
    gst_element_sync_state_with_parent(element);
  }
  gst_pad_link(pad, depaySink);
  gst_object_unref(depaySink);
}

bool WebrtcbinPeerConnection::addPlayoutBranch(GstElement* tee, const std::string& codec,
                                               const std::shared_ptr<WebrtcbinReceiver>& receiver) {
  const char* decoderName = codec == "OPUS" ? "opusdec" : codec == "PCMA" ? "alawdec" : codec == "PCMU" ? "mulawdec" : nullptr;
  if (decoderName == nullptr) {
    return false;
  }
  std::vector<GstElement*> branch;
  for (const char* factory : {"queue", decoderName, "audioconvert", "audioresample", "appsink"}) {
    GstElement* element = gst_element_factory_make(factory, nullptr);
    if (element == nullptr) {
      for (GstElement* created : branch) {
        gst_object_unref(created);
      }
      return false;
    }
    branch.push_back(element);
  }
  GstElement* sink = branch.back();
  GstCaps* caps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "layout", G_TYPE_STRING,
                                      "interleaved", "rate", G_TYPE_INT, PlayoutMixer::kSampleRate, "channels",
                                      G_TYPE_INT, 1, nullptr);
  g_object_set(sink, "sync", FALSE, "async", FALSE, "caps", caps, nullptr);
  gst_caps_unref(caps);
  for (GstElement* element : branch) {
    gst_bin_add(GST_BIN(pipeline_), element);
  }
  for (std::size_t index = 0; index + 1 < branch.size(); ++index) {
    gst_element_link(branch[index], branch[index + 1]);
  }
  gst_element_link(tee, branch.front());

  auto weakReceiver = std::weak_ptr<WebrtcbinReceiver>(receiver);
  auto weakSelf = weak_from_this();
  auto* source = new std::shared_ptr<PlayoutMixer::Source>(services_.mixer->addSource([weakReceiver, weakSelf] {
    auto self = weakSelf.lock();
    auto owner = weakReceiver.lock();
    return self && owner && self->admits() && owner->track()->enabled();
  }));
  handOver(source);
  GstAppSinkCallbacks callbacks{};
  callbacks.new_sample = [](GstAppSink* appsink, gpointer data) -> GstFlowReturn {
    HandOffScope scope(data);
    auto& target = **static_cast<std::shared_ptr<PlayoutMixer::Source>*>(data);
    GstSample* sample = gst_app_sink_pull_sample(appsink);
    if (sample == nullptr) {
      return GST_FLOW_OK;
    }
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    if (buffer != nullptr && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
      target.push(reinterpret_cast<const std::int16_t*>(map.data), map.size / sizeof(std::int16_t));
      gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
  };
  gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, source, [](gpointer data) {
    takeOver(data);
    delete static_cast<std::shared_ptr<PlayoutMixer::Source>*>(data);
  });
  for (GstElement* element : branch) {
    gst_element_sync_state_with_parent(element);
  }
  return true;
}

namespace {

// A candidate as the ICE agent reports it, in the names the observer expects ("local" for host,
// "stun" for server reflexive).
Candidate candidateFromStats(const GstWebRTCICECandidateStats& stats, bool local) {
  Candidate candidate;
  candidate.address = stats.ipaddr != nullptr ? stats.ipaddr : "";
  candidate.port = static_cast<int>(stats.port);
  candidate.protocol = stats.proto != nullptr ? stats.proto : "";
  const std::string kind = stats.type != nullptr ? stats.type : "";
  candidate.type = kind == "host" ? "local" : kind == "srflx" ? "stun" : kind;
  candidate.priority = stats.prio;
  // Only a local candidate's address belongs to an adapter of this machine.
  if (local) {
    candidate.adapterType = adapterTypeOfAddress(candidate.address);
  }
  return candidate;
}

}  // namespace

std::optional<CandidatePair> WebrtcbinPeerConnection::selectedPair() const {
  std::vector<void*> transports;
  {
    std::lock_guard lock(mutex_);
    transports.assign(watchedTransports_.begin(), watchedTransports_.end());
  }
  if (ice_ == nullptr) {
    return std::nullopt;
  }
  std::optional<CandidatePair> pair;
  for (void* object : transports) {
    if (pair || !GST_IS_WEBRTC_ICE_TRANSPORT(object)) {
      continue;
    }
    GstWebRTCICEStream* stream = nullptr;
    g_object_get(object, "stream", &stream, nullptr);
    if (stream == nullptr) {
      continue;
    }
    GstWebRTCICECandidateStats* local = nullptr;
    GstWebRTCICECandidateStats* remote = nullptr;
    if (gst_webrtc_ice_get_selected_pair(ice_, stream, &local, &remote) && local != nullptr && remote != nullptr) {
      pair = CandidatePair{candidateFromStats(*local, true), candidateFromStats(*remote, false)};
    }
    if (local != nullptr) {
      gst_webrtc_ice_candidate_stats_free(local);
    }
    if (remote != nullptr) {
      gst_webrtc_ice_candidate_stats_free(remote);
    }
    gst_object_unref(stream);
  }
  return pair;
}

void WebrtcbinPeerConnection::reportSelectedPair() {
  // Called with pairMutex_ held, so that a pair and the connected state reach the observer in the
  // order they were learnt.
  std::optional<CandidatePair> pair = selectedPair();
  if (!pair || pair == reportedPair_) {
    return;
  }
  reportedPair_ = pair;
  postToObserver([pair = *pair](PeerConnectionObserver& observer) { observer.onSelectedCandidatePairChange(pair); });
}

void WebrtcbinPeerConnection::getStats(std::function<void(std::string json)> done) {
  if (closed_) {
    signalling_->post([done = std::move(done)] { done("[]"); });
    return;
  }
  auto weak = weak_from_this();
  auto signalling = signalling_;
  GstPromise* promise = PendingOperation::promise(
      [weak, signalling, done](const GstStructure* reply, const std::string&) mutable {
        std::string json = "[]";
        if (auto self = weak.lock(); self && reply != nullptr) {
          json = self->composeStats(reply);
        }
        signalling->post([done = std::move(done), json = std::move(json)] { done(json); });
      });
  g_signal_emit_by_name(webrtc_, "get-stats", nullptr, promise);
  gst_promise_unref(promise);
}

namespace {

// One webrtcbin statistics structure as an object with camel-case member names.
StatsObject convertStat(const GstStructure* stat) {
  std::string type;
  gint typeValue = 0;
  if (gst_structure_get_enum(stat, "type", GST_TYPE_WEBRTC_STATS_TYPE, &typeValue)) {
    GEnumClass* enumClass = static_cast<GEnumClass*>(g_type_class_ref(GST_TYPE_WEBRTC_STATS_TYPE));
    if (GEnumValue* value = g_enum_get_value(enumClass, typeValue)) {
      type = value->value_nick;
    }
    g_type_class_unref(enumClass);
  }
  const char* id = gst_structure_get_string(stat, "id");
  StatsObject object(type, id != nullptr ? id : "");
  for (int index = 0; index < gst_structure_n_fields(stat); ++index) {
    const char* field = gst_structure_nth_field_name(stat, index);
    const std::string_view name = field;
    if (name == "type" || name == "id") {
      continue;
    }
    const GValue* value = gst_structure_get_value(stat, field);
    const std::string key = camelCase(name);
    switch (G_TYPE_FUNDAMENTAL(G_VALUE_TYPE(value))) {
      case G_TYPE_STRING:
        if (const char* text = g_value_get_string(value)) {
          object.set(key, std::string_view(text));
        }
        break;
      case G_TYPE_INT:
        object.set(key, static_cast<std::int64_t>(g_value_get_int(value)));
        break;
      case G_TYPE_UINT:
        object.set(key, static_cast<std::uint64_t>(g_value_get_uint(value)));
        break;
      case G_TYPE_INT64:
        object.set(key, static_cast<std::int64_t>(g_value_get_int64(value)));
        break;
      case G_TYPE_UINT64:
        object.set(key, static_cast<std::uint64_t>(g_value_get_uint64(value)));
        break;
      case G_TYPE_DOUBLE:
        object.set(key, g_value_get_double(value));
        break;
      case G_TYPE_FLOAT:
        object.set(key, static_cast<double>(g_value_get_float(value)));
        break;
      case G_TYPE_BOOLEAN:
        object.setBool(key, g_value_get_boolean(value) != FALSE);
        break;
      case G_TYPE_ENUM: {
        GEnumClass* enumClass = static_cast<GEnumClass*>(g_type_class_ref(G_VALUE_TYPE(value)));
        if (GEnumValue* entry = g_enum_get_value(enumClass, g_value_get_enum(value))) {
          object.set(key, std::string_view(entry->value_nick));
        }
        g_type_class_unref(enumClass);
        break;
      }
      default:
        break;
    }
  }
  return object;
}

std::string unquoted(const std::string& json) {
  return json.size() >= 2 && json.front() == '"' ? json.substr(1, json.size() - 2) : json;
}

std::uint64_t number(const std::string& json) {
  try {
    return json.empty() ? 0 : static_cast<std::uint64_t>(std::stod(json));
  } catch (const std::exception&) {
    return 0;
  }
}

std::string_view dataStateText(DataState state) {
  switch (state) {
    case DataState::kOpen:
      return "open";
    case DataState::kClosing:
      return "closing";
    case DataState::kClosed:
      return "closed";
    default:
      return "connecting";
  }
}

}  // namespace

std::string WebrtcbinPeerConnection::composeStats(const GstStructure* report) const {
  std::vector<StatsObject> objects;
  for (int index = 0; index < gst_structure_n_fields(report); ++index) {
    const GValue* value = gst_structure_get_value(report, gst_structure_nth_field_name(report, index));
    if (GST_VALUE_HOLDS_STRUCTURE(value)) {
      objects.push_back(convertStat(gst_value_get_structure(value)));
    }
  }
  auto find = [&objects](std::string_view type, auto&& predicate) -> StatsObject* {
    for (StatsObject& object : objects) {
      if (object.type() == type && predicate(object)) {
        return &object;
      }
    }
    return nullptr;
  };
  auto any = [](const StatsObject&) { return true; };

  std::vector<std::shared_ptr<WebrtcbinTransceiver>> transceivers;
  std::vector<std::shared_ptr<WebrtcbinDataChannel>> channels;
  PeerConnectionState connection = PeerConnectionState::kNew;
  {
    std::lock_guard lock(mutex_);
    transceivers = transceiverOrder_;
    channels = dataChannels_;
    connection = connectionState_;
  }

  // Per received track: a track object, and the inbound stream and codec completed with what the
  // receive path counted.
  for (const auto& transceiver : transceivers) {
    const auto receiver = transceiver->webrtcbinReceiver();
    const ReceiveCounters counters = receiver->counters();
    const std::string mid = transceiver->mid().value_or("");
    const std::string trackStatsId = "track-" + mid;
    StatsObject track("track", trackStatsId);
    track.set("trackIdentifier", receiver->track()->id());
    track.set("kind", mediaKindName(transceiver->kind()));
    track.setBool("remoteSource", true);
    track.set("framesReceived", static_cast<std::uint64_t>(counters.framesReceived));
    track.set("framesDecoded", static_cast<std::uint64_t>(counters.framesDecoded));
    track.set("framesDropped", static_cast<std::uint64_t>(counters.framesDropped));
    if (transceiver->kind() == MediaKind::kVideo) {
      track.set("frameWidth", counters.frameWidth);
      track.set("frameHeight", counters.frameHeight);
    }
    const std::string ssrcText = std::to_string(counters.ssrc);
    StatsObject* inbound = find("inbound-rtp", [&](const StatsObject& object) {
      return counters.ssrc != 0 && object.raw("ssrc") == ssrcText;
    });
    if (inbound == nullptr) {
      objects.emplace_back("inbound-rtp", "inbound-" + mid);
      inbound = &objects.back();
      inbound->set("ssrc", static_cast<std::uint64_t>(counters.ssrc));
      inbound->set("bytesReceived", counters.bytesReceived);
    }
    inbound->set("kind", mediaKindName(transceiver->kind()));
    inbound->set("mid", mid);
    inbound->set("trackId", trackStatsId);
    inbound->set("trackIdentifier", receiver->track()->id());
    inbound->set("framesReceived", static_cast<std::uint64_t>(counters.framesReceived));
    inbound->set("framesDecoded", static_cast<std::uint64_t>(counters.framesDecoded));
    inbound->set("freezeCount", static_cast<std::uint64_t>(0));
    if (!inbound->has("bytesReceived")) {
      inbound->set("bytesReceived", counters.bytesReceived);
    }
    if (transceiver->kind() == MediaKind::kVideo) {
      inbound->set("frameWidth", counters.frameWidth);
      inbound->set("frameHeight", counters.frameHeight);
      inbound->set("framesPerSecond", counters.framesPerSecond);
    }
    const std::string mimeType = std::string(mediaKindName(transceiver->kind())) + "/" +
                                 (counters.codecName == "OPUS" ? "opus" : counters.codecName);
    const std::string codecId = unquoted(inbound->raw("codecId"));
    StatsObject* codec = codecId.empty() ? nullptr : find("codec", [&](const StatsObject& object) {
      return object.id() == codecId;
    });
    if (codec == nullptr) {
      objects.emplace_back("codec", "codec-" + mid);
      codec = &objects.back();
      inbound = find("inbound-rtp", [&](const StatsObject& object) {
        return object.raw("trackId") == jsonString(trackStatsId);
      });
      inbound->set("codecId", codec->id());
    }
    if (!counters.codecName.empty()) {
      codec->set("mimeType", mimeType);
      codec->set("payloadType", counters.payloadType);
      codec->set("clockRate", counters.clockRate);
    }
    objects.push_back(std::move(track));
  }

  for (const auto& channel : channels) {
    const DataChannelCounters counters = channel->counters();
    StatsObject object("data-channel", "data-channel-" + std::to_string(channel->id()));
    object.set("label", channel->label());
    object.set("dataChannelIdentifier", channel->id());
    object.set("state", dataStateText(channel->state()));
    object.set("bytesReceived", counters.bytesReceived);
    object.set("bytesSent", counters.bytesSent);
    object.set("messagesReceived", static_cast<std::uint64_t>(counters.messagesReceived));
    object.set("messagesSent", static_cast<std::uint64_t>(counters.messagesSent));
    std::erase_if(objects, [&](const StatsObject& existing) {
      return existing.type() == "data-channel" && existing.raw("label") == jsonString(channel->label());
    });
    objects.push_back(std::move(object));
  }

  // The transport: its selected pair and its traffic.
  StatsObject* pair = find("candidate-pair", any);
  if (pair != nullptr) {
    if (!pair->has("state")) {
      pair->set("state", connection == PeerConnectionState::kConnected ? "succeeded" : "in-progress");
    }
  }
  StatsObject* transport = find("transport", any);
  if (transport == nullptr) {
    objects.emplace_back("transport", "transport-0");
    transport = &objects.back();
    pair = find("candidate-pair", any);
  }
  if (pair != nullptr && !transport->has("selectedCandidatePairId")) {
    transport->set("selectedCandidatePairId", pair->id());
  }
  auto sum = [&objects](std::string_view type, std::string_view member) {
    std::uint64_t total = 0;
    for (const StatsObject& object : objects) {
      if (object.type() == type) {
        total += number(object.raw(member));
      }
    }
    return total;
  };
  if (!transport->has("bytesReceived")) {
    transport->set("bytesReceived", pair != nullptr && pair->has("bytesReceived") ? number(pair->raw("bytesReceived"))
                                                                                  : sum("inbound-rtp", "bytesReceived"));
  }
  if (!transport->has("bytesSent")) {
    transport->set("bytesSent", pair != nullptr && pair->has("bytesSent") ? number(pair->raw("bytesSent"))
                                                                          : sum("outbound-rtp", "bytesSent"));
  }
  if (!transport->has("packetsReceived")) {
    transport->set("packetsReceived", sum("inbound-rtp", "packetsReceived"));
  }
  if (!transport->has("packetsSent")) {
    transport->set("packetsSent", sum("outbound-rtp", "packetsSent"));
  }
  if (!transport->has("dtlsState")) {
    const Verification verification = verification_.load();
    transport->set("dtlsState", verification == Verification::kMismatched ? "failed"
                                : verification == Verification::kMatched  ? "connected"
                                                                          : "connecting");
  }
  return statsReportJson(objects);
}

std::optional<SessionDescription> WebrtcbinPeerConnection::localDescription() const {
  std::lock_guard lock(mutex_);
  return local_;
}

std::optional<SessionDescription> WebrtcbinPeerConnection::remoteDescription() const {
  std::lock_guard lock(mutex_);
  return pendingRemote_ ? pendingRemote_ : currentRemote_;
}

std::optional<SessionDescription> WebrtcbinPeerConnection::currentRemoteDescription() const {
  std::lock_guard lock(mutex_);
  return currentRemote_;
}

void WebrtcbinPeerConnection::addIceCandidate(IceCandidate candidate, CompletionCallback done) {
  if (closed_) {
    completeLater(std::move(done), RtcError::failure("peer connection closed"));
    return;
  }
  if (!parseCandidateLine(candidate.candidate)) {
    completeLater(std::move(done), RtcError::failure("candidate line does not parse"));
    return;
  }
  unsigned index = candidate.sdpMLineIndex;
  {
    std::lock_guard lock(mutex_);
    if (!pendingRemote_ && !currentRemote_) {
      completeLater(std::move(done), RtcError::failure("no remote description"));
      return;
    }
    if (!candidate.sdpMid.empty()) {
      for (std::size_t position = 0; position < remoteMedia_.size(); ++position) {
        if (remoteMedia_[position].mid == candidate.sdpMid) {
          index = static_cast<unsigned>(position);
        }
      }
    }
    if (index >= remoteMedia_.size()) {
      completeLater(std::move(done), RtcError::failure("candidate for an unknown media section"));
      return;
    }
  }
  std::string line = candidate.candidate;
  if (line.starts_with("a=")) {
    line.erase(0, 2);
  }
  auto weak = weak_from_this();
  GstPromise* promise =
      PendingOperation::promise([weak, done](const GstStructure*, const std::string& error) mutable {
        if (auto self = weak.lock()) {
          self->completeLater(std::move(done), error.empty() ? RtcError::success() : RtcError::failure(error));
        }
      });
  g_signal_emit_by_name(webrtc_, "add-ice-candidate-full", index, line.c_str(), promise);
  gst_promise_unref(promise);
}

SignalingState WebrtcbinPeerConnection::signalingState() const {
  std::lock_guard lock(mutex_);
  return signalingState_;
}

PeerConnectionState WebrtcbinPeerConnection::connectionState() const {
  std::lock_guard lock(mutex_);
  return connectionState_;
}

IceConnectionState WebrtcbinPeerConnection::iceConnectionState() const {
  std::lock_guard lock(mutex_);
  return iceConnectionState_;
}

std::vector<std::shared_ptr<Transceiver>> WebrtcbinPeerConnection::transceivers() const {
  std::lock_guard lock(mutex_);
  return {transceiverOrder_.begin(), transceiverOrder_.end()};
}

std::shared_ptr<Transceiver> WebrtcbinPeerConnection::addTransceiver(std::shared_ptr<MediaTrack> track,
                                                                     std::vector<std::string> streamIds,
                                                                     RtcError* error) {
  auto fail = [error](std::string message) -> std::shared_ptr<Transceiver> {
    if (error != nullptr) {
      *error = RtcError::failure(std::move(message));
    }
    return nullptr;
  };
  if (closed_) {
    return fail("peer connection closed");
  }
  auto local = std::dynamic_pointer_cast<WebrtcbinLocalTrack>(track);
  if (!local) {
    return fail("only local audio tracks of this factory can be sent");
  }
  // Captured audio (48 kHz mono) -> Opus -> RTP -> a new sending pad of webrtcbin.
  std::vector<GstElement*> chain;
  for (const char* factory : {"appsrc", "audioconvert", "audioresample", "opusenc", "rtpopuspay", "capsfilter"}) {
    GstElement* element = gst_element_factory_make(factory, nullptr);
    if (element == nullptr) {
      for (GstElement* created : chain) {
        gst_object_unref(created);
      }
      return fail(std::string("GStreamer element missing: ") + factory);
    }
    chain.push_back(element);
  }
  GstElement* source = chain.front();
  GstCaps* raw = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "layout", G_TYPE_STRING,
                                     "interleaved", "rate", G_TYPE_INT, PlayoutMixer::kSampleRate, "channels",
                                     G_TYPE_INT, 1, nullptr);
  g_object_set(source, "is-live", TRUE, "format", GST_FORMAT_TIME, "do-timestamp", TRUE, "caps", raw, "block", FALSE,
               "max-bytes", static_cast<guint64>(PlayoutMixer::kSampleRate), nullptr);
  gst_caps_unref(raw);
  g_object_set(chain[4], "pt", 111, nullptr);
  GstCaps* rtp = gst_caps_from_string("application/x-rtp,media=audio,encoding-name=OPUS,payload=111,clock-rate=48000");
  g_object_set(chain[5], "caps", rtp, nullptr);
  gst_caps_unref(rtp);
  for (GstElement* element : chain) {
    gst_bin_add(GST_BIN(pipeline_), element);
  }
  for (std::size_t index = 0; index + 1 < chain.size(); ++index) {
    gst_element_link(chain[index], chain[index + 1]);
  }
  GstPad* sinkPad = gst_element_request_pad_simple(webrtc_, "sink_%u");
  if (sinkPad == nullptr) {
    return fail("no sending pad");
  }
  if (!streamIds.empty()) {
    g_object_set(sinkPad, "msid", streamIds.front().c_str(), nullptr);
  }
  GstPad* sourcePad = gst_element_get_static_pad(chain.back(), "src");
  gst_pad_link(sourcePad, sinkPad);
  gst_object_unref(sourcePad);
  GstWebRTCRTPTransceiver* gstTransceiver = nullptr;
  g_object_get(sinkPad, "transceiver", &gstTransceiver, nullptr);
  {
    std::lock_guard lock(mutex_);
    localPads_.push_back(sinkPad);  // the request's reference, released with the connection
  }
  if (gstTransceiver != nullptr) {
    g_object_set(gstTransceiver, "direction", GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_SENDRECV, nullptr);
  }
  for (GstElement* element : chain) {
    gst_element_sync_state_with_parent(element);
  }
  // 20 ms of silence settle the sending caps before any capture arrives.
  GstBuffer* silence = gst_buffer_new_allocate(nullptr, 960 * sizeof(std::int16_t), nullptr);
  gst_buffer_memset(silence, 0, 0, 960 * sizeof(std::int16_t));
  gst_app_src_push_buffer(GST_APP_SRC(source), silence);

  auto sender = std::make_shared<WebrtcbinSender>(streamIds);
  sender->setTrack(local);
  auto weak = weak_from_this();
  std::shared_ptr<WebrtcbinTransceiver> transceiver;
  {
    std::lock_guard lock(mutex_);
    const std::string name = "local-" + std::to_string(localCount_++);
    auto receiver = std::make_shared<WebrtcbinReceiver>("receiver-" + name, MediaKind::kAudio, "remote-" + name,
                                                        std::vector<std::string>{}, decoders_, [weak] {
                                                          auto self = weak.lock();
                                                          return self && self->admits();
                                                        });
    transceiver = std::make_shared<WebrtcbinTransceiver>(signalling_, MediaKind::kAudio, std::nullopt, receiver, sender);
    transceiverOrder_.push_back(transceiver);
    localTransceivers_.emplace_back(transceiver, gstTransceiver);
  }
  if (services_.mixer) {
    // Captured audio goes out while the sender holds a track: as captured while the track is
    // enabled, as silence while it is disabled.
    auto* appsrc = GST_APP_SRC(gst_object_ref(source));
    auto release = [](GstAppSrc* element) { gst_object_unref(element); };
    std::shared_ptr<GstAppSrc> target(appsrc, release);
    auto token = services_.mixer->addCaptureSink(
        [weak, weakSender = std::weak_ptr<WebrtcbinSender>(sender), target](const std::int16_t* samples,
                                                                             std::size_t frames) {
          auto self = weak.lock();
          auto owner = weakSender.lock();
          if (!self || !owner || self->closed_) {
            return;
          }
          const auto current = owner->track();
          if (!current) {
            return;
          }
          GstBuffer* buffer = gst_buffer_new_allocate(nullptr, frames * sizeof(std::int16_t), nullptr);
          if (current->enabled()) {
            gst_buffer_fill(buffer, 0, samples, frames * sizeof(std::int16_t));
          } else {
            gst_buffer_memset(buffer, 0, 0, frames * sizeof(std::int16_t));
          }
          gst_app_src_push_buffer(target.get(), buffer);
        });
    {
      std::lock_guard lock(mutex_);
      captureTokens_.push_back(std::move(token));
    }
    if (services_.startRecording) {
      services_.startRecording();
    }
  }
  postToObserver([](PeerConnectionObserver& observer) { observer.onRenegotiationNeeded(); });
  if (error != nullptr) {
    *error = RtcError::success();
  }
  return transceiver;
}

void WebrtcbinPeerConnection::assignLocalMids() {
  std::lock_guard lock(mutex_);
  for (const auto& [transceiver, gstTransceiver] : localTransceivers_) {
    if (gstTransceiver == nullptr || transceiver->mid()) {
      continue;
    }
    gchar* mid = nullptr;
    g_object_get(gstTransceiver, "mid", &mid, nullptr);
    if (mid != nullptr) {
      transceiver->setMid(mid);
      transceivers_.emplace(mid, transceiver);
      g_free(mid);
    }
  }
}

void WebrtcbinPeerConnection::close() {
  if (closed_.exchange(true)) {
    return;
  }
  std::vector<std::shared_ptr<WebrtcbinDataChannel>> channels;
  std::vector<std::shared_ptr<WebrtcbinTransceiver>> transceivers;
  {
    std::lock_guard lock(mutex_);
    captureTokens_.clear();
    channels = dataChannels_;
    transceivers = transceiverOrder_;
    signalingState_ = SignalingState::kClosed;
    connectionState_ = PeerConnectionState::kClosed;
    iceConnectionState_ = IceConnectionState::kClosed;
  }
  for (const auto& channel : channels) {
    channel->detach();
  }
  {
    std::lock_guard lock(handlersMutex_);
    for (const auto& [instance, handler] : handlers_) {
      if (g_signal_handler_is_connected(instance, handler)) {
        g_signal_handler_disconnect(instance, handler);
      }
    }
    handlers_.clear();
  }
  if (pipeline_ != nullptr) {
    gst_element_set_state(pipeline_, GST_STATE_NULL);
  }
  for (const auto& transceiver : transceivers) {
    transceiver->webrtcbinReceiver()->shutdown();
  }
}

}  // namespace Orvo::Driftwing::Rtc
