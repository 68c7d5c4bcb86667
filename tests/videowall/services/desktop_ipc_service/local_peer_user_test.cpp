#include "videowall/services/desktop_ipc_service/local_peer_user.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>

#include <gtest/gtest.h>

#include <sys/fsuid.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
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
// takes IPv4 too, accepted while the owner is asked: the peer is this process's user, also once the
// listener is gone.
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
    std::optional<tcp::socket> taken;
    std::thread accepting([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      taken.emplace(acceptor.accept());
    });
    EXPECT_EQ(localPeerUser(client.native_handle()), geteuid());
    accepting.join();
    acceptor.close();
    EXPECT_EQ(localPeerUser(client.native_handle()), geteuid());
  }
}

// The connection belongs to whoever takes it from the listener's queue, whoever made the listener:
// the process that reads its bytes. Asked while it waits in the queue, the answer waits for that.
TEST(LocalPeerUserTest, TheUserWhoTookTheConnectionFromTheQueue) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "a socket of another user is made by root";
  }
  struct Case {
    const char* name;
    bool listenerOfOther;
    bool takenByOther;
    std::optional<uid_t> expected;
  };
  const std::vector<Case> cases = {
      {"this user's listener, taken by the other user", false, true, kOtherUser},
      {"the other user's listener, taken by this user", true, false, 0},
      {"the other user's listener, taken by the other user", true, true, kOtherUser},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    boost::asio::io_context context;
    std::optional<tcp::acceptor> acceptor;
    const auto listen = [&] { acceptor.emplace(listener(context, "127.0.0.1", false)); };
    each.listenerOfOther ? asOtherUser(listen) : listen();
    tcp::socket client(context);
    client.connect(tcp::endpoint(make_address("127.0.0.1"), acceptor->local_endpoint().port()));
    std::optional<tcp::socket> taken;
    std::thread accepting([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      const auto accept = [&] { taken.emplace(acceptor->accept()); };
      each.takenByOther ? asOtherUser(accept) : accept();
    });
    EXPECT_EQ(localPeerUser(client.native_handle()), each.expected);
    accepting.join();
  }
}

// A connection that no process takes from the queue has no owner to tell.
TEST(LocalPeerUserTest, AConnectionNobodyTakesHasNoOwner) {
  boost::asio::io_context context;
  tcp::acceptor acceptor = listener(context, "127.0.0.1", false);
  tcp::socket client(context);
  client.connect(tcp::endpoint(make_address("127.0.0.1"), acceptor.local_endpoint().port()));
  EXPECT_EQ(localPeerUser(client.native_handle()), std::nullopt);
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
  std::optional<tcp::socket> taken;
  std::thread accepting([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    asOtherUser([&] { taken.emplace(other->accept()); });
  });
  EXPECT_EQ(localPeerUser(client.native_handle()), kOtherUser);
  accepting.join();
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
