// WebrtcbinPeerConnection: the pipeline and its signals, the states, the observer, closing.

#include "webrtc_facade/gst/webrtcbin_peer_connection.h"

#include "webrtc_facade/gst/data_channel_acknowledgement.h"
#include "webrtc_facade/gst/ice_receive_buffer.h"
#include "webrtc_facade/gst/ice_server_urls.h"
#include "webrtc_facade/gst/webrtcbin_peer_connection_internals.h"

#define GST_USE_UNSTABLE_API
#include <gst/gst.h>
#include <gst/webrtc/webrtc.h>

#include <utility>

namespace Orvo::Driftwing::Rtc {

namespace {

// The default covers STABLE and any value the switch does not name, so a value this code does not
// know reads as kStable.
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

// NEW and any unlisted value come out as kNew. The result is only webrtcbin's view: onStateNotify
// and updateConnectionState may still replace it before it is stored.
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

// Anything the switch does not list, NEW included, becomes kNew.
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

// Only GATHERING and COMPLETE are told apart; the rest reads as kNew.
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

}  // namespace

// Wraps `finish` in a heap object that travels with the promise and is deleted by its destroy
// notify. `finish` runs once: from the change function when the promise settles, or from the
// destroy notify when the promise is freed without that. Callers must tell failure by a non-empty
// message, since a success may also bring a null reply.
GstPromise* WebrtcbinPeerConnection::PendingOperation::promise(
    std::function<void(const GstStructure*, const std::string&)> finish) {
  auto* operation = new PendingOperation{std::move(finish)};
  handOver(operation);
  return gst_promise_new_with_change_func(
      [](GstPromise* promise, gpointer data) {
        auto* self = static_cast<PendingOperation*>(data);
        HandOffScope scope(self);
        // Whichever of the two callbacks gets here first flips the flag and reports. After a
        // normal reply the destroy notify finds true and only deletes the object.
        if (self->finished.exchange(true)) {
          return;
        }
        // The change function runs once the promise has left its pending state, so this wait
        // returns at once. An interrupted and an expired promise both end here.
        if (gst_promise_wait(promise) != GST_PROMISE_RESULT_REPLIED) {
          self->finish(nullptr, "operation interrupted");
          return;
        }
        const GstStructure* reply = gst_promise_get_reply(promise);
        // Stays null if the field holds something other than a GError, in which case the generic
        // message below is used.
        GError* error = nullptr;
        if (reply != nullptr && gst_structure_has_field(reply, "error")) {
          gst_structure_get(reply, "error", G_TYPE_ERROR, &error, nullptr);
          // Copied into a string before the GError is freed, as its text goes with it.
          const std::string message = error != nullptr ? error->message : "operation failed";
          if (error != nullptr) {
            g_error_free(error);
          }
          self->finish(nullptr, message);
          return;
        }
        // The reply belongs to the promise, so `finish` must copy whatever it wants to keep after
        // it returns.
        self->finish(reply, {});
      },
      operation,
      [](gpointer data) {
        auto* self = static_cast<PendingOperation*>(data);
        takeOver(self);
        // True only for a promise freed before its change function got to report; without this the
        // caller would wait for an answer that cannot come.
        if (!self->finished.exchange(true)) {
          self->finish(nullptr, "operation dropped");
        }
        delete self;
      });
}

std::shared_ptr<WebrtcbinPeerConnection> WebrtcbinPeerConnection::create(std::shared_ptr<TaskRunner> signalling,
                                                                         std::shared_ptr<QueueThread> worker,
                                                                         PeerConnectionObserver* observer,
                                                                         const PeerConnectionConfig& config,
                                                                         std::shared_ptr<VideoDecoderFactory> decoders,
                                                                         FactoryServices services) {
  // The shared_ptr has to exist before start() runs, because connect() and startReceivingTicks()
  // take weak_from_this(), which is empty until a shared_ptr owns the object. The constructor is
  // private, which rules out make_shared.
  std::shared_ptr<WebrtcbinPeerConnection> connection(new WebrtcbinPeerConnection(
      std::move(signalling), std::move(worker), observer, config, std::move(decoders), std::move(services)));
  // A start that fails halfway may already have connected handlers or set element states; close()
  // undoes these before the caller gets null.
  if (!connection->start()) {
    connection->close();
    return nullptr;
  }
  return connection;
}

// Only stores what it is given. Building the pipeline is left to start(), which can report failure
// and needs the owning shared_ptr.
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

// close() comes first, so that handlers are disconnected and the pipeline is at NULL before the
// references below are given back. By now weak_from_this() no longer locks, so late callbacks find
// no connection.
WebrtcbinPeerConnection::~WebrtcbinPeerConnection() {
  close();
  for (void* object : watchedTransports_) {
    // The set holds untyped pointers; the type check selects the transports whose reference is
    // given back here.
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
  // Adding webrtc_ to the pipeline passed its floating reference on, so releasing the pipeline
  // releases both. Unreferencing webrtc_ as well would free it twice; that is right only when
  // there is no pipeline.
  if (pipeline_ != nullptr) {
    gst_object_unref(pipeline_);
  } else if (webrtc_ != nullptr) {
    gst_object_unref(webrtc_);
  }
}

// The handler gets a weak pointer in a context of its own, so a connected signal does not keep the
// connection alive. GLib calls the destroy notify when the handler is disconnected or the instance
// goes, and that deletes the context.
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
  // close() walks this list under the same lock to disconnect what was recorded.
  std::lock_guard lock(handlersMutex_);
  handlers_.emplace_back(instance, handler);
}

// Makes the pipeline, configures it, connects the signals and only then sets it playing, so that
// no early signal is missed. Returns false when webrtcbin is not available or the pipeline refuses
// to play; create() then cleans up.
bool WebrtcbinPeerConnection::start() {
  webrtc_ = gst_element_factory_make("webrtcbin", nullptr);
  if (webrtc_ == nullptr) {
    return false;
  }
  pipeline_ = gst_pipeline_new(nullptr);
  // Nothing reads this pipeline's bus, and each message waiting there holds the element that sent
  // it: an ended section's receive path, out of the pipeline, lived on in its state changes, with
  // the packets it had queued, for as long as the connection. Every message is dropped as it comes.
  GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(pipeline_));
  gst_bus_set_sync_handler(
      bus,
      [](GstBus*, GstMessage* message, gpointer) {
        // With GST_BUS_DROP the bus leaves the message to the handler, so without this unref each
        // one would leak, along with its hold on the sender.
        gst_message_unref(message);
        return GST_BUS_DROP;
      },
      nullptr, nullptr);
  gst_object_unref(bus);
  gst_bin_add(GST_BIN(pipeline_), webrtc_);

