/*
 * Turns the text of the kernel's two TCP socket lists into listening sockets and answers which
 * users own those that a connection to an address and port may reach. The reading path loads both
 * lists as text, splits each line into columns and keeps the listening ones in a single vector,
 * IPv4 list first. The lookup searches that vector alone, so its answer is as old as the read. A
 * line that fails any check is dropped whole and parsing goes on with the next.
 */
#include "videowall/services/desktop_ipc_service/listening_sockets.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace desktop::videowall {

namespace {

// The kernel's TCP_LISTEN, as the lists show the state.
constexpr std::string_view kListening = "0A";
// "sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid ..."
constexpr std::size_t kLocalField = 1;
constexpr std::size_t kStateField = 3;
// Counted from 0 in a data line, where tx_queue:rx_queue and tr:tm->when are one column each.
constexpr std::size_t kUidField = 7;

// Accepts the text only if all of it is hexadecimal and fits Number: as unsigned short, "1F90"
// gives 8080, while "10000" is out of range and gives none.
template <typename Number>
std::optional<Number> hexNumber(std::string_view text) {
  Number value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

// Runs of spaces count as one separator. The views point into the caller's text and must not
// outlive it.
std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> found;
  std::size_t at = 0;
  while ((at = line.find_first_not_of(' ', at)) != std::string_view::npos) {
    const std::size_t end = std::min(line.find(' ', at), line.size());
    found.push_back(line.substr(at, end - at));
    at = end;
  }
  return found;
}

// The kernel prints each 32-bit word of the address as it lies in memory, read as a number of this
// machine's byte order.
std::optional<boost::asio::ip::address> address(std::string_view hex) {
  if (hex.size() != 8 && hex.size() != 32) {
    return std::nullopt;
  }
  std::array<unsigned char, 16> bytes{};
  for (std::size_t word = 0; word < hex.size() / 8; ++word) {
    const std::optional<std::uint32_t> value = hexNumber<std::uint32_t>(hex.substr(word * 8, 8));
    if (!value) {
      return std::nullopt;
    }
    // Copying the number back into memory restores network order: on a little-endian machine
    // "0100007F" becomes the bytes 7F 00 00 01, which is 127.0.0.1.
    std::memcpy(bytes.data() + word * 4, &*value, 4);
  }
  if (hex.size() == 8) {
    boost::asio::ip::address_v4::bytes_type v4;
    std::copy_n(bytes.begin(), v4.size(), v4.begin());
    return boost::asio::ip::address_v4(v4);
  }
  return boost::asio::ip::address_v6(bytes);
}

// A file that does not open yields an empty string, from which the parser takes no sockets.
std::string fileText(const char* path) {
  std::ifstream file(path);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

ListeningSockets ListeningSockets::read() { return parse(fileText("/proc/net/tcp"), fileText("/proc/net/tcp6")); }

ListeningSockets ListeningSockets::parse(std::string_view tcp, std::string_view tcp6) {
  ListeningSockets sockets;
  addFrom(tcp, sockets.m_sockets);
  addFrom(tcp6, sockets.m_sockets);
  return sockets;
}

void ListeningSockets::addFrom(std::string_view text, std::vector<Socket>& sockets) {
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::vector<std::string_view> line = fields(text.substr(0, end));
    // The last line may lack a newline; end + 1 would then pass the end of the text, which
    // remove_prefix does not allow.
    text.remove_prefix(std::min(end + 1, text.size()));
    // This also drops the heading line, whose state column is not a state number.
    if (line.size() <= kUidField || line[kStateField] != kListening) {
      continue;
    }
    const std::string_view local = line[kLocalField];
    const std::size_t colon = local.find(':');
    if (colon == std::string_view::npos) {
      continue;
    }
    const std::optional<boost::asio::ip::address> bound = address(local.substr(0, colon));
    const std::optional<unsigned short> port = hexNumber<unsigned short>(local.substr(colon + 1));
    uid_t owner = 0;
    const std::string_view uid = line[kUidField];
    const auto [uidEnd, uidError] = std::from_chars(uid.data(), uid.data() + uid.size(), owner);
    if (!bound || !port || uidError != std::errc() || uidEnd != uid.data() + uid.size()) {
      continue;
    }
    sockets.push_back({*bound, *port, owner});
  }
}

std::vector<uid_t> ListeningSockets::ownersFor(const boost::asio::ip::address& address, unsigned short port) const {
  boost::asio::ip::address peer = address;
  if (peer.is_v6() && peer.to_v6().is_v4_mapped()) {
    peer = boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, peer.to_v6());
  }
  // One entry per matching socket, so a user with several of them appears several times.
  std::vector<uid_t> exact;
  std::vector<uid_t> wildcards;
  for (const Socket& socket : m_sockets) {
    boost::asio::ip::address bound = socket.address;
    if (bound.is_v6() && bound.to_v6().is_v4_mapped()) {
      bound = boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, bound.to_v6());
    }
    const bool sameFamilyWildcard = bound.is_unspecified() && bound.is_v4() == peer.is_v4();
    const bool dualStackWildcard = bound.is_unspecified() && bound.is_v6();
    if (socket.port != port) {
      continue;
    }
    if (bound == peer) {
      exact.push_back(socket.owner);
    } else if (sameFamilyWildcard || dualStackWildcard) {
      wildcards.push_back(socket.owner);
    }
  }
  // The kernel looks for a listener bound to the address itself first and asks the wildcards only
  // when there is none.
  return exact.empty() ? wildcards : exact;
}

}  // namespace desktop::videowall
