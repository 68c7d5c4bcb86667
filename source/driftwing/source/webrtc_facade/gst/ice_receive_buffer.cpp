#include "webrtc_facade/gst/ice_receive_buffer.h"

#include <gio/gio.h>
#include <gst/gst.h>
#include <nice/agent.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

GST_DEBUG_CATEGORY_STATIC(ice_receive_buffer_debug);

namespace Orvo::Driftwing::Rtc {

namespace {

void onSelectedPair(NiceAgent* agent, guint stream, guint component, NiceCandidate*, NiceCandidate*, gpointer) {
  // None for a relayed or TCP pair: the relay's socket is libnice's own, a TCP one has no datagrams.
  GSocket* socket = nice_agent_get_selected_socket(agent, stream, component);
  if (socket == nullptr) {
    GST_CAT_DEBUG(ice_receive_buffer_debug, "stream %u component %u: no UDP socket of its own selected", stream,
                  component);
    return;
  }
  const int fd = g_socket_get_fd(socket);
  const int asked = IceReceiveBuffer::kRequestedBytes;
  if (setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &asked, sizeof asked) != 0) {
    GST_CAT_WARNING(ice_receive_buffer_debug, "stream %u component %u: receive buffer of %d bytes refused: %s",
                    stream, component, asked, std::strerror(errno));
  }
  int got = 0;
  socklen_t length = sizeof got;
  if (getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &got, &length) == 0) {
    GST_CAT_DEBUG(ice_receive_buffer_debug, "stream %u component %u: receive buffer %d bytes asked, %d got", stream,
                  component, asked, got);
  }
  g_object_unref(socket);
}

}  // namespace

void IceReceiveBuffer::follow(GObject* agent) {
  [[maybe_unused]] static const bool registered = [] {
    GST_DEBUG_CATEGORY_INIT(ice_receive_buffer_debug, "mosaiqicebuffer", 0, "ICE sockets' receive buffers");
    return true;
  }();
  g_signal_connect(agent, "new-selected-pair-full", G_CALLBACK(onSelectedPair), nullptr);
}

}  // namespace Orvo::Driftwing::Rtc
