#include "webrtc_facade/gst/data_channel_acknowledgement.h"

#include "webrtc_facade/gst/handoff.h"

#define GST_USE_UNSTABLE_API
#include <gst/webrtc/webrtc.h>

namespace Orvo::Driftwing::Rtc {

namespace {

GQuark acknowledgementKey() {
  static const GQuark key = g_quark_from_static_string("mosaiq-data-channel-acknowledgement");
  return key;
}

DataChannelAcknowledgement* acknowledgementOf(GstWebRTCDataChannel* channel) {
  return static_cast<DataChannelAcknowledgement*>(g_object_get_qdata(G_OBJECT(channel), acknowledgementKey()));
}

}  // namespace

void DataChannelAcknowledgement::follow(GstWebRTCDataChannel* channel) {
  if (acknowledgementOf(channel) != nullptr) {
    return;
  }
  // Owned by the channel: its signal handlers go before its data when it is finalized.
  auto* acknowledgement = new DataChannelAcknowledgement;
  handOver(acknowledgement);
  g_object_set_qdata_full(G_OBJECT(channel), acknowledgementKey(), acknowledgement, [](gpointer data) {
    takeOver(data);
    delete static_cast<DataChannelAcknowledgement*>(data);
  });
  // webrtcbin notifies the buffered amount as what it counted leaves; the acknowledgement is the
  // first thing it counts for a channel of the peer.
  g_signal_connect(channel, "notify::buffered-amount",
                   G_CALLBACK(+[](GstWebRTCDataChannel* notifier, GParamSpec*, gpointer data) {
                     HandOffScope scope(data);
                     static_cast<DataChannelAcknowledgement*>(data)->onBufferedAmount(notifier);
                   }),
                   acknowledgement);
}

void DataChannelAcknowledgement::close(GstWebRTCDataChannel* channel) {
  if (DataChannelAcknowledgement* acknowledgement = acknowledgementOf(channel)) {
    HandOffScope scope(acknowledgement);
    std::lock_guard lock(acknowledgement->mutex_);
    if (!acknowledgement->sent_) {
      acknowledgement->closeWanted_ = true;
      return;
    }
  }
  gst_webrtc_data_channel_close(channel);
}

void DataChannelAcknowledgement::onBufferedAmount(GstWebRTCDataChannel* channel) {
  guint64 buffered = 0;
  g_object_get(channel, "buffered-amount", &buffered, nullptr);
  {
    std::lock_guard lock(mutex_);
    if (sent_ || buffered != 0) {
      return;
    }
    sent_ = true;
    if (!closeWanted_) {
      return;
    }
  }
  gst_webrtc_data_channel_close(channel);
}

}  // namespace Orvo::Driftwing::Rtc
