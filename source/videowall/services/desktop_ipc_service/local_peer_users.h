#pragma once

#include <sys/types.h>

#include <vector>

namespace desktop::videowall {

// The users that may be at the other end of a connected socket on this machine, as the kernel
// tells them: the peer process's user for a Unix socket (SO_PEERCRED); for TCP, the owners of the
// listening sockets that may have taken the connection (/proc/net/tcp and /proc/net/tcp6). Empty
// when the kernel tells none.
std::vector<uid_t> localPeerUsers(int socket);

}  // namespace desktop::videowall
