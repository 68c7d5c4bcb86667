#include "videowall/services/desktop_ipc_service/listening_sockets.h"
#include "videowall/services/desktop_ipc_service/local_peer_users.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace desktop::videowall {
namespace {

using boost::asio::ip::make_address;
using boost::asio::ip::tcp;

// Lines in the form of the kernel's proc_net_tcp document: each 32-bit word of an address as this
// (little-endian) machine reads it, the port in hexadecimal, the state (0A: listening), the uid
// eighth. 0100007F is 127.0.0.1, 0101007F 127.0.1.1, 00000000 the wildcard; the IPv6 words
// 00000000000000000000000001000000 are ::1 and 0000000000000000FFFF00000100007F ::ffff:127.0.0.1.
constexpr std::string_view kTcp =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
    "   0: 0100007F:1F90 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 101 1 0 100 0 0 10 0\n"
    "   1: 00000000:0016 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 102 1 0 100 0 0 10 0\n"
    "   2: 0100007F:1F91 0100007F:9C40 01 00000000:00000000 00:00000000 00000000  1000        0 103 1 0 20 4 30 10 -1\n"
    "   3: 0101007F:1F92 00000000:0000 0A 00000000:00000000 00:00000000 00000000 65534        0 104 1 0 100 0 0 10 0\n"
    "   4: 0100007F:1F93 00000000:0000 0A 00000000:00000000 00:00000000 00000000\n"
    "   5: 0100007:1F94 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 105 1 0 100 0 0 10 0\n";
constexpr std::string_view kTcp6 =
    "  sl  local_address                         remote_address                        st tx_queue rx_queue tr "
    "tm->when retrnsmt   uid  timeout inode\n"
    "   0: 00000000000000000000000001000000:1F95 00000000000000000000000000000000:0000 0A 00000000:00000000 "
    "00:00000000 00000000  1001        0 201 1 0 100 0 0 10 0\n"
    "   1: 00000000000000000000000000000000:0016 00000000000000000000000000000000:0000 0A 00000000:00000000 "
    "00:00000000 00000000  1002        0 202 1 0 100 0 0 10 0\n"
    "   2: 0000000000000000FFFF00000100007F:1F96 00000000000000000000000000000000:0000 0A 00000000:00000000 "
    "00:00000000 00000000  1003        0 203 1 0 100 0 0 10 0\n"
    "   3: 00000000000000000000000000000000:1F90 00000000000000000000000000000000:0000 0A 00000000:00000000 "
    "00:00000000 00000000  1004        0 204 1 0 100 0 0 10 0\n";

TEST(ListeningSocketsTest, OwnersOfTheSocketsThatMayTakeAConnection) {
  struct Case {
    const char* address;
    unsigned short port;
    std::vector<uid_t> owners;
  };
  const std::vector<Case> cases = {
      // Bound to the address itself, and an IPv6 wildcard of another owner on the same port, which
      // the kernel asks only when none is bound to the address.
      {"127.0.0.1", 0x1F90, {1000}},
      {"127.0.0.2", 0x1F90, {1004}},
      // The IPv4 and IPv6 wildcards take it.
      {"127.0.0.1", 0x0016, {0, 1002}},
      {"::1", 0x0016, {1002}},
      // A connected socket (state 01) takes no connection.
      {"127.0.0.1", 0x1F91, {}},
      {"127.0.0.2", 0x1F92, {}},
      {"127.0.1.1", 0x1F92, {65534}},
      // Lines cut short or with an address of the wrong length are skipped.
      {"127.0.0.1", 0x1F93, {}},
      {"127.0.0.1", 0x1F94, {}},
      {"::1", 0x1F95, {1001}},
      {"127.0.0.1", 0x1F95, {}},
      {"127.0.0.1", 0x1F96, {1003}},
      {"::ffff:127.0.0.1", 0x1F96, {1003}},
      {"::ffff:127.0.0.1", 0x1F90, {1000}},
  };
  const ListeningSockets sockets = ListeningSockets::parse(kTcp, kTcp6);
  for (const Case& each : cases) {
    SCOPED_TRACE(std::string(each.address) + " " + std::to_string(each.port));
    EXPECT_EQ(sockets.ownersFor(make_address(each.address), each.port), each.owners);
  }
  EXPECT_TRUE(ListeningSockets::parse("", "").ownersFor(make_address("127.0.0.1"), 0x1F90).empty());
}

// The kernel's own lists, with sockets this test listens on, and the peers of connections to them.
TEST(ListeningSocketsTest, TheKernelsListsShowThisProcessesListeners) {
  boost::asio::io_context context;
  tcp::acceptor v4(context, tcp::endpoint(make_address("127.0.0.1"), 0));
  tcp::acceptor v6(context, tcp::v6());
  v6.set_option(boost::asio::ip::v6_only(true));
  v6.bind(tcp::endpoint(make_address("::1"), 0));
  v6.listen();
  const ListeningSockets sockets = ListeningSockets::read();
  const std::vector<uid_t> own{geteuid()};
  EXPECT_EQ(sockets.ownersFor(make_address("127.0.0.1"), v4.local_endpoint().port()), own);
  EXPECT_EQ(sockets.ownersFor(make_address("::1"), v6.local_endpoint().port()), own);

  tcp::socket client(context);
  client.connect(v4.local_endpoint());
  EXPECT_EQ(localPeerUsers(client.native_handle()), own);

  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  EXPECT_EQ(localPeerUsers(pair[0]), own);
  close(pair[0]);
  close(pair[1]);

  // Once the listener is gone, nobody is there to be told.
  const tcp::endpoint gone = v4.local_endpoint();
  v4.close();
  EXPECT_TRUE(ListeningSockets::read().ownersFor(gone.address(), gone.port()).empty());
  EXPECT_TRUE(localPeerUsers(-1).empty());
}

}  // namespace
}  // namespace desktop::videowall
