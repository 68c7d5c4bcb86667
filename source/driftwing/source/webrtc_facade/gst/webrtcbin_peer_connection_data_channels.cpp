// WebrtcbinPeerConnection: the data channels the remote side opens.

#include "webrtc_facade/gst/webrtcbin_peer_connection.h"

#include "webrtc_facade/gst/data_channel_acknowledgement.h"

#define GST_USE_UNSTABLE_API
#include <gst/gst.h>
#include <gst/webrtc/webrtc.h>

#include <algorithm>

namespace Orvo::Driftwing::Rtc {

// Admits a data channel opened by the remote side, or refuses it when at least
// kMaxOpenDataChannels known ones are not yet closed. An admitted channel is wrapped, noted in
// dataChannels_ as a weak pointer and posted to the observer, so the list itself keeps no wrapper
// alive. The limit is counted on the snapshot from liveDataChannels(), which locks those weak
// pointers under mutex_ and leaves out the dead ones.
void WebrtcbinPeerConnection::onDataChannel(GstWebRTCDataChannel* channel) {
  std::vector<std::shared_ptr<WebrtcbinDataChannel>> known = liveDataChannels();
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
      DataChannelAcknowledgement::close(refused);
      // Gives back the reference taken in the capture, which kept the channel valid until this
      // task ran.
      gst_object_unref(refused);
    });
    return;
  }
  auto weak = weak_from_this();
  // The callback holds the connection weakly, so a wrapper cannot prolong its life; with the
  // connection gone it answers false.
  auto wrapped = WebrtcbinDataChannel::create(signalling_, channel, [weak] {
    auto self = weak.lock();
    return self && self->admits();
  });
  {
    std::lock_guard lock(mutex_);
    std::erase_if(dataChannels_, [](const auto& each) { return each.expired(); });
    dataChannels_.push_back(wrapped);
  }
  postToObserver([wrapped](PeerConnectionObserver& observer) { observer.onDataChannel(wrapped); });
}

std::vector<std::shared_ptr<WebrtcbinDataChannel>> WebrtcbinPeerConnection::liveDataChannels() const {
  std::vector<std::shared_ptr<WebrtcbinDataChannel>> live;
  std::lock_guard lock(mutex_);
  for (const auto& each : dataChannels_) {
    if (auto channel = each.lock()) {
      live.push_back(std::move(channel));
    }
  }
  return live;
}

}  // namespace Orvo::Driftwing::Rtc
