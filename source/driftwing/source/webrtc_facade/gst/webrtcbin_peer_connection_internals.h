#pragma once

// The nested types the files of WebrtcbinPeerConnection share.

#include "webrtc_facade/gst/handoff.h"
#include "webrtc_facade/gst/webrtcbin_peer_connection.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

typedef struct _GstPromise GstPromise;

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

  static GstPromise* promise(std::function<void(const GstStructure*, const std::string&)> finish);
};

}  // namespace Orvo::Driftwing::Rtc
