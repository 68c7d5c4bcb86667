#pragma once

#include <sys/types.h>

#include <optional>

namespace desktop::videowall {

// The user at the other end of a connected socket on this machine, as the kernel tells it: the peer
// process's user for a Unix socket (SO_PEERCRED); for TCP, the owner of the connection's other end,
// the socket whose addresses mirror this one's (which an accepted connection takes from its
// listener), looked up by those four addresses alone. Nullopt when the kernel tells none.
std::optional<uid_t> localPeerUser(int socket);

}  // namespace desktop::videowall