  // Any policy other than max-bundle and max-compat is passed on as balanced.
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
  // The property is looked up first because not every ICE agent class has it, and setting an
  // unknown one makes GLib warn. The same check guards "agent" and "upnp" below.
  if (ice_ != nullptr && g_object_class_find_property(G_OBJECT_GET_CLASS(ice_), "ice-tcp") != nullptr) {
    g_object_set(ice_, "ice-tcp", config_.tcpCandidates ? TRUE : FALSE, nullptr);
  }
  // No UPnP: libnice would otherwise ask the user's router to open a port for each call (WebRTC
  // clients gather through STUN and TURN alone), from a thread of its own that outlives the agent.
  if (ice_ != nullptr && g_object_class_find_property(G_OBJECT_GET_CLASS(ice_), "agent") != nullptr) {
    // g_object_get hands over a reference, which g_clear_object gives back below; that call also
    // accepts a pointer still null.
    GObject* agent = nullptr;
    g_object_get(ice_, "agent", &agent, nullptr);
    if (agent != nullptr && g_object_class_find_property(G_OBJECT_GET_CLASS(agent), "upnp") != nullptr) {
      g_object_set(agent, "upnp", FALSE, nullptr);
    }
    // And room in each selected socket for a key frame's datagrams while the receiving thread waits.
    if (agent != nullptr) {
      IceReceiveBuffer::follow(agent);
    }
    g_clear_object(&agent);
  }

  // ICE servers; the TURN URLs carry the credentials and are never logged.
  const WebrtcbinIceServers servers = webrtcbinIceServers(config_.iceServers);
  if (servers.stun) {
    g_object_set(webrtc_, "stun-server", servers.stun->c_str(), nullptr);
  }
  for (const std::string& turn : servers.turn) {
    // The signal returns a boolean, so the emission needs a place to write it. Start-up goes on
    // whatever the answer.
    gboolean added = FALSE;
    g_signal_emit_by_name(webrtc_, "add-turn-server", turn.c_str(), &added);
  }

