#include "videowall/services/desktop_ipc_service/local_peer_user.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>

#include <gtest/gtest.h>

#include <sys/fsuid.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

namespace desktop::videowall {
namespace {

using boost::asio::ip::make_address;
using boost::asio::ip::tcp;

constexpr uid_t kOtherUser = 65534;

// A listener at address (any free port unless given), IPv6 only when asked.
tcp::acceptor listener(boost::asio::io_context& context, const char* address, bool v6only, unsigned short port = 0) {
  const tcp::endpoint endpoint(make_address(address), port);
  tcp::acceptor acceptor(context, endpoint.protocol());
  if (endpoint.protocol() == tcp::v6()) {
    acceptor.set_option(boost::asio::ip::v6_only(v6only));
  }
  acceptor.bind(endpoint);
  acceptor.listen();
  return acceptor;
}

// Runs make as the other user: a socket belongs to the file-system user of the thread that makes or
// accepts it.
template <typename Make>
void asOtherUser(Make make) {
  setfsuid(kOtherUser);
  try {
    make();
  } catch (...) {
    setfsuid(0);
    throw;
  }
  setfsuid(0);
}

// Connections to this process's own listeners, of either family and through an IPv6 listener that
// takes IPv4 too: the peer is this process's user.
TEST(LocalPeerUserTest, TheOwnerOfTheListenerThatTookTheConnection) {
  struct Case {
    const char* listening;
    bool v6only;
    const char* connecting;
  };
  const std::vector<Case> cases = {
      {"127.0.0.1", false, "127.0.0.1"},
      {"0.0.0.0", false, "127.0.0.1"},
      {"::1", true, "::1"},
      {"::", false, "127.0.0.1"},
      {"::", false, "::1"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(std::string(each.listening) + " to " + each.connecting);
    boost::asio::io_context context;
    tcp::acceptor acceptor = listener(context, each.listening, each.v6only);
    tcp::socket client(context);
    client.connect(tcp::endpoint(make_address(each.connecting), acceptor.local_endpoint().port()));
    EXPECT_EQ(localPeerUser(client.native_handle()), geteuid());
    // Taken from the listener's queue, and the listener gone: still its owner's.
    tcp::socket taken = acceptor.accept();
    acceptor.close();
    EXPECT_EQ(localPeerUser(client.native_handle()), geteuid());
  }
}

// Another user's listener on 127.0.0.1 beside this user's on the IPv6 wildcard, IPv6 only: the
// connection to 127.0.0.1 is the other user's, before and after its listener is gone.
TEST(LocalPeerUserTest, AnotherUsersListenerThatTookTheConnection) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "a socket of another user is made by root";
  }
  boost::asio::io_context context;
  tcp::acceptor own = listener(context, "::", true);
  std::optional<tcp::acceptor> other;
  asOtherUser([&] { other.emplace(listener(context, "127.0.0.1", false, own.local_endpoint().port())); });
  tcp::socket client(context);
  client.connect(tcp::endpoint(make_address("127.0.0.1"), own.local_endpoint().port()));
  EXPECT_EQ(localPeerUser(client.native_handle()), kOtherUser);
  std::optional<tcp::socket> taken;
  asOtherUser([&] { taken.emplace(other->accept()); });
  other->close();
  EXPECT_EQ(localPeerUser(client.native_handle()), kOtherUser);
}

TEST(LocalPeerUserTest, AUnixSocketsPeerAndSocketsWithoutOne) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  EXPECT_EQ(localPeerUser(pair[0]), geteuid());
  close(pair[0]);
  close(pair[1]);

  boost::asio::io_context context;
  tcp::socket unconnected(context, tcp::v4());
  EXPECT_EQ(localPeerUser(unconnected.native_handle()), std::nullopt);
  EXPECT_EQ(localPeerUser(-1), std::nullopt);
}

}  // namespace
}  // namespace desktop::videowall
