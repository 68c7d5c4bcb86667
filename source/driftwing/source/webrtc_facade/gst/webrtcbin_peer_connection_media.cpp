// WebrtcbinPeerConnection: received media (receive paths, jitter buffers, playout) and the sent
// microphone.

#include "webrtc_facade/gst/webrtcbin_peer_connection.h"

#include "webrtc_facade/gst/ascii_case.h"
#include "webrtc_facade/gst/handoff.h"
#include "webrtc_facade/gst/webrtcbin_peer_connection_internals.h"

#define GST_USE_UNSTABLE_API
#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/rtp/gstrtpbuffer.h>
#include <gst/video/video-event.h>
#include <gst/webrtc/webrtc.h>

#include <algorithm>
#include <deque>
#include <string_view>
#include <tuple>
#include <utility>

namespace Orvo::Driftwing::Rtc {

namespace {

// Audio senders packetize 20 ms per packet unless they negotiate otherwise (WebRTC's default
// packet time), so a size in packets is a duration.
constexpr guint kAudioPacketMs = 20;
// A video jitter buffer starts passing packets on as soon as this many arrived in sequence, as
// WebRTC's receiver shows a frame as soon as it is complete, instead of holding the stream's first
// packet for the whole latency (webrtcbin's 200 ms) before the first picture.
constexpr guint kVideoFastStartPackets = 2;

}  // namespace

// The receive path of one source pad: depacketizer, parser, sink; the section whose receiver its
// frames go to (it may change: see moveStreamsToTheirSections); and what the probe learnt of the
// RTP packets (timestamps by presentation time, SSRC, payload type).
struct ReceiveChain {
  MediaKind kind = MediaKind::kVideo;
  std::string codec;
  int clockRate = 0;
  int payloadType = -1;
  std::mutex mutex;
  std::weak_ptr<WebrtcbinReceiver> receiver;
  std::string mid;
  std::deque<std::pair<GstClockTime, std::uint32_t>> timestamps;
  std::uint32_t ssrc = 0;
  std::uint32_t lastTimestamp = 0;

  std::pair<std::shared_ptr<WebrtcbinReceiver>, std::string> section() {
    std::lock_guard lock(mutex);
    return {receiver.lock(), mid};
  }
  void moveTo(const std::shared_ptr<WebrtcbinReceiver>& to, const std::string& toMid) {
    std::lock_guard lock(mutex);
    receiver = to;
    mid = toMid;
  }
  std::uint32_t source() {
    std::lock_guard lock(mutex);
    return ssrc;
  }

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

void WebrtcbinPeerConnection::onNewJitterBuffer(GstElement* jitterBuffer, unsigned session, std::uint32_t ssrc) {
  GstPad* pad = gst_element_get_static_pad(jitterBuffer, "sink");
  if (pad == nullptr) {
    return;
  }
  // Which stream the buffer serves shows in its first packet's payload type, among its session's
  // sections that send: packets of a section sent again may come before the offer that says so.
  struct SessionContext {
    Context connection;
    unsigned session;
    std::uint32_t ssrc;
  };
  auto* context = new SessionContext{{weak_from_this()}, session, ssrc};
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
        auto* context = static_cast<SessionContext*>(data);
        bool known = true;
        if (auto self = context->connection.lock()) {
          GstElement* element = gst_pad_get_parent_element(sinkPad);
          if (element != nullptr) {
            known = self->configureJitterBuffer(element, context->session, context->ssrc, payloadType);
            gst_object_unref(element);
          }
        }
        return known ? GST_PAD_PROBE_REMOVE : GST_PAD_PROBE_OK;
      },
      context,
      [](gpointer data) {
        takeOver(data);
        delete static_cast<SessionContext*>(data);
      });
  gst_object_unref(pad);
}

