/*
 * Asks the kernel for the peer address of a connected socket and branches on its family. A Unix
 * peer gives one user, a TCP peer is looked up by address and port in a fresh ListeningSockets
 * reading, and a failed call or another family gives an empty list.
 */
#include "videowall/services/desktop_ipc_service/local_peer_users.h"

#include "videowall/services/desktop_ipc_service/listening_sockets.h"

#include <boost/asio/ip/tcp.hpp>

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace desktop::videowall {

std::vector<uid_t> localPeerUsers(int socket) {
  sockaddr_storage peer{};
  socklen_t size = sizeof(peer);
  if (getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &size) != 0) {
    return {};
  }
  if (peer.ss_family == AF_UNIX) {
    ucred credentials{};
    socklen_t credentialsSize = sizeof(credentials);
    if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &credentialsSize) != 0) {
      return {};
    }
    return {credentials.uid};
  }
  boost::asio::ip::tcp::endpoint endpoint;
  if ((peer.ss_family != AF_INET && peer.ss_family != AF_INET6) || size > endpoint.capacity()) {
    return {};
  }
  // The size check above keeps this copy inside the endpoint's own storage.
  std::memcpy(endpoint.data(), &peer, size);
  endpoint.resize(size);
  return ListeningSockets::read().ownersFor(endpoint.address(), endpoint.port());
}

}  // namespace desktop::videowall
