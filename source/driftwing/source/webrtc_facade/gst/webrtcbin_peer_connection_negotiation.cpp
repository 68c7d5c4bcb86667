// WebrtcbinPeerConnection: the remote and local descriptions, offers and answers, rollback.

#include "webrtc_facade/gst/webrtcbin_peer_connection.h"

#include "webrtc_facade/gst/ascii_case.h"
#include "webrtc_facade/gst/bundled_ice_credentials.h"
#include "webrtc_facade/gst/webrtcbin_peer_connection_internals.h"

#define GST_USE_UNSTABLE_API
#include <gst/gst.h>
#include <gst/rtp/gstrtppayloads.h>
#include <gst/sdp/sdp.h>
#include <gst/webrtc/webrtc.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <thread>
#include <utility>

namespace Orvo::Driftwing::Rtc {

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

// The codecs a media section names, by payload type ("H264/90000"): its rtpmap entries, and the codec
// of each static payload type of its m-line that has none, as such a type needs none (RFC 8866, 6.6;
// RFC 3551: 0 is PCMU/8000, 8 PCMA/8000).
std::vector<std::pair<int, std::string>> sectionFormats(const GstSDPMedia* section) {
  std::vector<std::pair<int, std::string>> formats;
  for (guint attribute = 0; attribute < gst_sdp_media_attributes_len(section); ++attribute) {
    if (const auto entry = rtpmapEntry(gst_sdp_media_get_attribute(section, attribute))) {
      formats.emplace_back(entry->first, std::string(entry->second));
    }
  }
  for (guint index = 0; index < gst_sdp_media_formats_len(section); ++index) {
    const std::string_view format = gst_sdp_media_get_format(section, index);
    int payloadType = -1;
    if (std::from_chars(format.data(), format.data() + format.size(), payloadType).ptr != format.data() + format.size() ||
        payloadType < 0 || payloadType > 127 || GST_RTP_PAYLOAD_IS_DYNAMIC(payloadType) ||
        std::any_of(formats.begin(), formats.end(), [&](const auto& known) { return known.first == payloadType; })) {
      continue;
    }
    const GstRTPPayloadInfo* info = gst_rtp_payload_info_for_pt(static_cast<guint8>(payloadType));
    if (info != nullptr && info->encoding_name != nullptr && info->clock_rate != 0) {
      formats.emplace_back(payloadType, std::string(info->encoding_name) + "/" + std::to_string(info->clock_rate));
    }
  }
  return formats;
}

// The codecs of each media section by mid, as sectionFormats names them.
WebrtcbinPeerConnection::SectionCodecs sectionCodecs(const GstSDPMessage* message) {
  WebrtcbinPeerConnection::SectionCodecs result;
  for (guint index = 0; index < gst_sdp_message_medias_len(message); ++index) {
    const GstSDPMedia* section = gst_sdp_message_get_media(message, index);
    const char* mid = gst_sdp_media_get_attribute_val(section, "mid");
    result[mid != nullptr ? mid : std::to_string(index)] = sectionFormats(section);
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

// The mids of a BUNDLE group attribute, or nothing for another attribute.
std::optional<std::vector<std::string>> bundleGroup(const GstSDPAttribute* attribute) {
  if (attribute->key == nullptr || std::string_view(attribute->key) != "group" || attribute->value == nullptr) {
    return std::nullopt;
  }
  std::istringstream words(attribute->value);
  std::string semantics;
  words >> semantics;
  if (semantics != "BUNDLE") {
    return std::nullopt;
  }
  std::vector<std::string> mids;
  for (std::string mid; words >> mid;) {
    mids.push_back(mid);
  }
  return mids;
}

// Rewrites each BUNDLE group of a message with `change`, which may reorder or drop its mids; a group left
// empty goes.
void rewriteBundleGroups(GstSDPMessage* message,
                         const std::function<void(std::vector<std::string>&)>& change) {
  for (guint index = 0; index < gst_sdp_message_attributes_len(message);) {
    std::optional<std::vector<std::string>> mids = bundleGroup(gst_sdp_message_get_attribute(message, index));
    if (!mids) {
      ++index;
      continue;
    }
    change(*mids);
    if (mids->empty()) {
      gst_sdp_message_remove_attribute(message, index);
      continue;
    }
    std::string value = "BUNDLE";
    for (const std::string& mid : *mids) {
      value += ' ' + mid;
    }
    GstSDPAttribute group;
    gst_sdp_attribute_set(&group, "group", value.c_str());
    // The message takes the new attribute's contents and frees the old one's.
    gst_sdp_message_replace_attribute(message, index, &group);
    ++index;
  }
}

// Leads each BUNDLE group of an offer with its first section the answer takes, where the offer leads it
// with one the answer refuses (`refused`, by mid). The answer's group leaves the refused section out, and
// webrtcbin bundles on the transport of the section leading the offer's group and refuses an answer led by
// another ("no session found"): given the group as led by the taken section, it bundles on the transport
// the answer names, as an answerer may choose.
void leadBundleGroupsWithTakenSections(GstSDPMessage* offer, const std::set<std::string>& refused) {
  rewriteBundleGroups(offer, [&refused](std::vector<std::string>& mids) {
    const auto taken =
        std::find_if(mids.begin(), mids.end(), [&refused](const std::string& mid) { return !refused.contains(mid); });
    if (taken != mids.end()) {
      std::rotate(mids.begin(), taken, std::next(taken));
    }
  });
}

// Whether a media section carries the attribute. A flag (a=bundle-only) that webrtcbin writes itself
// has no value at all, where the parser gives one read from text an empty value: asking for the
// value would take webrtcbin's own bundle-only sections for sections without it.
bool hasAttribute(const GstSDPMedia* section, std::string_view key) {
  for (guint index = 0; index < gst_sdp_media_attributes_len(section); ++index) {
    const GstSDPAttribute* attribute = gst_sdp_media_get_attribute(section, index);
    if (attribute->key != nullptr && attribute->key == key) {
      return true;
    }
  }
  return false;
}

// The mids of the sections a description refuses: port 0, and not a bundled section's "bundle-only".
std::set<std::string> refusedSections(const GstSDPMessage* message) {
  std::set<std::string> refused;
  for (guint index = 0; index < gst_sdp_message_medias_len(message); ++index) {
    const GstSDPMedia* section = gst_sdp_message_get_media(message, index);
    const char* mid = gst_sdp_media_get_attribute_val(section, "mid");
    if (mid != nullptr && gst_sdp_media_get_port(section) == 0 && !hasAttribute(section, "bundle-only")) {
      refused.insert(mid);
    }
  }
  return refused;
}

// Takes each section a description refuses out of its BUNDLE groups (RFC 8843, 7.3.3). A libwebrtc
// edge takes a refused section at the head of a group for a refusal of the whole group, and drops
// every bundled transport with it: the data channel and every other stream. Returns those sections.
std::set<std::string> leaveRefusedSectionsOutOfBundleGroups(GstSDPMessage* message) {
  std::set<std::string> refused = refusedSections(message);
  rewriteBundleGroups(message, [&refused](std::vector<std::string>& mids) {
    std::erase_if(mids, [&refused](const std::string& mid) { return refused.contains(mid); });
  });
  return refused;
}

// Refuses a section of a message: port 0, and no bundle-only, which would keep it in use.
void refuseSection(const GstSDPMedia* section) {
  // The section lives in the message, which is ours to change; GstSDP hands out no writable one.
  auto* writable = const_cast<GstSDPMedia*>(section);
  gst_sdp_media_set_port_info(writable, 0, 0);
  for (guint attribute = gst_sdp_media_attributes_len(writable); attribute > 0; --attribute) {
    const GstSDPAttribute* entry = gst_sdp_media_get_attribute(writable, attribute - 1);
    if (entry->key != nullptr && std::string_view(entry->key) == "bundle-only") {
      gst_sdp_media_remove_attribute(writable, attribute - 1);
    }
  }
}

// Refuses the sections of these mids in an offer. webrtcbin offers a section that the client's
// answer refused again, bundled and receiving, and the edge would take it back: a refused section
// stays refused (RFC 8829, 5.2.2).
void refuseSectionsAgain(GstSDPMessage* offer, const std::set<std::string>& mids) {
  for (guint index = 0; index < gst_sdp_message_medias_len(offer); ++index) {
    const GstSDPMedia* section = gst_sdp_message_get_media(offer, index);
    const char* mid = gst_sdp_media_get_attribute_val(section, "mid");
    if (mid != nullptr && mids.contains(mid)) {
      refuseSection(section);
    }
  }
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

// Encoding names the receive chains can depacketize.
bool receivable(MediaKind kind, const std::string& name) {
  if (kind == MediaKind::kVideo) {
    return name == "H264" || name == "H265";
  }
  return name == "OPUS" || name == "PCMA" || name == "PCMU";
}

}  // namespace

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
  // The sections an answer to this offer refuses (refuseUntakenSections): audio or video naming no
  // codec the client takes.
  std::set<std::string> refused;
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
    // The SSRCs the section announces (a=ssrc:<n> <attribute>), each once.
    for (guint attribute = 0; attribute < gst_sdp_media_attributes_len(section); ++attribute) {
      const GstSDPAttribute* entry = gst_sdp_media_get_attribute(section, attribute);
      if (entry->key == nullptr || std::string_view(entry->key) != "ssrc" || entry->value == nullptr) {
        continue;
      }
      const std::string_view value = entry->value;
      std::uint32_t ssrc = 0;
      if (std::from_chars(value.data(), value.data() + value.size(), ssrc).ec == std::errc() &&
          !info.announces(ssrc)) {
        info.ssrcs.push_back(ssrc);
      }
      if (const auto found = value.find(" msid:"); msid.empty() && found != std::string_view::npos) {
        msid = value.substr(found + 6);
      }
    }
    if (!msid.empty()) {
      const auto space = msid.find(' ');
      info.streamId = msid.substr(0, space);
      info.trackId = space == std::string::npos ? std::string() : msid.substr(space + 1);
    }
    const bool sendonly = hasAttribute(section, "sendonly");
    const bool recvonly = hasAttribute(section, "recvonly");
    const bool inactive = hasAttribute(section, "inactive");
    // A bundled section may carry port 0 with bundle-only and still be in use.
    const bool inUse = gst_sdp_media_get_port(section) != 0 || hasAttribute(section, "bundle-only");
    info.remoteSends = (kind == "audio" || kind == "video") && inUse && !recvonly && !inactive;
    (void)sendonly;
    for (const auto& [payloadType, codec] : sectionFormats(section)) {
      const std::string_view encoding = codec;
      const auto slash = encoding.find('/');
      int clock = 0;
      if (slash != std::string_view::npos &&
          std::from_chars(encoding.data() + slash + 1, encoding.data() + encoding.size(), clock).ec != std::errc()) {
        continue;
      }
      info.codecs[payloadType] = {asciiUpper(encoding.substr(0, slash)), clock};
    }
    if (kind == "application") {
      info.application = true;
      info.remoteSends = false;
    }
    // A section naming no codec the client takes is refused in the answer. Its track stays: through
    // it the client tells the stream that its codec does not play.
    if (!info.application && std::none_of(info.codecs.begin(), info.codecs.end(), [&](const auto& codec) {
          return takes(info.kind, codec.second.first);
        })) {
      refused.insert(info.mid);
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
    leadBundleGroupsWithTakenSections(message, refused);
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
        // Before the description's sections are taken: which RTP session each is of tells their
        // streams apart.
        self->watchDtlsTransports();
        self->applyRemote(description, media);
        self->applyNegotiatedCodecs(negotiated);
        self->completeLater(std::move(done), RtcError::success());
      });
  g_signal_emit_by_name(webrtc_, "set-remote-description", session, promise);
  gst_promise_unref(promise);
  gst_webrtc_session_description_free(session);
}

bool WebrtcbinPeerConnection::takes(MediaKind kind, const std::string& name) const {
  if (!receivable(kind, name)) {
    return false;
  }
  if (kind == MediaKind::kAudio || !decoders_) {
    return true;
  }
  const std::vector<VideoFormat> formats = decoders_->supportedFormats();
  return std::any_of(formats.begin(), formats.end(),
                     [&name](const VideoFormat& format) { return asciiUpper(format.name) == name; });
}

void WebrtcbinPeerConnection::refuseUntakenSections(GstSDPMessage* answer) const {
  for (guint index = 0; index < gst_sdp_message_medias_len(answer); ++index) {
    const GstSDPMedia* section = gst_sdp_message_get_media(answer, index);
    const char* media = gst_sdp_media_get_media(section);
    if (gst_sdp_media_get_port(section) == 0) {
      // A section webrtcbin refused itself (one offered again with a codec its transceiver does not
      // name): it writes the offer's section with port 0, bundle-only and all.
      refuseSection(section);
      continue;
    }
    if (media == nullptr) {
      continue;
    }
    const std::string_view kindName = media;
    if (kindName != "audio" && kindName != "video") {
      continue;
    }
    const MediaKind kind = kindName == "audio" ? MediaKind::kAudio : MediaKind::kVideo;
    const auto formats = sectionFormats(section);
    if (std::none_of(formats.begin(), formats.end(), [&](const auto& format) {
          return takes(kind, asciiUpper(std::string_view(format.second).substr(0, format.second.find('/'))));
        })) {
      refuseSection(section);
    }
  }
}

void WebrtcbinPeerConnection::prepareReceivers(const std::vector<MediaInfo>& media) {
  GArray* existing = nullptr;
  g_signal_emit_by_name(webrtc_, "get-transceivers", &existing);
  // webrtcbin's transceivers by mid, held until the end.
  std::map<std::string, GstWebRTCRTPTransceiver*> known;
  if (existing != nullptr) {
    for (guint index = 0; index < existing->len; ++index) {
      GstWebRTCRTPTransceiver* transceiver = g_array_index(existing, GstWebRTCRTPTransceiver*, index);
      gchar* mid = nullptr;
      g_object_get(transceiver, "mid", &mid, nullptr);
      if (mid != nullptr) {
        known.emplace(mid, GST_WEBRTC_RTP_TRANSCEIVER(gst_object_ref(transceiver)));
        g_free(mid);
      }
    }
    g_array_unref(existing);
  }
  for (const MediaInfo& info : media) {
    if (!info.remoteSends) {
      continue;
    }
    const auto transceiver = known.find(info.mid);
    GstCaps* caps = gst_caps_new_empty();
    for (const auto& [payloadType, codec] : info.codecs) {
      const auto& [name, clock] = codec;
      if (!takes(info.kind, name)) {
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
    if (transceiver != known.end()) {
      // A section offered again keeps its transceiver, which names the codecs and payload types
      // agreed before (or none the client takes, for a section it refused): webrtcbin refuses a
      // section whose offer names other ones, as the edge's payload type changed, or a codec
      // offered in place of the refused one.
      g_object_set(transceiver->second, "codec-preferences", caps, nullptr);
    } else {
      GstWebRTCRTPTransceiver* added = nullptr;
      g_signal_emit_by_name(webrtc_, "add-transceiver", GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_RECVONLY, caps, &added);
      if (added != nullptr) {
        gst_object_unref(added);
      }
    }
    gst_caps_unref(caps);
  }
  for (const auto& [mid, transceiver] : known) {
    gst_object_unref(transceiver);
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
  std::vector<std::pair<std::string, std::shared_ptr<WebrtcbinTransceiver>>> removed;
  std::map<std::string, std::vector<std::uint32_t>> announced;  // by the description each section started in
  std::set<std::string> unreceived;
  {
    std::lock_guard lock(mutex_);
    if (description.type == SdpType::kOffer) {
      pendingRemote_ = description;
    } else {
      currentRemote_ = description;
      pendingRemote_.reset();
    }
    for (const MediaInfo& info : remoteMedia_) {
      announced[info.mid] = info.ssrcs;
    }
    remoteMedia_ = media;
    // A peer that sends no media any more (a camera's last stream ended) is quiet on purpose.
    receiving_->onRemoteMedia(
        std::any_of(media.begin(), media.end(), [](const MediaInfo& info) { return info.remoteSends; }));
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
        endedStreams_.readmit(info.ssrcs);
        takeBackReleased(info.mid, info.ssrcs);
        auto transceiver = std::make_shared<WebrtcbinTransceiver>(signalling_, info.kind, info.mid, receiver);
        transceivers_.emplace(info.mid, transceiver);
        transceiverOrder_.push_back(transceiver);
        added.push_back(transceiver);
      } else if (!info.remoteSends && !found->second->webrtcbinSender()->sends()) {
        // The section ended: its receiver goes, with all that receiving it holds. A section of the
        // client's own sending (its microphone), which the remote side may only receive, stays: no
        // track was announced for it, and its sender sends on.
        removed.emplace_back(info.mid, found->second);
        std::erase(transceiverOrder_, found->second);
        transceivers_.erase(found);
      }
    }
    moveStreamsToTheirSections();
    // A stream that no section takes (sent again on a section that this description does not start
    // again, or handed to a section of another kind) is received by none: it goes as an ended
    // section's do.
    for (const auto& [mid, path] : receivePaths_) {
      const bool endsNow = std::any_of(removed.begin(), removed.end(), [&](const auto& entry) { return entry.first == mid; });
      if (!path.chain->section().first && !endsNow) {
        unreceived.insert(mid);
      }
    }
  }
  for (const auto& [mid, transceiver] : removed) {
    auto receiver = transceiver->webrtcbinReceiver();
    postToObserver([receiver](PeerConnectionObserver& observer) { observer.onRemoveTrack(receiver); });
    endReceiving(mid, receiver, announced[mid]);
  }
  for (const std::string& mid : unreceived) {
    endReceiving(mid, nullptr, {}, true);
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
  if (answer) {
    refuseUntakenSections(description->sdp);
  } else {
    std::lock_guard lock(mutex_);
    refuseSectionsAgain(description->sdp, refusedMids_);
  }
  const std::set<std::string> refused = leaveRefusedSectionsOutOfBundleGroups(description->sdp);
  SessionDescription local{answer ? SdpType::kAnswer : SdpType::kOffer, sdpText(description->sdp)};
  const std::vector<std::string> mids = sectionMids(description->sdp);
  SectionCodecs negotiated;
  if (answer) {
    negotiated = sectionCodecs(description->sdp);
  }
  auto weak = weak_from_this();
  GstPromise* promise = PendingOperation::promise(
      [weak, local, mids, answer, negotiated, refused, done](const GstStructure*, const std::string& error) mutable {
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
          if (answer) {
            self->refusedMids_ = refused;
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

}  // namespace Orvo::Driftwing::Rtc