bool WebrtcbinPeerConnection::configureJitterBuffer(GstElement* jitterBuffer, unsigned session, std::uint32_t ssrc,
                                                    int payloadType) {
  std::optional<MediaKind> kind;
  {
    std::lock_guard lock(mutex_);
    const auto mids = sessionMids_.find(session);
    // Among the sections receiving now: an ended one may have numbered its payload types alike.
    const auto receiving = [&](const MediaInfo& info) {
      return !info.application && info.remoteSends && (mids == sessionMids_.end() || mids->second.contains(info.mid));
    };
    // The section that announced the stream is its own; two sections may send one payload type, so the
    // first of it is only a guess, for a sender that announces none.
    auto found = std::find_if(remoteMedia_.begin(), remoteMedia_.end(), [&](const MediaInfo& info) {
      return receiving(info) && info.announces(ssrc);
    });
    if (found == remoteMedia_.end()) {
      found = std::find_if(remoteMedia_.begin(), remoteMedia_.end(),
                           [&](const MediaInfo& info) { return receiving(info) && info.codecs.contains(payloadType); });
    }
    if (found != remoteMedia_.end()) {
      kind = found->kind;
      receivedStreams_[found->mid].emplace_back(session, ssrc);
    }
  }
  if (kind == MediaKind::kVideo) {
    g_object_set(jitterBuffer, "faststart-min-packets", kVideoFastStartPackets, nullptr);
  } else if (kind == MediaKind::kAudio && config_.audioJitterBufferMaxPackets > 0) {
    boundAudioJitterBuffer(jitterBuffer);
  }
  return kind.has_value();
}

std::optional<unsigned> WebrtcbinPeerConnection::sessionOf(const std::string& mid) const {
  for (const auto& [session, mids] : sessionMids_) {
    if (mids.contains(mid)) {
      return session;
    }
  }
  return std::nullopt;
}

const WebrtcbinPeerConnection::MediaInfo* WebrtcbinPeerConnection::ownerOtherThan(const std::string& holder,
                                                                                  std::uint32_t ssrc) const {
  const auto announcing = [&](const MediaInfo& info) { return info.remoteSends && info.announces(ssrc); };
  if (std::any_of(remoteMedia_.begin(), remoteMedia_.end(),
                  [&](const MediaInfo& info) { return info.mid == holder && announcing(info); })) {
    return nullptr;
  }
  const std::optional<unsigned> session = sessionOf(holder);
  const auto found = std::find_if(remoteMedia_.begin(), remoteMedia_.end(), [&](const MediaInfo& info) {
    const std::optional<unsigned> own = sessionOf(info.mid);
    // A section offered just now has no transport yet.
    return announcing(info) && (!session || !own || own == session);
  });
  return found != remoteMedia_.end() ? &*found : nullptr;
}

void WebrtcbinPeerConnection::placeStream(ReceiveChain& chain, const std::string& mid) {
  const auto receiverOf = [&](const std::string& section) -> std::shared_ptr<WebrtcbinReceiver> {
    const auto found = transceivers_.find(section);
    // webrtcbin may hand a stream to a section of another kind (a sound sent again before its
    // offer, to a video section), or of another codec (a VP8 stream of a section the answer refused,
    // to the H264 section): its frames are none of that section's.
    const auto info = std::find_if(remoteMedia_.begin(), remoteMedia_.end(),
                                   [&](const MediaInfo& media) { return media.mid == section; });
    const auto ofTheStream = [&](const auto& codec) { return codec.second.first == chain.codec; };
    const bool carries =
        info != remoteMedia_.end() && std::any_of(info->codecs.begin(), info->codecs.end(), ofTheStream);
    return found != transceivers_.end() && found->second->kind() == chain.kind && carries
               ? found->second->webrtcbinReceiver()
               : nullptr;
  };
  const MediaInfo* owner = ownerOtherThan(mid, chain.source());
  if (auto announcing = owner != nullptr ? receiverOf(owner->mid) : nullptr) {
    chain.moveTo(announcing, owner->mid);
  } else if (auto own = receiverOf(mid); own && !chain.section().first) {
    // Came before the section on its mid was ours again.
    chain.moveTo(own, mid);
  } else if (!chain.section().first) {
    // Without a section of ours on the mid (it ended, and packets of it sent again came before the
    // offer that says so) the frames go nowhere until a section takes the stream.
    chain.moveTo(nullptr, mid);
  }
}

void WebrtcbinPeerConnection::moveStreamsToTheirSections() {
  std::vector<std::multimap<std::string, ReceivePath>::iterator> moving;
  for (auto path = receivePaths_.begin(); path != receivePaths_.end(); ++path) {
    placeStream(*path->second.chain, path->first);
    if (path->second.chain->section().second != path->first) {
      moving.push_back(path);
    }
  }
  for (const auto& path : moving) {
    auto node = receivePaths_.extract(path);
    node.key() = node.mapped().chain->section().second;
    receivePaths_.insert(std::move(node));
  }
  std::vector<std::pair<std::string, std::pair<unsigned, std::uint32_t>>> movedStreams;
  for (auto& [mid, streams] : receivedStreams_) {
    std::erase_if(streams, [&, &mid = mid](const std::pair<unsigned, std::uint32_t>& stream) {
      const MediaInfo* info = ownerOtherThan(mid, stream.second);
      if (info == nullptr) {
        return false;
      }
      movedStreams.emplace_back(info->mid, stream);
      return true;
    });
  }
  for (const auto& [mid, stream] : movedStreams) {
    receivedStreams_[mid].push_back(stream);
  }
}

