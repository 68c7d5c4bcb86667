/*
 * Turns the text of a link address into socket endpoints in two steps. parse() only examines the
 * text and yields either a Unix socket path or a host and port, never both; endpoints() later
 * builds the socket address or resolves the host. A non-empty path is what marks an address as a
 * Unix socket, so parse() refuses empty names.
 */
#include "videowall/services/desktop_ipc_service/desktop_address.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/local/stream_protocol.hpp>

#include <sys/un.h>

#include <algorithm>
#include <charconv>
#include <string_view>
#include <utility>

namespace desktop::videowall {

namespace {

constexpr std::string_view kUnix = "unix:";
constexpr std::string_view kUnixAbsolute = "unix://";
constexpr std::string_view kUnixAbstract = "unix-abstract:";
constexpr std::string_view kTcpSchemes[] = {"ipv4:", "ipv6:"};
// "dns:HOST:PORT", or "dns://AUTHORITY/HOST:PORT" naming the DNS server, which may be empty.
constexpr std::string_view kDns = "dns:";
constexpr std::string_view kDnsAuthority = "//";

// The whole text must be digits: from_chars takes no sign or leading space for an unsigned value,
// and the end check refuses "80x". "0" and "65536" fail the range.
bool validPort(std::string_view port) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
  return !port.empty() && error == std::errc() && end == port.data() + port.size() && value > 0 && value <= 65535;
}

}  // namespace

DesktopAddress::DesktopAddress(std::string target, std::string path, std::string host, std::string port)
    : m_target(std::move(target)), m_path(std::move(path)), m_host(std::move(host)), m_port(std::move(port)) {}

std::optional<DesktopAddress> DesktopAddress::parse(const std::string& target, std::string& failure) {
  const std::string_view text(target);
  // Tested without the colon, so "unixbox:5000" is refused below and not read as a TCP host.
  if (text.starts_with("unix")) {
    std::string path;
    if (text.starts_with(kUnixAbstract)) {
      // The leading NUL marks an abstract name: "unix-abstract:wall" becomes a NUL and "wall", 5
      // bytes.
      path = std::string(1, '\0') + std::string(text.substr(kUnixAbstract.size()));
    } else if (text.starts_with(kUnixAbsolute)) {
      path = text.substr(kUnixAbsolute.size());
      if (!path.starts_with('/')) {
        failure = "a unix:// address takes an absolute path";
        return std::nullopt;
      }
    } else if (text.starts_with(kUnix)) {
      path = text.substr(kUnix.size());
    } else {
      failure = "not a Unix socket address";
      return std::nullopt;
    }
    // sun_path keeps room for a path's closing NUL, and an abstract name's length counts its leading one.
    const bool noName = path.empty() || path == std::string(1, '\0');
    // noName comes first because begin() + 1 needs at least one character. The count skips that
    // first character, which may be the abstract marker; a NUL further on is refused.
    if (noName || path.size() >= sizeof(sockaddr_un::sun_path) || std::count(path.begin() + 1, path.end(), '\0') > 0) {
      failure = "no Unix socket name of a usable length";
      return std::nullopt;
    }
    return DesktopAddress(target, std::move(path), {}, {});
  }
  std::string_view rest = text;
  for (const std::string_view scheme : kTcpSchemes) {
    if (rest.starts_with(scheme)) {
      rest.remove_prefix(scheme.size());
      break;
    }
  }
  // rest still equals text only if no TCP scheme was removed, so at most one scheme is stripped.
  if (rest == text && rest.starts_with(kDns)) {
    rest.remove_prefix(kDns.size());
    // Only this machine's loopback is taken, whichever server would be asked for the name.
    if (rest.starts_with(kDnsAuthority)) {
      // The search starts behind the two slashes: "///localhost:5000" has an empty server, and
      // "localhost:5000" remains.
      const std::size_t slash = rest.find('/', kDnsAuthority.size());
      if (slash == std::string_view::npos) {
        failure = "no host after the DNS server";
        return std::nullopt;
      }
      rest.remove_prefix(slash + 1);
    }
  }
  std::string_view host;
  std::string_view port;
  if (rest.starts_with('[')) {
    const std::size_t close = rest.find(']');
    // For "[::1]:5000" close is 4, giving host "::1" and port "5000". With nothing after the
    // bracket substr yields an empty view, which is refused too.
    if (close == std::string_view::npos || rest.substr(close + 1, 1) != ":") {
      failure = "no port after the bracketed host";
      return std::nullopt;
    }
    host = rest.substr(1, close - 1);
    port = rest.substr(close + 2);
  } else {
    const std::size_t colon = rest.find(':');
    // A second colon is refused, as in "::1:5000", where host and port cannot be told apart
    // without brackets.
    if (colon == std::string_view::npos || rest.find(':', colon + 1) != std::string_view::npos) {
      failure = "not HOST:PORT";
      return std::nullopt;
    }
    host = rest.substr(0, colon);
    port = rest.substr(colon + 1);
  }
  if (host.empty() || !validPort(port)) {
    failure = "no host or no port from 1 to 65535";
    return std::nullopt;
  }
  return DesktopAddress(target, {}, std::string(host), std::string(port));
}

std::vector<DesktopAddress::Endpoint> DesktopAddress::endpoints() const {
  if (!m_path.empty()) {
    const boost::asio::local::stream_protocol::endpoint socket(m_path);
    return {Endpoint(socket.data(), socket.size())};
  }
  boost::asio::io_context context;
  boost::asio::ip::tcp::resolver resolver(context);
  boost::system::error_code error;
  // Resolving blocks the calling thread until it ends. A failure is not thrown but gives an empty
  // list.
  const auto results = resolver.resolve(m_host, m_port, boost::asio::ip::tcp::resolver::numeric_service, error);
  std::vector<Endpoint> endpoints;
  if (error) {
    return endpoints;
  }
  for (const auto& result : results) {
    boost::asio::ip::tcp::endpoint endpoint = result.endpoint();
    // An IPv4 address written as IPv6 is dialled as the IPv4 address it stands for.
    if (endpoint.address().is_v6() && endpoint.address().to_v6().is_v4_mapped()) {
      endpoint.address(boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, endpoint.address().to_v6()));
    }
    // Only this machine's own loopback: the link is local.
    if (endpoint.address().is_loopback()) {
      endpoints.emplace_back(endpoint);
    }
  }
  return endpoints;
}

const std::string& DesktopAddress::target() const { return m_target; }

}  // namespace desktop::videowall
