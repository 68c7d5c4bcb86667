#pragma once

#include <boost/asio/generic/stream_protocol.hpp>

#include <optional>
#include <string>
#include <vector>

namespace desktop::videowall {

// The desktop application's end of the link, read from the link's address as gRPC reads a target.
// An address beginning with "unix" is a Unix socket: "unix:PATH", "unix://ABSOLUTE_PATH" or
// "unix-abstract:NAME". Any other is a TCP port on this machine's loopback: "HOST:PORT" or
// "[HOST]:PORT", bare or after "dns:", "dns://AUTHORITY/" (the DNS server, often empty), "ipv4:" or
// "ipv6:".
class DesktopAddress {
public:
  using Endpoint = boost::asio::generic::stream_protocol::endpoint;

  // The address that target names, or nullopt with the reason in failure.
  static std::optional<DesktopAddress> parse(const std::string& target, std::string& failure);

  // Where to connect, in the order to try: the socket, or each loopback address that the host stands
  // for (a name is resolved anew each time). Empty when it stands for none.
  std::vector<Endpoint> endpoints() const;
  const std::string& target() const;

private:
  DesktopAddress(std::string target, std::string path, std::string host, std::string port);

  std::string m_target;
  // A Unix socket's path, an abstract name after a NUL; empty for TCP.
  std::string m_path;
  std::string m_host;
  std::string m_port;
};

}  // namespace desktop::videowall