void WebrtcbinPeerConnection::boundAudioJitterBuffer(GstElement* jitterBuffer) {
  // rtpjitterbuffer knows no bound in packets: the size as a duration bounds what it holds (it
  // drops the oldest beyond it), and it never waits longer than webrtcbin's own latency.
  guint latency = 0;
  g_object_get(webrtc_, "latency", &latency, nullptr);
  const guint bound = static_cast<guint>(config_.audioJitterBufferMaxPackets) * kAudioPacketMs;
  g_object_set(jitterBuffer, "latency", std::min(latency, bound), "drop-on-latency", TRUE, nullptr);
}

std::optional<std::pair<MediaKind, std::pair<std::string, int>>> WebrtcbinPeerConnection::codecOfStream(
    const std::string& mid, std::uint32_t ssrc, int payloadType) const {
  std::lock_guard lock(mutex_);
  const auto naming = [&](const MediaInfo& info) {
    return !info.application && info.remoteSends && info.codecs.contains(payloadType);
  };
  auto found = std::find_if(remoteMedia_.begin(), remoteMedia_.end(),
                            [&](const MediaInfo& info) { return naming(info) && info.mid == mid; });
  if (found == remoteMedia_.end()) {
    found = std::find_if(remoteMedia_.begin(), remoteMedia_.end(),
                         [&](const MediaInfo& info) { return naming(info) && info.announces(ssrc); });
  }
  if (found == remoteMedia_.end()) {
    found = std::find_if(remoteMedia_.begin(), remoteMedia_.end(), naming);
  }
  if (found == remoteMedia_.end()) {
    return std::nullopt;
  }
  return std::pair{found->kind, found->codecs.at(payloadType)};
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
  GstCaps* caps = gst_pad_get_current_caps(pad);
  if (caps == nullptr) {
    caps = gst_pad_query_caps(pad, nullptr);
  }
  auto chain = std::make_shared<ReceiveChain>();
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
    guint ssrc = 0;
    if (gst_structure_get_uint(structure, "ssrc", &ssrc)) {
      chain->ssrc = ssrc;
    }
  }
  if (caps != nullptr) {
    gst_caps_unref(caps);
  }
  // webrtcbin gives a stream the caps of the first section of its transport that numbers its payload
  // type, and reads the data channels' section (format "webrtc-datachannel") as numbering 0: a PCMU
  // stream, of static payload type 0, comes with that section's caps, which name no codec. Its codec
  // is then the one its own section names, and its caps are set to it before the depacketizer.
  std::string sectionCaps;
  if (chain->codec.empty()) {
    if (const auto named = codecOfStream(mid, chain->ssrc, chain->payloadType)) {
      chain->kind = named->first;
      std::tie(chain->codec, chain->clockRate) = named->second;
      sectionCaps = "application/x-rtp,media=" + std::string(chain->kind == MediaKind::kAudio ? "audio" : "video") +
                    ",encoding-name=" + chain->codec + ",clock-rate=" + std::to_string(chain->clockRate);
    }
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
  if (elements.empty()) {
    // A codec this program does not play: its packets go to a sink that drops them (unlinked, the
    // pad would stop the transport's receiving), which goes with the stream as a played one's path.
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    g_object_set(sink, "sync", FALSE, "async", FALSE, nullptr);
    gst_bin_add(GST_BIN(pipeline_), sink);
    gst_element_sync_state_with_parent(sink);
    GstPad* sinkPad = gst_element_get_static_pad(sink, "sink");
    keepReceivePath(pad, mid, chain, {sink}, sinkPad);
    gst_object_unref(sinkPad);
    return;
  }

  if (!sectionCaps.empty()) {
    elements.insert(elements.begin(), "capssetter");
  }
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
    if (factory == "capssetter") {
      GstCaps* own = gst_caps_from_string(sectionCaps.c_str());
      g_object_set(element, "caps", own, nullptr);
      gst_caps_unref(own);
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
  const std::size_t ownChain = made.size();
  if (tee != nullptr && addPlayoutBranch(tee, chain->codec, chain, made) && services_.start) {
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
    auto [receiver, mid] = chain.section();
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
      // The depacketizer marks the first frame after a gap in the packets.
      frame.afterLoss = chain.kind == MediaKind::kVideo && GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_DISCONT);
      frame.mid = std::move(mid);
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
  if (chain->kind == MediaKind::kVideo) {
    // A camera sends a key frame only now and then: rather than wait for it, the receiver asks for
    // one as any WebRTC receiver does. The force-key-unit event becomes webrtcbin's RTCP PLI. The
    // parser past this point tells key frames apart; the depacketizer only guesses.
    GstPad* depaySource = gst_element_get_static_pad(made.front(), "src");
    auto* requestHolder = new std::shared_ptr<ReceiveChain>(chain);
    handOver(requestHolder);
    gst_pad_add_probe(
        depaySource, GST_PAD_PROBE_TYPE_BUFFER,
        [](GstPad* source, GstPadProbeInfo* info, gpointer data) {
          HandOffScope scope(data);
          GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
          auto receiver = (*static_cast<std::shared_ptr<ReceiveChain>*>(data))->section().first;
          if (buffer == nullptr || !GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_DELTA_UNIT) || !receiver ||
              !receiver->asksForKeyFrame()) {
            return GST_PAD_PROBE_OK;
          }
          if (GstElement* depayloader = gst_pad_get_parent_element(source)) {
            GstPad* sink = gst_element_get_static_pad(depayloader, "sink");
            gst_pad_push_event(sink, gst_video_event_new_upstream_force_key_unit(GST_CLOCK_TIME_NONE, TRUE, 0));
            gst_object_unref(sink);
            gst_object_unref(depayloader);
          }
          return GST_PAD_PROBE_OK;
        },
        requestHolder,
        [](gpointer data) {
          takeOver(data);
          delete static_cast<std::shared_ptr<ReceiveChain>*>(data);
        });
    gst_object_unref(depaySource);
  }
  for (std::size_t index = 0; index < ownChain; ++index) {
    gst_element_sync_state_with_parent(made[index]);
  }
  keepReceivePath(pad, mid, chain, made, depaySink);
  gst_object_unref(depaySink);
}

