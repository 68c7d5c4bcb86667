// WebrtcbinPeerConnection: the transports negotiation made; the remote DTLS certificate checked
// against the description, the traffic watched and the datagram hook on every ICE source.

#include "webrtc_facade/gst/webrtcbin_peer_connection.h"

#include "webrtc_facade/gst/handoff.h"
#include "webrtc_facade/gst/webrtcbin_peer_connection_internals.h"

#define GST_USE_UNSTABLE_API
#include <gst/gst.h>
#include <gst/webrtc/webrtc.h>

#include <cstdint>
#include <span>

namespace Orvo::Driftwing::Rtc {

namespace {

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

void WebrtcbinPeerConnection::watchDtlsTransports() {
  std::vector<GstWebRTCDTLSTransport*> transports;
  std::map<unsigned, std::set<std::string>> sessionMids;
  GArray* list = nullptr;
  g_signal_emit_by_name(webrtc_, "get-transceivers", &list);
  if (list != nullptr) {
    for (guint index = 0; index < list->len; ++index) {
      GstWebRTCRTPTransceiver* transceiver = g_array_index(list, GstWebRTCRTPTransceiver*, index);
      GstWebRTCRTPReceiver* receiver = nullptr;
      gchar* mid = nullptr;
      g_object_get(transceiver, "receiver", &receiver, "mid", &mid, nullptr);
      if (receiver != nullptr) {
        GstWebRTCDTLSTransport* transport = nullptr;
        g_object_get(receiver, "transport", &transport, nullptr);
        if (transport != nullptr) {
          transports.push_back(transport);
          guint session = 0;
          g_object_get(transport, "session-id", &session, nullptr);
          if (mid != nullptr) {
            sessionMids[session].insert(mid);
          }
        }
        gst_object_unref(receiver);
      }
      g_free(mid);
    }
    g_array_unref(list);
  }
  {
    std::lock_guard lock(mutex_);
    sessionMids_ = std::move(sessionMids);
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
          watchReceiving(pad);
          if (config_.datagramHook) {
            DatagramReceiveHook* hook = config_.datagramHook().release();
            handOver(hook);
            gst_pad_add_probe(pad, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST), hookProbe, hook, [](gpointer data) {
              takeOver(data);
              delete static_cast<DatagramReceiveHook*>(data);
            });
          }
          gst_object_unref(pad);
        }
      }
    }
    g_value_reset(&item);
  }
  g_value_unset(&item);
  gst_iterator_free(iterator);
}

void WebrtcbinPeerConnection::watchReceiving(GstPad* pad) {
  // libnice hands on what its ICE checks leave: every datagram of the selected pair.
  auto* watch = new std::shared_ptr<ReceivingWatch>(receiving_);
  handOver(watch);
  gst_pad_add_probe(
      pad, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
      [](GstPad*, GstPadProbeInfo* info, gpointer data) {
        auto* watch = static_cast<std::shared_ptr<ReceivingWatch>*>(data);
        HandOffScope scope(watch);
        const auto now = ReceivingWatch::Clock::now();
        auto tell = [&](GstBuffer* buffer) {
          std::uint8_t first = 0;
          gst_buffer_extract(buffer, 0, &first, 1);
          (*watch)->onDatagram(now, first);
        };
        if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) {
          tell(GST_PAD_PROBE_INFO_BUFFER(info));
        } else if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER_LIST) {
          GstBufferList* list = GST_PAD_PROBE_INFO_BUFFER_LIST(info);
          for (guint index = 0; index < gst_buffer_list_length(list); ++index) {
            tell(gst_buffer_list_get(list, index));
          }
        }
        return GST_PAD_PROBE_OK;
      },
      watch,
      [](gpointer data) {
        takeOver(data);
        delete static_cast<std::shared_ptr<ReceivingWatch>*>(data);
      });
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

}  // namespace Orvo::Driftwing::Rtc
