#include "videowall/services/desktop_ipc_service/local_peer_user.h"

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>
#include <thread>

namespace desktop::videowall {

namespace {

// A connection still in its listener's queue (half-open, or whole but not yet accepted) is held by no
// process: some kernels report it as root's, others as its listener's, and whoever accepts it reads
// the bytes. It is asked again until a process took it, which a serving desktop does within moments.
constexpr auto kUntakenBound = std::chrono::milliseconds(1000);
constexpr auto kUntakenPause = std::chrono::milliseconds(1);

class Descriptor {
public:
  explicit Descriptor(int descriptor) : m_descriptor(descriptor) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (m_descriptor >= 0) {
      close(m_descriptor);
    }
  }
  int get() const { return m_descriptor; }

private:
  int m_descriptor;
};

// One TCP end: an address in network byte order, as the kernel's socket ids hold it (IPv4 in the
// first word), and a port.
struct End {
  std::array<__be32, 4> address{};
  __be16 port = 0;
};

End endOf(const sockaddr_storage& socket, int family) {
  End end;
  if (socket.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(socket);
    end.port = v4.sin_port;
    if (family == AF_INET) {
      end.address[0] = v4.sin_addr.s_addr;
    } else {
      // An IPv6 socket that took the connection sees the IPv4 address mapped: ::ffff:a.b.c.d.
      end.address[2] = htonl(0xFFFF);
      end.address[3] = v4.sin_addr.s_addr;
    }
  } else {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(socket);
    end.port = v6.sin6_port;
    std::memcpy(end.address.data(), &v6.sin6_addr, sizeof(v6.sin6_addr));
  }
  return end;
}

struct Found {
  unsigned char state = 0;
  uid_t owner = 0;
  // The socket's file: 0 while no process holds the socket.
  unsigned int inode = 0;
};

// The TCP socket of family whose own end is local and whose peer's is remote, asked of the kernel's
// socket diagnostics for that one socket. Nullopt when there is none.
std::optional<Found> tcpSocket(int family, const End& local, const End& remote) {
  const Descriptor diagnostics(socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG));
  if (diagnostics.get() < 0) {
    return std::nullopt;
  }
  struct {
    nlmsghdr header;
    inet_diag_req_v2 request;
  } message{};
  message.header.nlmsg_len = sizeof(message);
  message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  message.header.nlmsg_flags = NLM_F_REQUEST;
  message.request.sdiag_family = static_cast<__u8>(family);
  message.request.sdiag_protocol = IPPROTO_TCP;
  message.request.idiag_states = ~0U;
  message.request.id.idiag_sport = local.port;
  message.request.id.idiag_dport = remote.port;
  std::memcpy(message.request.id.idiag_src, local.address.data(), sizeof(message.request.id.idiag_src));
  std::memcpy(message.request.id.idiag_dst, remote.address.data(), sizeof(message.request.id.idiag_dst));
  message.request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
  message.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  if (sendto(diagnostics.get(), &message, sizeof(message), 0, reinterpret_cast<const sockaddr*>(&kernel),
             sizeof(kernel)) != static_cast<ssize_t>(sizeof(message))) {
    return std::nullopt;
  }
  alignas(nlmsghdr) std::array<char, 8192> answer{};
  const ssize_t size = recv(diagnostics.get(), answer.data(), answer.size(), 0);
  if (size < 0) {
    return std::nullopt;
  }
  const auto* header = reinterpret_cast<const nlmsghdr*>(answer.data());
  int left = static_cast<int>(size);
  if (!NLMSG_OK(header, left) || header->nlmsg_type != SOCK_DIAG_BY_FAMILY ||
      header->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg))) {
    return std::nullopt;
  }
  const auto* found = static_cast<const inet_diag_msg*>(NLMSG_DATA(header));
  // Without a socket of those four addresses, the kernel answers with the listener of the local end.
  const bool same = found->id.idiag_sport == local.port && found->id.idiag_dport == remote.port &&
                    std::memcmp(found->id.idiag_src, local.address.data(), sizeof(found->id.idiag_src)) == 0 &&
                    std::memcmp(found->id.idiag_dst, remote.address.data(), sizeof(found->id.idiag_dst)) == 0;
  if (!same) {
    return std::nullopt;
  }
  return Found{found->idiag_state, found->idiag_uid, found->idiag_inode};
}

// The user of the process holding that socket once one took it from its listener's queue: a closed
// one (TIME_WAIT) has none, nor one that none takes within the bound.
std::optional<uid_t> tcpSocketOwner(int family, const End& local, const End& remote) {
  const auto end = std::chrono::steady_clock::now() + kUntakenBound;
  for (;;) {
    const std::optional<Found> found = tcpSocket(family, local, remote);
    if (!found || found->state == TCP_TIME_WAIT || found->state == TCP_LISTEN) {
      return std::nullopt;
    }
    if (found->state != TCP_SYN_RECV && found->inode != 0) {
      return found->owner;
    }
    if (std::chrono::steady_clock::now() >= end) {
      return std::nullopt;
    }
    std::this_thread::sleep_for(kUntakenPause);
  }
}

}  // namespace

std::optional<uid_t> localPeerUser(int socket) {
  sockaddr_storage peer{};
  socklen_t peerSize = sizeof(peer);
  if (getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) {
    return std::nullopt;
  }
  if (peer.ss_family == AF_UNIX) {
    ucred credentials{};
    socklen_t credentialsSize = sizeof(credentials);
    if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &credentialsSize) != 0) {
      return std::nullopt;
    }
    return credentials.uid;
  }
  sockaddr_storage own{};
  socklen_t ownSize = sizeof(own);
  if ((peer.ss_family != AF_INET && peer.ss_family != AF_INET6) ||
      getsockname(socket, reinterpret_cast<sockaddr*>(&own), &ownSize) != 0 || own.ss_family != peer.ss_family) {
    return std::nullopt;
  }
  // The other end's own end is this one's peer, and its peer this end. An IPv4 connection may have
  // been taken by an IPv4 socket or by an IPv6 one that takes IPv4 too.
  const int family = peer.ss_family;
  if (const std::optional<uid_t> owner = tcpSocketOwner(family, endOf(peer, family), endOf(own, family))) {
    return owner;
  }
  if (family == AF_INET) {
    return tcpSocketOwner(AF_INET6, endOf(peer, AF_INET6), endOf(own, AF_INET6));
  }
  return std::nullopt;
}

}  // namespace desktop::videowall
