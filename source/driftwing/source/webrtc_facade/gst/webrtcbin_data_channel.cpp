/*
 * Adapts a GstWebRTCDataChannel to the facade's data channel. GLib signals find the object through
 * a weak reference and become tasks on the signalling runner, where the inbox passes them to the
 * observer; sending goes straight to the channel on the caller's thread. The atomics detached_,
 * overflowed_ and inFlightBytes_ are shared between those threads without a lock, while the mutex
 * guards the counters alone. Signals are connected after construction, and detach() comes before
 * the channel reference is given up.
 */
#include "webrtc_facade/gst/webrtcbin_data_channel.h"

#include "webrtc_facade/gst/data_channel_acknowledgement.h"
#include "webrtc_facade/gst/handoff.h"

#define GST_USE_UNSTABLE_API
#include <gst/webrtc/webrtc.h>

namespace Orvo::Driftwing::Rtc {

// What the GLib signal handlers hold: a weak reference, so a late signal finds nothing.
struct WebrtcbinDataChannel::Context {
  std::weak_ptr<WebrtcbinDataChannel> channel;

  std::shared_ptr<WebrtcbinDataChannel> lock() const {
    HandOffScope scope(this);
    return channel.lock();
  }
};

namespace {

DataState mapState(GstWebRTCDataChannelState state) {
  switch (state) {
    case GST_WEBRTC_DATA_CHANNEL_STATE_OPEN:
      return DataState::kOpen;
    case GST_WEBRTC_DATA_CHANNEL_STATE_CLOSING:
      return DataState::kClosing;
    case GST_WEBRTC_DATA_CHANNEL_STATE_CLOSED:
      return DataState::kClosed;
    // Connecting, and a value not listed above, count as not open yet, so send() refuses.
    default:
      return DataState::kConnecting;
  }
}

}  // namespace

std::shared_ptr<WebrtcbinDataChannel> WebrtcbinDataChannel::create(std::shared_ptr<TaskRunner> signalling,
                                                                   GstWebRTCDataChannel* channel,
                                                                   std::function<bool()> admit) {
  // Construction and connecting are two steps because weak_from_this() is still empty inside the
  // constructor: contexts made there would never find the channel. The constructor is private,
  // which rules out make_shared.
  std::shared_ptr<WebrtcbinDataChannel> result(
      new WebrtcbinDataChannel(std::move(signalling), channel, std::move(admit)));
  result->connectSignals();
  return result;
}

WebrtcbinDataChannel::WebrtcbinDataChannel(std::shared_ptr<TaskRunner> signalling, GstWebRTCDataChannel* channel,
                                           std::function<bool()> admit)
    : signalling_(std::move(signalling)),
      channel_(static_cast<GstWebRTCDataChannel*>(gst_object_ref(channel))),
      admit_(std::move(admit)) {}

WebrtcbinDataChannel::~WebrtcbinDataChannel() {
  // The handlers go first, since disconnecting them needs the channel object that the next line
  // may free.
  detach();
  gst_object_unref(channel_);
}

void WebrtcbinDataChannel::connectSignals() {
  // Each handler owns its own context, freed with its closure, so that a handler still running on
  // another thread never sees a freed one.
  auto connect = [this](const char* signal, GCallback callback) {
    auto* context = new Context{weak_from_this()};
    handOver(context);
    handlers_.push_back(g_signal_connect_data(
        channel_, signal, callback, context,
        [](gpointer data, GClosure*) {
          takeOver(data);
          delete static_cast<Context*>(data);
        },
        GConnectFlags{}));
  };
  connect("notify::ready-state", G_CALLBACK(+[](GObject*, GParamSpec*, gpointer data) {
            if (auto self = static_cast<Context*>(data)->lock()) {
              self->notifyState();
            }
          }));
  connect("on-message-data", G_CALLBACK(+[](GstWebRTCDataChannel*, GBytes* bytes, gpointer data) {
            if (auto self = static_cast<Context*>(data)->lock(); self && bytes != nullptr) {
              gsize size = 0;
              const void* payload = g_bytes_get_data(bytes, &size);
              self->deliver(DataBuffer{SharedBytes(payload, size), true});
            }
          }));
  connect("on-message-string", G_CALLBACK(+[](GstWebRTCDataChannel*, gchar* text, gpointer data) {
            if (auto self = static_cast<Context*>(data)->lock(); self && text != nullptr) {
              self->deliver(DataBuffer{SharedBytes::fromString(text), false});
            }
          }));
}

void WebrtcbinDataChannel::detach() {
  // The exchange lets one caller through, so the destructor may follow an earlier detach(). The
  // flag is set before disconnecting because tasks already posted still run afterwards; they read
  // it and deliver nothing.
  if (detached_.exchange(true)) {
    return;
  }
  for (gulong handler : handlers_) {
    g_signal_handler_disconnect(channel_, handler);
  }
  handlers_.clear();
}

std::string WebrtcbinDataChannel::label() const {
  gchar* label = nullptr;
  g_object_get(channel_, "label", &label, nullptr);
  // g_object_get hands out a copy of the string, which is freed below; a null label reads as
  // empty.
  std::string result = label != nullptr ? label : "";
  g_free(label);
  return result;
}

int WebrtcbinDataChannel::id() const {
  gint id = -1;
  g_object_get(channel_, "id", &id, nullptr);
  return id;
}

DataState WebrtcbinDataChannel::state() const {
  GstWebRTCDataChannelState state = GST_WEBRTC_DATA_CHANNEL_STATE_CONNECTING;
  g_object_get(channel_, "ready-state", &state, nullptr);
  return mapState(state);
}

void WebrtcbinDataChannel::registerObserver(DataChannelObserver* observer) {
  if (!inbox_.setObserver(observer)) {
    return;
  }
  // Messages that came before any observer follow in order, after the registration returned.
  signalling_->post([weak = weak_from_this()] {
    if (auto self = weak.lock()) {
      self->inbox_.drain([&self] { return !self->detached_; });
    }
  });
}

void WebrtcbinDataChannel::unregisterObserver() { inbox_.setObserver(nullptr); }

void WebrtcbinDataChannel::notifyState() {
  // The task carries no state value, so an observer that then calls state() reads the channel's
  // state of that moment, not the one that raised the signal.
  signalling_->post([weak = weak_from_this()] {
    auto self = weak.lock();
    if (self && !self->detached_) {
      self->inbox_.notifyState();
    }
  });
}

void WebrtcbinDataChannel::deliver(DataBuffer buffer) {
  // What arrives while admit_ says no, or after an overflow, leaves here uncounted and
  // undelivered.
  if (!admit_() || overflowed_) {
    return;
  }
  // Both figures are taken now because the buffer is moved into the task below. The counters use
  // the payload size, the in-flight bound uses cost().
  const std::size_t size = buffer.data.size();
  const std::size_t cost = buffer.cost();
  // fetch_add returns the value before the addition, so adding cost again gives the total with
  // this message, even when threads add at once. The bound is 33554432 bytes: with 33554000 in
  // flight a cost of 432 still passes, and 433 is taken back and refused.
  if (inFlightBytes_.fetch_add(cost) + cost > kMaxInFlightBytes) {
    inFlightBytes_ -= cost;
    // Of several messages over the bound, the first one closes the channel; the others just
    // return.
    if (!overflowed_.exchange(true)) {
      close();
    }
    return;
  }
  {
    std::lock_guard lock(mutex_);
    counters_.bytesReceived += size;
    ++counters_.messagesReceived;
  }
  signalling_->post([weak = weak_from_this(), buffer = std::move(buffer), cost] {
    auto self = weak.lock();
    if (!self) {
      return;
    }
    // The cost is given back before the checks, so a message that is then discarded does not go on
    // using up the bound.
    self->inFlightBytes_ -= cost;
    // After an overflow the messages still queued are withheld too, and the observer gets nothing
    // from beyond the gap.
    if (!self->detached_ && !self->overflowed_) {
      self->inbox_.deliver(buffer);
    }
  });
}

bool WebrtcbinDataChannel::send(const DataBuffer& buffer) {
  if (detached_ || state() != DataState::kOpen || !admit_()) {
    return false;
  }
  GError* error = nullptr;
  gboolean sent = FALSE;
  if (buffer.binary) {
    // g_bytes_new copies the payload; the reference made here is released whether or not the send
    // succeeds.
    GBytes* bytes = g_bytes_new(buffer.data.data(), buffer.data.size());
    sent = gst_webrtc_data_channel_send_data_full(channel_, bytes, &error);
    g_bytes_unref(bytes);
  } else {
    // The C function needs a terminated string, which a view does not promise, hence the copy.
    const std::string text(buffer.data.view());
    sent = gst_webrtc_data_channel_send_string_full(channel_, text.c_str(), &error);
  }
  if (error != nullptr) {
    g_error_free(error);
  }
  if (sent) {
    std::lock_guard lock(mutex_);
    counters_.bytesSent += buffer.data.size();
    ++counters_.messagesSent;
  }
  return sent != FALSE;
}

void WebrtcbinDataChannel::close() { DataChannelAcknowledgement::close(channel_); }

std::uint64_t WebrtcbinDataChannel::bufferedAmount() const {
  guint64 amount = 0;
  g_object_get(channel_, "buffered-amount", &amount, nullptr);
  return amount;
}

// Bytes and messages change together under this lock, so the copy never shows one without the
// other.
DataChannelCounters WebrtcbinDataChannel::counters() const {
  std::lock_guard lock(mutex_);
  return counters_;
}

}  // namespace Orvo::Driftwing::Rtc
