#include "videowall/services/desktop_ipc_service/desktop_address.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/local/stream_protocol.hpp>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace desktop::videowall {
namespace {

// An endpoint as text: "unix PATH", "abstract NAME" or "tcp ADDRESS PORT".
std::string endpointText(const DesktopAddress::Endpoint& endpoint) {
  if (endpoint.data()->sa_family == AF_UNIX) {
    boost::asio::local::stream_protocol::endpoint local;
    // Sized after the copy: the size of a path counts to its closing NUL, if any.
    std::memcpy(local.data(), endpoint.data(), endpoint.size());
    local.resize(endpoint.size());
    const std::string path = local.path();
    return path.starts_with('\0') ? "abstract " + path.substr(1) : "unix " + path;
  }
  boost::asio::ip::tcp::endpoint tcp;
  tcp.resize(endpoint.size());
  std::memcpy(tcp.data(), endpoint.data(), endpoint.size());
  return "tcp " + tcp.address().to_string() + " " + std::to_string(tcp.port());
}

// gRPC's target forms (its naming document) as the link reads them: an address beginning with
// "unix" is a Unix socket, any other local TCP.
TEST(DesktopAddressTest, TargetsAreReadAsGrpcNamesThem) {
  struct Case {
    std::string target;
    std::optional<std::vector<std::string>> endpoints;  // nullopt: the address cannot be used
  };
  const std::string longest(sizeof(sockaddr_un::sun_path) - 1, 'p');
  const std::vector<Case> cases = {
      {"unix:/run/user/1000/videowall.sock", std::vector<std::string>{"unix /run/user/1000/videowall.sock"}},
      {"unix:relative/videowall.sock", std::vector<std::string>{"unix relative/videowall.sock"}},
      {"unix:///run/videowall.sock", std::vector<std::string>{"unix /run/videowall.sock"}},
      {"unix-abstract:videowall", std::vector<std::string>{"abstract videowall"}},
      {"unix:/" + longest.substr(1), std::vector<std::string>{"unix /" + longest.substr(1)}},
      {"unix:/" + longest, std::nullopt},
      {"unix://relative", std::nullopt},
      {"unix:", std::nullopt},
      {"unix-abstract:", std::nullopt},
      {"unixish:/tmp/socket", std::nullopt},
      {"unix", std::nullopt},
      {"127.0.0.1:50051", std::vector<std::string>{"tcp 127.0.0.1 50051"}},
      {"ipv4:127.0.0.2:1", std::vector<std::string>{"tcp 127.0.0.2 1"}},
      {"[::1]:65535", std::vector<std::string>{"tcp ::1 65535"}},
      {"ipv6:[::1]:80", std::vector<std::string>{"tcp ::1 80"}},
      // An IPv4 address written as IPv6 is the IPv4 address.
      {"ipv6:[::ffff:127.0.0.1]:81", std::vector<std::string>{"tcp 127.0.0.1 81"}},
      {"[::ffff:127.0.0.2]:82", std::vector<std::string>{"tcp 127.0.0.2 82"}},
      {"ipv6:[::ffff:192.0.2.1]:83", std::vector<std::string>{}},
      {"dns:///127.0.0.1:7", std::vector<std::string>{"tcp 127.0.0.1 7"}},
      {"dns:127.0.0.1:8", std::vector<std::string>{"tcp 127.0.0.1 8"}},
      {"dns://192.0.2.53/[::1]:9", std::vector<std::string>{"tcp ::1 9"}},
      {"dns://192.0.2.53", std::nullopt},
      {"dns:", std::nullopt},
      {"ipv4:dns:127.0.0.1:8", std::nullopt},
      // Another machine's address, or this one's on a network: nothing to connect to.
      {"192.0.2.1:50051", std::vector<std::string>{}},
      {"127.0.0.1", std::nullopt},
      {"127.0.0.1:0", std::nullopt},
      {"127.0.0.1:65536", std::nullopt},
      {"127.0.0.1:80x", std::nullopt},
      {":80", std::nullopt},
      {"[::1]", std::nullopt},
      {"::1:80", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.target);
    std::string failure;
    const std::optional<DesktopAddress> address = DesktopAddress::parse(each.target, failure);
    ASSERT_EQ(address.has_value(), each.endpoints.has_value()) << failure;
    if (!address) {
      EXPECT_FALSE(failure.empty());
      continue;
    }
    EXPECT_EQ(address->target(), each.target);
    std::vector<std::string> described;
    for (const DesktopAddress::Endpoint& endpoint : address->endpoints()) {
      described.push_back(endpointText(endpoint));
    }
    EXPECT_EQ(described, *each.endpoints);
  }
}

// A name is resolved (here from /etc/hosts), and only its loopback addresses are kept.
TEST(DesktopAddressTest, LocalhostStandsForLoopbackAddressesOnly) {
  std::string failure;
  const std::optional<DesktopAddress> address = DesktopAddress::parse("localhost:50051", failure);
  ASSERT_TRUE(address.has_value()) << failure;
  const std::vector<DesktopAddress::Endpoint> endpoints = address->endpoints();
  ASSERT_FALSE(endpoints.empty());
  for (const DesktopAddress::Endpoint& endpoint : endpoints) {
    const std::string text = endpointText(endpoint);
    EXPECT_TRUE(text == "tcp 127.0.0.1 50051" || text == "tcp ::1 50051") << text;
  }
}

}  // namespace
}  // namespace desktop::videowall
