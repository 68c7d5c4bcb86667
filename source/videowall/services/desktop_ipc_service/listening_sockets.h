#pragma once

#include <boost/asio/ip/address.hpp>

#include <sys/types.h>

#include <string_view>
#include <vector>

namespace desktop::videowall {

// The listening TCP sockets of this machine's network, as /proc/net/tcp and /proc/net/tcp6 list
// them: each one's local address, port and owner.
class ListeningSockets {
public:
  // Read from /proc; a file that cannot be read adds nothing.
  static ListeningSockets read();
  // From the text of the two files; a line that does not read as a listening socket is skipped.
  static ListeningSockets parse(std::string_view tcp, std::string_view tcp6);

  // The owners of the sockets that may take a connection to address and port: those bound to that
  // address, or when there is none, those bound to the wildcard address of its family or to IPv6's,
  // which takes IPv4 too unless the socket is IPv6-only (which the lists do not tell). Empty when
  // none listens there.
  std::vector<uid_t> ownersFor(const boost::asio::ip::address& address, unsigned short port) const;

private:
  struct Socket {
    boost::asio::ip::address address;
    unsigned short port = 0;
    uid_t owner = 0;
  };

  static void addFrom(std::string_view text, std::vector<Socket>& sockets);

  std::vector<Socket> m_sockets;
};

}  // namespace desktop::videowall
