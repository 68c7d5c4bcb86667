#pragma once

#include <mutex>

typedef struct _GstWebRTCDataChannel GstWebRTCDataChannel;

namespace Orvo::Driftwing::Rtc {

// Whether webrtcbin has sent its acknowledgement of a channel the peer opens. webrtcbin announces
// the channel and only then, on another thread, hands its acknowledgement to the channel's
// outgoing stream. A close in between ends that stream first: the acknowledgement is turned away
// but stays counted as buffered, and webrtcbin, waiting for nothing to be buffered, never
// finishes the close. The channel then stays closing on this side and keeps its id, and the
// peer's next channel on that id is taken for it and never announced. So a channel of the peer
// is closed only once its acknowledgement has left.
class DataChannelAcknowledgement {
 public:
  // Follows a channel of the peer from its making, before anything of it is received.
  static void follow(GstWebRTCDataChannel* channel);
  // Closes the channel: now when its acknowledgement has left or it is not followed, otherwise
  // on the thread that sends the acknowledgement, once it has.
  static void close(GstWebRTCDataChannel* channel);

 private:
  void onBufferedAmount(GstWebRTCDataChannel* channel);

  std::mutex mutex_;
  bool sent_ = false;
  bool closeWanted_ = false;
};

}  // namespace Orvo::Driftwing::Rtc