  // The unary plus turns the lambda into a plain function pointer, which G_CALLBACK can cast.
  // Locking the weak pointer keeps the connection alive for the length of the call.
  connect(webrtc_, "on-ice-candidate", G_CALLBACK(+[](GstElement*, guint mline, gchar* candidate, gpointer data) {
            if (auto self = static_cast<Context*>(data)->lock()) {
              self->onIceCandidate(mline, candidate);
            }
          }));
  for (const char* property : {"notify::signaling-state", "notify::connection-state", "notify::ice-connection-state",
                               "notify::ice-gathering-state"}) {
    connect(webrtc_, property, G_CALLBACK(+[](GObject*, GParamSpec* param, gpointer data) {
              if (auto self = static_cast<Context*>(data)->lock()) {
                // The name arrives without the "notify::" prefix, for example "signaling-state",
                // which is the form onStateNotify compares with.
                self->onStateNotify(g_param_spec_get_name(param));
              }
            }));
  }
  // A channel of the peer is closed only once webrtcbin acknowledged it: followed from its making.
  connect(webrtc_, "prepare-data-channel",
          G_CALLBACK(+[](GstElement*, GstWebRTCDataChannel* channel, gboolean local, gpointer) {
            // `local` is false for a channel the peer opened; only those are followed. No
            // connection is needed here, so the context goes unused.
            if (!local) {
              DataChannelAcknowledgement::follow(channel);
            }
          }));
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
  // rtpbin makes a jitter buffer for every received stream; it lives until its section ends.
  if (GstElement* rtpbin = gst_bin_get_by_name(GST_BIN(webrtc_), "rtpbin")) {
    connect(rtpbin, "new-jitterbuffer",
            G_CALLBACK(+[](GstElement*, GstElement* jitterBuffer, guint session, guint ssrc, gpointer data) {
              if (auto self = static_cast<Context*>(data)->lock()) {
                self->onNewJitterBuffer(jitterBuffer, session, ssrc);
              }
            }));
    // Gives back the reference from gst_bin_get_by_name. webrtcbin still holds rtpbin, so the
    // pointer that connect() recorded stays usable for close().
    gst_object_unref(rtpbin);
  }
  // A state change that is still in progress is not a failure; start() goes on without waiting for
  // it.
  if (gst_element_set_state(pipeline_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    return false;
  }
  startReceivingTicks();
  return true;
}

// The first tick comes 500 ms from now and the next ones at the same spacing, on the clock's
// thread. Each lets the receiving watch reconsider the state even though webrtcbin reported
// nothing.
void WebrtcbinPeerConnection::startReceivingTicks() {
  constexpr GstClockTime kInterval = 500 * GST_MSECOND;
  GstClock* clock = gst_system_clock_obtain();
  receivingTick_ = gst_clock_new_periodic_id(clock, gst_clock_get_time(clock) + kInterval, kInterval);
  gst_object_unref(clock);
  auto* context = new Context{weak_from_this()};
  handOver(context);
  gst_clock_id_wait_async(
      receivingTick_,
      [](GstClock*, GstClockTime, GstClockID, gpointer data) -> gboolean {
        // The weak pointer keeps the timer from holding the connection. The closed_ test covers a
        // tick already under way when close() unschedules it.
        if (auto self = static_cast<Context*>(data)->lock(); self && !self->closed_) {
          // nullopt means that webrtcbin's own state has not changed, so the watch is asked
          // through onTick().
          self->updateConnectionState(std::nullopt);
        }
        return TRUE;
      },
      context,
      [](gpointer data) {
        takeOver(data);
        delete static_cast<Context*>(data);
      });
}

// Observer calls go through the signalling runner, whatever thread the event came from.
void WebrtcbinPeerConnection::postToObserver(std::function<void(PeerConnectionObserver&)> call) {
  signalling_->post([weak = weak_from_this(), call = std::move(call)] {
    auto self = weak.lock();
    // Tested when the task runs, not when it is posted: a notification queued before close() but
    // run after it is dropped.
    if (!self || self->closed_) {
      return;
    }
    call(*self->observer_);
  });
}

// Unlike postToObserver, this does not look at closed_ or need the connection: the task owns the
// callback and the error, so a completion still arrives after close(). An empty callback is
// skipped.
void WebrtcbinPeerConnection::completeLater(CompletionCallback done, RtcError error) {
  if (done) {
    signalling_->post([done = std::move(done), error = std::move(error)] { done(error); });
  }
}

// A certificate not yet checked counts the same as one that did not match: kPending gives false.
bool WebrtcbinPeerConnection::admits() const { return !closed_ && verification_ == Verification::kMatched; }

void WebrtcbinPeerConnection::log(LogSeverity severity, const std::string& text) const {
  // The log function is optional, and calling an empty std::function would throw.
  if (services_.log) {
    services_.log(severity, text);
  }
}

// Reads the property again from webrtcbin, maps it, and posts a change. A property notification
// does not prove that the value differs, hence the comparisons with the stored state.
void WebrtcbinPeerConnection::onStateNotify(const char* property) {
  const std::string_view name = property;
  if (name == "signaling-state") {
    GstWebRTCSignalingState value{};
    g_object_get(webrtc_, "signaling-state", &value, nullptr);
    const SignalingState state = mapSignaling(value);
    {
      // Compare and store happen under one lock, so two threads notifying the same state post it
      // once. The lock is released before posting.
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
    // webrtcbin may report connected before the certificate was checked here, so the check is made
    // now.
    if (state == PeerConnectionState::kConnected && verification_ != Verification::kMatched) {
      verifyFromTransports();
    }
    // Asks again because verifyFromTransports() may have settled it. With kPending turned into
    // kMatched the state stays kConnected; with anything else the observer is told kFailed.
    if (state == PeerConnectionState::kConnected && verification_ != Verification::kMatched) {
      state = PeerConnectionState::kFailed;
    }
    updateConnectionState(state);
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
    // No gathering state is stored, so every notification is passed on, repeated values included.
    postToObserver([state](PeerConnectionObserver& observer) { observer.onIceGatheringChange(state); });
  }
}

// Called with a value when webrtcbin's state changed and with nullopt on a tick. pairMutex_ is
// held to the end, so changes from different threads are posted in the order they were stored.
// Lock order is pairMutex_ before mutex_; taking them the other way round could deadlock.
void WebrtcbinPeerConnection::updateConnectionState(std::optional<PeerConnectionState> underlying) {
  const auto now = ReceivingWatch::Clock::now();
  std::lock_guard pairLock(pairMutex_);
  PeerConnectionState state = PeerConnectionState::kNew;
  {
    std::lock_guard lock(mutex_);
    // close() sets closed_ before it writes kClosed under mutex_. Checking here under the same
    // lock keeps a late tick from overwriting kClosed.
    if (closed_) {
      return;
    }
    state = underlying ? receiving_->onUnderlyingState(*underlying, now) : receiving_->onTick(now);
    // A mismatch outweighs whatever the watch says: even a kConnected from it becomes kFailed.
    if (verification_ == Verification::kMismatched) {
      state = PeerConnectionState::kFailed;
    }
    // Most ticks change nothing and should end here, without bothering the observer twice a
    // second.
    if (connectionState_ == state) {
      return;
    }
    connectionState_ = state;
  }
  // As with any WebRTC stack, the observer hears of the selected pair before the connection:
  // packets flow only over a selected pair, so ICE knows it by now.
  if (state == PeerConnectionState::kConnected) {
    // Runs with mutex_ released and pairMutex_ still held, as reportSelectedPair() requires.
    reportSelectedPair();
  }
  postToObserver([state](PeerConnectionObserver& observer) { observer.onConnectionChange(state); });
}

// Answers from the stored copy, not from webrtcbin, so it gives kClosed after close().
SignalingState WebrtcbinPeerConnection::signalingState() const {
  std::lock_guard lock(mutex_);
  return signalingState_;
}

// The state as reported to the observer, after the receiving watch and the certificate check,
// which may differ from webrtcbin's property.
PeerConnectionState WebrtcbinPeerConnection::connectionState() const {
  std::lock_guard lock(mutex_);
  return connectionState_;
}

IceConnectionState WebrtcbinPeerConnection::iceConnectionState() const {
  std::lock_guard lock(mutex_);
  return iceConnectionState_;
}

// Works from the outside in: timer, data channels, signal handlers, pipeline, then receivers. The
// destructor and a failed create() call it too, so it must cope with a connection that was only
// partly started.
void WebrtcbinPeerConnection::close() {
  // The exchange lets one caller through; later or concurrent calls return at once, possibly while
  // the first is still at work.
  if (closed_.exchange(true)) {
    return;
  }
  if (receivingTick_ != nullptr) {
    // Unscheduling stops further ticks; the unref then gives up this object's hold on the clock
    // entry.
    gst_clock_id_unschedule(receivingTick_);
    gst_clock_id_unref(receivingTick_);
    receivingTick_ = nullptr;
  }
  // These shared pointers keep the channels alive until they are detached below, since
  // dataChannels_ holds them only weakly.
  const std::vector<std::shared_ptr<WebrtcbinDataChannel>> channels = liveDataChannels();
  std::vector<std::shared_ptr<WebrtcbinTransceiver>> transceivers;
  {
    std::lock_guard lock(mutex_);
    captureTokens_.clear();
    // Copied so that the receivers can be shut down at the end without holding mutex_.
    transceivers = transceiverOrder_;
    // The states are set directly and the observer is not told: closed_ is already true, so a
    // posted call would be dropped anyway.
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
      // A handler may have gone already, and disconnecting an unknown id makes GLib warn.
      // Disconnecting also releases the handler's context through its destroy notify.
      if (g_signal_handler_is_connected(instance, handler)) {
        g_signal_handler_disconnect(instance, handler);
      }
    }
    handlers_.clear();
  }
  if (pipeline_ != nullptr) {
    {
      // A change of receive paths that runs now ends first; none starts after this (closed_ is set).
      std::lock_guard lock(stateChangeMutex_);
    }
    // Going to NULL stops the pipeline's streaming threads, so the receivers are shut down below
    // when no more media comes from it.
    gst_element_set_state(pipeline_, GST_STATE_NULL);
  }
  for (const auto& transceiver : transceivers) {
    transceiver->webrtcbinReceiver()->shutdown();
  }
}

}  // namespace Orvo::Driftwing::Rtc
