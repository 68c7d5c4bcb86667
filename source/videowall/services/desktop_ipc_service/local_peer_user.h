#pragma once

#include <sys/types.h>

#include <optional>

namespace desktop::videowall {

// The user at the other end of a connected socket on this machine, as the kernel tells it: the peer
// process's user for a Unix socket (SO_PEERCRED); for TCP, the user of the process holding the
// connection's other end, the socket whose addresses mirror this one's, looked up by those four
// addresses alone once a process took it from its listener's queue (waited for up to a second).
// Nullopt when the kernel tells none.
std::optional<uid_t> localPeerUser(int socket);

}  // namespace desktop::videowall
