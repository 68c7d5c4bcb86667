// WebrtcbinPeerConnection: webrtcbin's statistics report, completed with what the receive paths,
// the data channels and the transport know.

#include "webrtc_facade/gst/webrtcbin_peer_connection.h"

#include "webrtc_facade/gst/webrtcbin_peer_connection_internals.h"
#include "webrtc_facade/stats_json.h"

#define GST_USE_UNSTABLE_API
#include <gst/gst.h>
#include <gst/webrtc/webrtc.h>

#include <set>
#include <utility>

namespace Orvo::Driftwing::Rtc {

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

}  // namespace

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
  const std::vector<std::shared_ptr<WebrtcbinDataChannel>> channels = liveDataChannels();
  PeerConnectionState connection = PeerConnectionState::kNew;
  {
    std::lock_guard lock(mutex_);
    transceivers = transceiverOrder_;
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

  // The data channels as this side knows them, in place of webrtcbin's: those connecting or open,
  // one object per id, the newest (an id passes to a newer channel once its old one is closed).
  std::erase_if(objects, [](const StatsObject& existing) { return existing.type() == "data-channel"; });
  std::set<int> reported;
  for (auto channel = channels.rbegin(); channel != channels.rend(); ++channel) {
    const DataState state = (*channel)->state();
    if (state == DataState::kClosing || state == DataState::kClosed || !reported.insert((*channel)->id()).second) {
      continue;
    }
    const DataChannelCounters counters = (*channel)->counters();
    StatsObject object("data-channel", "data-channel-" + std::to_string((*channel)->id()));
    object.set("label", (*channel)->label());
    object.set("dataChannelIdentifier", (*channel)->id());
    object.set("state", state == DataState::kOpen ? "open" : "connecting");
    object.set("bytesReceived", counters.bytesReceived);
    object.set("bytesSent", counters.bytesSent);
    object.set("messagesReceived", static_cast<std::uint64_t>(counters.messagesReceived));
    object.set("messagesSent", static_cast<std::uint64_t>(counters.messagesSent));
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

}  // namespace Orvo::Driftwing::Rtc
