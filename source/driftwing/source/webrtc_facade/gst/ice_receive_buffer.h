#pragma once

#include <glib-object.h>

namespace Orvo::Driftwing::Rtc {

// The receive buffer of the socket each selected ICE pair receives through. The kernel's default
// (net.core.rmem_default, 208 KB, charged about twice each datagram's size) holds less than one 4K
// key frame of datagrams: while the receiving thread waits for a core that decoders use, the rest
// is dropped, and with it every picture up to the next key frame. libwebrtc asks 256 KB for its
// video receivers; this asks room for a 4K key frame several times over. The kernel grants at most
// net.core.rmem_max (doubled for its bookkeeping).
class IceReceiveBuffer {
 public:
  static constexpr int kRequestedBytes = 2 * 1024 * 1024;

  // From now on, each pair libnice's agent (a NiceAgent) selects, over UDP and not through a
  // relay, asks kRequestedBytes of its socket. The agent keeps the handler for its lifetime.
  static void follow(GObject* agent);
};

}  // namespace Orvo::Driftwing::Rtc
