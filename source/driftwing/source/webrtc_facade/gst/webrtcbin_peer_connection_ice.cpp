// WebrtcbinPeerConnection: ICE candidates both ways, and the selected candidate pair.

#include "webrtc_facade/gst/webrtcbin_peer_connection.h"

#include "webrtc_facade/gst/webrtcbin_peer_connection_internals.h"
#include "webrtc_facade/network_adapter.h"

#define GST_USE_UNSTABLE_API
#include <gst/gst.h>
#include <gst/webrtc/webrtc.h>

#include <utility>

namespace Orvo::Driftwing::Rtc {

namespace {

// A candidate as the ICE agent reports it, in the names the observer expects ("local" for host,
// "stun" for server reflexive).
Candidate candidateFromStats(const GstWebRTCICECandidateStats& stats, bool local) {
  Candidate candidate;
  // A string cannot be built from a null pointer, so fields the agent left unset become empty.
  candidate.address = stats.ipaddr != nullptr ? stats.ipaddr : "";
  candidate.port = static_cast<int>(stats.port);
  candidate.protocol = stats.proto != nullptr ? stats.proto : "";
  const std::string kind = stats.type != nullptr ? stats.type : "";
  // Other kinds pass unchanged: "srflx" becomes "stun", while "relay" stays "relay".
  candidate.type = kind == "host" ? "local" : kind == "srflx" ? "stun" : kind;
  candidate.priority = stats.prio;
  // Only a local candidate's address belongs to an adapter of this machine.
  if (local) {
    candidate.adapterType = adapterTypeOfAddress(candidate.address);
  }
  return candidate;
}

}  // namespace

// Adds the mid to a locally gathered candidate and posts it to the observer. A null or empty
// candidate is dropped, so the observer gets no empty line as an end marker.
void WebrtcbinPeerConnection::onIceCandidate(unsigned mlineIndex, const char* candidate) {
  if (candidate == nullptr || *candidate == '\0') {
    return;
  }
  std::string mid;
  {
    std::lock_guard lock(mutex_);
    // The local mids come first, the remote sections fill in beyond them. With two local mids and
    // three remote sections, index 2 takes the third remote mid, and index 3 leaves the mid empty
    // so that only the index names the section.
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

// Checks a remote candidate, finds its media section and hands it to webrtcbin. Refusals and
// webrtcbin's reply alike reach done through completeLater; a remote description, pending or
// current, must exist first.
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
    // A matching mid overrides the index sent along: mid "b" with index 0 goes to 1 when the
    // sections are "a", "b". A mid that matches nothing leaves the index in force, to be checked
    // against the section count below.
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
  // The promise may be answered late, so it holds the connection weakly; done is completed only
  // while the connection still exists.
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

// Subscribes to pair changes of the ICE transport beneath a DTLS transport, once per ICE transport
// even if called again or if several DTLS transports share it.
void WebrtcbinPeerConnection::watchIceTransport(GstWebRTCDTLSTransport* transport) {
  GstWebRTCICETransport* ice = nullptr;
  g_object_get(transport, "transport", &ice, nullptr);
  if (ice == nullptr) {
    return;
  }
  bool fresh = false;
  {
    std::lock_guard lock(mutex_);
    // The set decides who owns the reference from g_object_get: a new entry keeps it, a repeated
    // one gives it back below.
    fresh = watchedTransports_.insert(ice).second;
  }
  if (!fresh) {
    gst_object_unref(ice);
    return;
  }
  // Keep the reference until the destructor; the handler is disconnected in close().
  connect(ice, "on-selected-candidate-pair-change", G_CALLBACK(+[](GstWebRTCICETransport*, gpointer data) {
            if (auto self = static_cast<Context*>(data)->lock(); self && !self->closed_) {
              // pairMutex_ is taken before mutex_, which selectedPair() locks inside; code holding
              // mutex_ must therefore not wait for pairMutex_.
              std::lock_guard lock(self->pairMutex_);
              self->reportSelectedPair();
            }
          }));
}

// Asks the watched transports in turn and returns the first complete pair, or nothing if there is
// no ICE agent or no pair yet.
std::optional<CandidatePair> WebrtcbinPeerConnection::selectedPair() const {
  std::vector<void*> transports;
  {
    std::lock_guard lock(mutex_);
    // Copied so that the GStreamer calls below run without mutex_; the references kept by
    // watchIceTransport() keep the pointers valid.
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
      // Converted before the stats are freed, since their strings go with them. Either side may be
      // set without the other, hence the separate frees.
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
  // No pair, or the one last reported, posts nothing. A missing pair does not clear reportedPair_,
  // so the sequence A, none, A is reported once.
  if (!pair || pair == reportedPair_) {
    return;
  }
  reportedPair_ = pair;
  postToObserver([pair = *pair](PeerConnectionObserver& observer) { observer.onSelectedCandidatePairChange(pair); });
}

}  // namespace Orvo::Driftwing::Rtc