void WebrtcbinPeerConnection::keepReceivePath(GstPad* pad, const std::string& mid,
                                              const std::shared_ptr<ReceiveChain>& chain,
                                              const std::vector<GstElement*>& elements, GstPad* entry) {
  // The stream's SSRC, which tells whose stream the path is, shows in its packets.
  auto* probeHolder = new std::shared_ptr<ReceiveChain>(chain);
  handOver(probeHolder);
  gst_pad_add_probe(
      entry, GST_PAD_PROBE_TYPE_BUFFER,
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
  {
    ReceivePath path;
    path.pad = GST_PAD(gst_object_ref(pad));
    for (GstElement* element : elements) {
      path.elements.push_back(GST_ELEMENT(gst_object_ref(element)));
    }
    path.chain = chain;
    // Chosen as the path is recorded, so that a description applied meanwhile is not missed.
    std::lock_guard lock(mutex_);
    placeStream(*chain, mid);
    receivePaths_.emplace(chain->section().second, std::move(path));
  }
  gst_pad_link(pad, entry);
}

WebrtcbinPeerConnection::ReceivePath::ReceivePath(ReceivePath&& other) noexcept
    : pad(std::exchange(other.pad, nullptr)),
      elements(std::exchange(other.elements, {})),
      chain(std::move(other.chain)) {}

WebrtcbinPeerConnection::ReceivePath& WebrtcbinPeerConnection::ReceivePath::operator=(ReceivePath&& other) noexcept {
  if (this != &other) {
    ReceivePath gone(std::move(*this));
    pad = std::exchange(other.pad, nullptr);
    elements = std::exchange(other.elements, {});
    chain = std::move(other.chain);
  }
  return *this;
}

WebrtcbinPeerConnection::ReceivePath::~ReceivePath() {
  if (pad != nullptr) {
    gst_object_unref(pad);
  }
  for (GstElement* element : elements) {
    gst_object_unref(element);
  }
}

void WebrtcbinPeerConnection::ReceivePath::removeFrom(GstElement* pipeline) {
  if (GstPad* peer = pad != nullptr ? gst_pad_get_peer(pad) : nullptr) {
    gst_pad_unlink(pad, peer);
    gst_object_unref(peer);
  }
  for (GstElement* element : elements) {
    gst_element_set_state(element, GST_STATE_NULL);
    gst_bin_remove(GST_BIN(pipeline), element);
  }
}

namespace {

// rtpbin's clear-ssrc frees the SSRC's jitter buffer and payload demuxer but keeps the source pads
// it had made of them (recv_rtp_src_<session>_<ssrc>_<payload type>): each would stay for the
// connection's life, and a later stream of the SSRC could not make its own.
void removeLeftSourcePads(GstElement* rtpbin, unsigned session, std::uint32_t ssrc) {
  const std::string prefix = "recv_rtp_src_" + std::to_string(session) + "_" + std::to_string(ssrc) + "_";
  std::vector<GstPad*> left;
  GstIterator* pads = gst_element_iterate_src_pads(rtpbin);
  GValue item = G_VALUE_INIT;
  while (gst_iterator_next(pads, &item) == GST_ITERATOR_OK) {
    auto* pad = GST_PAD(g_value_get_object(&item));
    if (std::string_view(GST_OBJECT_NAME(pad)).starts_with(prefix)) {
      left.push_back(GST_PAD(gst_object_ref(pad)));
    }
    g_value_reset(&item);
  }
  g_value_unset(&item);
  gst_iterator_free(pads);
  for (GstPad* pad : left) {
    gst_pad_set_active(pad, FALSE);
    gst_element_remove_pad(rtpbin, pad);
    gst_object_unref(pad);
  }
}

bool isMadeBy(GstElement* element, std::string_view factoryName) {
  GstElementFactory* factory = element != nullptr ? gst_element_get_factory(element) : nullptr;
  return factory != nullptr && GST_OBJECT_NAME(factory) == factoryName;
}

// The element linked to this pad, or null; takes the pad.
GstElement* linkedTo(GstPad* pad) {
  GstPad* peer = pad != nullptr ? gst_pad_get_peer(pad) : nullptr;
  GstElement* linked = peer != nullptr ? gst_pad_get_parent_element(peer) : nullptr;
  for (GstPad* held : {peer, pad}) {
    if (held != nullptr) {
      gst_object_unref(held);
    }
  }
  return linked;
}

// The element behind the first linked source pad, or null.
GstElement* nextDownstream(GstElement* element) {
  GstPad* linked = nullptr;
  GstIterator* pads = gst_element_iterate_src_pads(element);
  GValue item = G_VALUE_INIT;
  while (linked == nullptr && gst_iterator_next(pads, &item) == GST_ITERATOR_OK) {
    auto* pad = GST_PAD(g_value_get_object(&item));
    if (gst_pad_is_linked(pad)) {
      linked = GST_PAD(gst_object_ref(pad));
    }
    g_value_reset(&item);
  }
  g_value_unset(&item);
  gst_iterator_free(pads);
  return linkedTo(linked);
}

// rtpbin lets go of an SSRC's jitter buffer under its own lock, stopping the buffer's thread, and
// that thread takes the same lock when a new payload type of its stream asks webrtcbin for a
// decoder: both waited for good. The buffer, behind the session's SSRC demuxer (past what rtpbin
// puts before that: a retransmission receiver, the FEC storage), is stopped first, without that lock.
void stopJitterBuffer(GstElement* rtpbin, unsigned session, std::uint32_t ssrc) {
  GstElement* rtpSession = nullptr;
  g_signal_emit_by_name(rtpbin, "get-session", session, &rtpSession);
  if (rtpSession == nullptr) {
    return;
  }
  GstElement* element = linkedTo(gst_element_get_static_pad(rtpSession, "recv_rtp_src"));
  gst_object_unref(rtpSession);
  constexpr int kMostBetween = 4;
  for (int between = 0; element != nullptr && !isMadeBy(element, "rtpssrcdemux") && between < kMostBetween;
       ++between) {
    GstElement* next = nextDownstream(element);
    gst_object_unref(element);
    element = next;
  }
  if (!isMadeBy(element, "rtpssrcdemux")) {
    if (element != nullptr) {
      gst_object_unref(element);
    }
    return;
  }
  GstElement* buffer = linkedTo(gst_element_get_static_pad(element, ("src_" + std::to_string(ssrc)).c_str()));
  gst_object_unref(element);
  if (isMadeBy(buffer, "rtpjitterbuffer")) {
    gst_element_set_state(buffer, GST_STATE_NULL);
  }
  if (buffer != nullptr) {
    gst_object_unref(buffer);
  }
}

}  // namespace

void WebrtcbinPeerConnection::endReceiving(const std::string& mid, const std::shared_ptr<WebrtcbinReceiver>& receiver,
                                           const std::vector<std::uint32_t>& announced, bool unplacedOnly) {
  auto release = std::make_shared<Release>();
  std::vector<ReceivePath>& paths = release->paths;
  std::vector<std::pair<unsigned, std::uint32_t>>& streams = release->streams;
  // A section's streams are of its one RTP session.
  unsigned session = 0;
  {
    std::lock_guard lock(mutex_);
    std::vector<std::uint32_t> carried;
    const auto [first, last] = receivePaths_.equal_range(mid);
    for (auto found = first; found != last;) {
      if (unplacedOnly && found->second.chain->section().first) {
        ++found;
        continue;
      }
      carried.push_back(found->second.chain->source());
      paths.push_back(std::move(found->second));
      found = receivePaths_.erase(found);
    }
    if (auto found = receivedStreams_.find(mid); found != receivedStreams_.end()) {
      std::erase_if(found->second, [&](const std::pair<unsigned, std::uint32_t>& stream) {
        const bool taken = !unplacedOnly || std::find(carried.begin(), carried.end(), stream.second) != carried.end();
        if (taken) {
          streams.push_back(stream);
        }
        return taken;
      });
      if (found->second.empty()) {
        receivedStreams_.erase(found);
      }
    }
    session = sessionOf(mid).value_or(0);
    // The streams it announced end too, received or not: packets of them still on their way (the
    // section ended before its first came in) would make them a jitter buffer no section lets go.
    // Not one that another section receives or announces as its own (a peer's mistake): that one
    // plays on.
    const auto othersOwn = [&](std::uint32_t ssrc) {
      const std::pair<unsigned, std::uint32_t> stream{session, ssrc};
      const bool received = std::any_of(receivedStreams_.begin(), receivedStreams_.end(), [&](const auto& entry) {
        return std::find(entry.second.begin(), entry.second.end(), stream) != entry.second.end();
      });
      return received || ownerOtherThan(mid, ssrc) != nullptr;
    };
    // So do the streams of its paths: one it never announced (webrtcbin handed it one before a
    // description did) would otherwise push into an unlinked pad as long as its packets come.
    carried.insert(carried.end(), announced.begin(), announced.end());
    for (const std::uint32_t ssrc : carried) {
      if (ssrc != 0 &&
          std::none_of(streams.begin(), streams.end(), [&](const auto& stream) { return stream.second == ssrc; }) &&
          !othersOwn(ssrc)) {
        streams.emplace_back(session, ssrc);
      }
    }
    if (!streams.empty()) {
      pendingReleases_.push_back(release);
    }
  }
  session = streams.empty() ? session : streams.front().first;
  if (!streams.empty()) {
    std::vector<std::uint32_t> ssrcs;
    for (const auto& stream : streams) {
      ssrcs.push_back(stream.second);
    }
    endedStreams_.end(session, ssrcs);
  }
  // Not on webrtcbin's thread, which answers the description: rtpbin takes webrtcbin's lock as it
  // removes a jitter buffer's pads.
  const bool streamsToLetGo = !streams.empty();
  worker_->post([weak = weak_from_this(), receiver, release, session, streamsToLetGo] {
    if (receiver) {
      receiver->shutdown();
    }
    auto self = weak.lock();
    if (!self || self->closed_) {
      return;
    }
    if (!streamsToLetGo) {
      // Not shared: no description can take anything of it back.
      self->changeUnlessClosed([&] {
        for (ReceivePath& path : release->paths) {
          path.removeFrom(self->pipeline_);
        }
      });
      return;
    }
    self->guardSession(session);
    // The path stays linked until its streams go: a jitter buffer that still holds packets of them
    // would otherwise push into nothing, and its not-linked would stop the transport's receiving.
    self->releaseWhenIdle(session, [weak, release] {
      auto self = weak.lock();
      if (!self) {
        return;
      }
      self->changeUnlessClosed([&] {
        Release left = self->takeRelease(release);
        if (GstElement* rtpbin = gst_bin_get_by_name(GST_BIN(self->webrtc_), "rtpbin")) {
          for (const auto& [streamSession, ssrc] : left.streams) {
            stopJitterBuffer(rtpbin, streamSession, ssrc);
            g_signal_emit_by_name(rtpbin, "clear-ssrc", streamSession, ssrc);
            removeLeftSourcePads(rtpbin, streamSession, ssrc);
          }
          gst_object_unref(rtpbin);
        }
        for (ReceivePath& path : left.paths) {
          path.removeFrom(self->pipeline_);
        }
      });
    });
  });
}

void WebrtcbinPeerConnection::changeUnlessClosed(const std::function<void()>& change) {
  std::lock_guard lock(stateChangeMutex_);
  if (!closed_) {
    change();
  }
}

WebrtcbinPeerConnection::Release WebrtcbinPeerConnection::takeRelease(const std::shared_ptr<Release>& release) {
  std::lock_guard lock(mutex_);
  std::erase(pendingReleases_, release);
  return std::move(*release);
}

void WebrtcbinPeerConnection::takeBackReleased(const std::string& mid, const std::vector<std::uint32_t>& ssrcs) {
  const auto started = [&](std::uint32_t ssrc) { return std::find(ssrcs.begin(), ssrcs.end(), ssrc) != ssrcs.end(); };
  for (const auto& release : pendingReleases_) {
    for (auto path = release->paths.begin(); path != release->paths.end();) {
      if (started(path->chain->source())) {
        receivePaths_.emplace(mid, std::move(*path));
        path = release->paths.erase(path);
      } else {
        ++path;
      }
    }
    std::erase_if(release->streams, [&](const std::pair<unsigned, std::uint32_t>& stream) {
      if (!started(stream.second)) {
        return false;
      }
      receivedStreams_[mid].push_back(stream);
      return true;
    });
  }
}

namespace {

// The pad through which everything the session receives enters: webrtcbin's transport receive bin
// hands the ICE source's datagrams to one queue, whose thread decrypts and pushes both RTP and RTCP
// into rtpbin.
GstPad* receiveQueueSource(GstElement* rtpbin, unsigned session) {
  GstPad* sink = gst_element_get_static_pad(rtpbin, ("recv_rtp_sink_" + std::to_string(session)).c_str());
  GstPad* peer = sink != nullptr ? gst_pad_get_peer(sink) : nullptr;
  GstElement* transport = peer != nullptr ? gst_pad_get_parent_element(peer) : nullptr;
  GstPad* source = nullptr;
  if (transport != nullptr && GST_IS_BIN(transport)) {
    GstIterator* elements = gst_bin_iterate_elements(GST_BIN(transport));
    GValue item = G_VALUE_INIT;
    while (source == nullptr && gst_iterator_next(elements, &item) == GST_ITERATOR_OK) {
      auto* element = GST_ELEMENT(g_value_get_object(&item));
      if (isMadeBy(element, "queue")) {
        source = gst_element_get_static_pad(element, "src");
      }
      g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(elements);
  }
  for (GstObject* object : {GST_OBJECT_CAST(transport), GST_OBJECT_CAST(peer), GST_OBJECT_CAST(sink)}) {
    if (object != nullptr) {
      gst_object_unref(object);
    }
  }
  return source;
}

}  // namespace

void WebrtcbinPeerConnection::releaseWhenIdle(unsigned session, std::function<void()> release) {
  GstElement* rtpbin = gst_bin_get_by_name(GST_BIN(webrtc_), "rtpbin");
  GstPad* source = rtpbin != nullptr ? receiveQueueSource(rtpbin, session) : nullptr;
  if (rtpbin != nullptr) {
    gst_object_unref(rtpbin);
  }
  if (source == nullptr) {
    log(LogSeverity::kWarning, "no receiving queue for RTP session " + std::to_string(session) +
                                   ": its ended streams go while its packets may pass");
    release();
    return;
  }
  // Called at once while the pad is idle (its data waiting meanwhile), else on its thread as soon
  // as the packet passing now is through; a session that receives nothing more is idle.
  auto* held = new std::function<void()>(std::move(release));
  handOver(held);
  gst_pad_add_probe(
      source, GST_PAD_PROBE_TYPE_IDLE,
      [](GstPad*, GstPadProbeInfo*, gpointer data) {
        HandOffScope scope(data);
        (*static_cast<std::function<void()>*>(data))();
        return GST_PAD_PROBE_REMOVE;
      },
      held,
      [](gpointer data) {
        takeOver(data);
        delete static_cast<std::function<void()>*>(data);
      });
  gst_object_unref(source);
}

void WebrtcbinPeerConnection::guardSession(unsigned session) {
  {
    std::lock_guard lock(mutex_);
    if (!guardedSessions_.insert(session).second) {
      return;
    }
  }
  GstElement* rtpbin = gst_bin_get_by_name(GST_BIN(webrtc_), "rtpbin");
  if (rtpbin == nullptr) {
    return;
  }
  for (const bool rtcp : {false, true}) {
    const std::string name = (rtcp ? "recv_rtcp_sink_" : "recv_rtp_sink_") + std::to_string(session);
    GstPad* pad = gst_element_get_static_pad(rtpbin, name.c_str());
    if (pad == nullptr) {
      continue;
    }
    struct Guard {
      Context connection;
      unsigned session;
      bool rtcp;
    };
    auto* guard = new Guard{{weak_from_this()}, session, rtcp};
    handOver(guard);
    gst_pad_add_probe(
        pad, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
        [](GstPad*, GstPadProbeInfo* info, gpointer data) {
          HandOffScope scope(data);
          auto* guard = static_cast<Guard*>(data);
          auto self = guard->connection.lock();
          return !self || self->admitsPacket(guard->session, guard->rtcp, info) ? GST_PAD_PROBE_OK : GST_PAD_PROBE_DROP;
        },
        guard,
        [](gpointer data) {
          takeOver(data);
          delete static_cast<Guard*>(data);
        });
    gst_object_unref(pad);
  }
  gst_object_unref(rtpbin);
}

namespace {

// The SSRC rtpssrcdemux routes a packet by: an RTP packet's own; for RTCP, its first packet's
// sender's (SR, RR, APP and feedback carry it in the same place).
std::optional<std::uint32_t> routedSsrc(GstBuffer* buffer, bool rtcp) {
  std::uint8_t header[12];
  const std::size_t needed = rtcp ? 8 : 12;
  if (gst_buffer_extract(buffer, 0, header, needed) != needed || (header[0] >> 6) != 2) {
    return std::nullopt;
  }
  return GST_READ_UINT32_BE(header + (rtcp ? 4 : 8));
}

}  // namespace

bool WebrtcbinPeerConnection::admitsPacket(unsigned session, bool rtcp, GstPadProbeInfo* info) {
  const auto admits = [&](GstBuffer* buffer) {
    const auto ssrc = routedSsrc(buffer, rtcp);
    return !ssrc || endedStreams_.admits(session, *ssrc);
  };
  if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) {
    return admits(GST_PAD_PROBE_INFO_BUFFER(info));
  }
  GstBufferList* list = GST_PAD_PROBE_INFO_BUFFER_LIST(info);
  bool every = true;
  for (guint index = 0; every && index < gst_buffer_list_length(list); ++index) {
    every = admits(gst_buffer_list_get(list, index));
  }
  if (every) {
    return true;
  }
  list = gst_buffer_list_make_writable(list);
  for (guint index = gst_buffer_list_length(list); index > 0; --index) {
    if (!admits(gst_buffer_list_get(list, index - 1))) {
      gst_buffer_list_remove(list, index - 1, 1);
    }
  }
  GST_PAD_PROBE_INFO_DATA(info) = list;
  return gst_buffer_list_length(list) > 0;
}

bool WebrtcbinPeerConnection::addPlayoutBranch(GstElement* tee, const std::string& codec,
                                               const std::shared_ptr<ReceiveChain>& chain,
                                               std::vector<GstElement*>& made) {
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

  // Heard as long as the section the stream belongs to now has its track enabled.
  auto weakChain = std::weak_ptr<ReceiveChain>(chain);
  auto weakSelf = weak_from_this();
  auto* source = new std::shared_ptr<PlayoutMixer::Source>(services_.mixer->addSource([weakChain, weakSelf] {
    auto self = weakSelf.lock();
    auto held = weakChain.lock();
    auto owner = held ? held->section().first : nullptr;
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
  made.insert(made.end(), branch.begin(), branch.end());
  return true;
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

}  // namespace Orvo::Driftwing::Rtc
