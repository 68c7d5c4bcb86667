#include "videowall/services/desktop_ipc_service/desktop_link_relay.h"

#include "videowall/services/desktop_ipc_service/local_peer_user.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>

#include <QLoggingCategory>
#include <QString>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

namespace desktop::videowall {

namespace {

Q_LOGGING_CATEGORY(lcRelay, "desktop_ipc_service")

using namespace boost::asio::experimental::awaitable_operators;
using boost::asio::as_tuple;
using boost::asio::use_awaitable;
using Local = boost::asio::local::stream_protocol;
using Generic = boost::asio::generic::stream_protocol;

constexpr std::size_t kChunk = 64 * 1024;
constexpr auto kAcceptPause = std::chrono::milliseconds(100);
// A listener on this machine answers a connection at once; one whose queue is full answers none (the
// kernel drops the connection's SYNs and tries again after 1 s, then for minutes), and would hold up
// the addresses after it.
constexpr auto kConnectDeadline = std::chrono::milliseconds(500);
constexpr std::string_view kFolderPattern = "/mosaiq-desktop-link-XXXXXX";
constexpr std::string_view kSocketName = "/socket";

// The relay's sockets stay out of any program this process starts.
void keepFromChildren(int socket) { fcntl(socket, F_SETFD, fcntl(socket, F_GETFD) | FD_CLOEXEC); }

// Whether no other user may rename what is in folder: else the one made there could be moved aside
// for one of theirs, where gRPC would find their socket at the relay's path.
bool keptFromOthers(const std::string& folder) {
  struct stat status {};
  return stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
         (status.st_uid == geteuid() || status.st_uid == 0) &&
         ((status.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (status.st_mode & S_ISVTX) != 0);
}

// A new folder that only this user may enter (mkdtemp makes it so): in the user's runtime folder,
// which goes with the session, or else in the temporary folder; where its socket's path fits and
// no other user may replace it.
std::string privateFolder() {
  std::vector<std::string> bases;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/') {
    bases.emplace_back(runtime);
  }
  bases.push_back(std::filesystem::temp_directory_path().string());
  int error = ENAMETOOLONG;
  for (const std::string& base : bases) {
    std::string folder = base + std::string(kFolderPattern);
    if (folder.size() + kSocketName.size() >= sizeof(sockaddr_un::sun_path)) {
      continue;
    }
    if (!keptFromOthers(base)) {
      error = EACCES;
      continue;
    }
    if (mkdtemp(folder.data()) != nullptr) {
      return folder;
    }
    error = errno;
  }
  throw boost::system::system_error(error, boost::system::system_category(), "make the desktop link's folder");
}

std::string endpointText(const DesktopAddress::Endpoint& endpoint) {
  std::ostringstream text;
  boost::asio::ip::tcp::endpoint tcp;
  if (endpoint.size() <= tcp.capacity() && (endpoint.protocol().family() == AF_INET ||
                                            endpoint.protocol().family() == AF_INET6)) {
    std::memcpy(tcp.data(), endpoint.data(), endpoint.size());
    tcp.resize(endpoint.size());
    text << tcp;
  }
  return text.str();
}

template <typename From, typename To>
boost::asio::awaitable<void> pass(From& from, To& to) {
  std::vector<char> buffer(kChunk);
  for (;;) {
    const auto [readError, size] = co_await from.async_read_some(boost::asio::buffer(buffer), as_tuple(use_awaitable));
    if (readError) {
      co_return;
    }
    const auto [writeError, written] =
        co_await boost::asio::async_write(to, boost::asio::buffer(buffer.data(), size), as_tuple(use_awaitable));
    if (writeError) {
      co_return;
    }
  }
}

}  // namespace

DesktopLinkRelay::DesktopLinkRelay(DesktopAddress desktop, Refused refused)
    : m_desktop(std::move(desktop)),
      m_refused(std::move(refused)),
      m_folder(privateFolder()),
      m_path(m_folder + std::string(kSocketName)),
      m_acceptor(m_context) {
  // Other users cannot reach the socket in that folder, so what they send costs the relay nothing.
  try {
    m_acceptor.open();
    keepFromChildren(m_acceptor.native_handle());
    m_acceptor.bind(Local::endpoint(m_path));
    m_acceptor.listen();
  } catch (const boost::system::system_error&) {
    boost::system::error_code ignored;
    m_acceptor.close(ignored);
    unlink(m_path.c_str());
    rmdir(m_folder.c_str());
    throw;
  }
  boost::asio::co_spawn(m_context, accept(), boost::asio::detached);
  m_thread = std::thread([this] { m_context.run(); });
}

DesktopLinkRelay::~DesktopLinkRelay() {
  m_context.stop();
  m_thread.join();
  m_checks.stop();
  m_checks.join();
  boost::system::error_code ignored;
  m_acceptor.close(ignored);
  unlink(m_path.c_str());
  rmdir(m_folder.c_str());
}

std::string DesktopLinkRelay::target() const { return "unix:" + m_path; }

boost::asio::awaitable<void> DesktopLinkRelay::accept() {
  for (;;) {
    auto [error, link] = co_await m_acceptor.async_accept(as_tuple(use_awaitable));
    if (error == boost::asio::error::operation_aborted || !m_acceptor.is_open()) {
      co_return;
    }
    if (error) {
      // Out of descriptors, say: try again shortly rather than at once.
      boost::asio::steady_timer pause(m_context, kAcceptPause);
      co_await pause.async_wait(as_tuple(use_awaitable));
      continue;
    }
    keepFromChildren(link.native_handle());
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    if (getsockopt(link.native_handle(), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        credentials.pid != getpid()) {
      continue;
    }
    boost::asio::co_spawn(m_context, relay(std::move(link)), boost::asio::detached);
  }
}

boost::asio::awaitable<void> DesktopLinkRelay::relay(Local::socket link) {
  const uid_t own = geteuid();
  const std::vector<DesktopAddress::Endpoint> endpoints = m_desktop.endpoints();
  if (endpoints.empty() && m_notDialled.allow()) {
    qCWarning(lcRelay).noquote().nospace() << "The desktop application's address "
                                           << QString::fromStdString(m_desktop.target())
                                           << " stands for no loopback address: it is not dialled";
  }
  std::string others;
  bool unchecked = false;
  // An address where no one listens now may have the desktop application back on it at any moment.
  bool unreached = false;
  for (const DesktopAddress::Endpoint& endpoint : endpoints) {
    Generic::socket desktop(m_context);
    boost::system::error_code error;
    if (desktop.open(endpoint.protocol(), error)) {
      continue;
    }
    keepFromChildren(desktop.native_handle());
    boost::asio::steady_timer deadline(m_context, kConnectDeadline);
    const auto connected = co_await (desktop.async_connect(endpoint, as_tuple(use_awaitable)) ||
                                     deadline.async_wait(as_tuple(use_awaitable)));
    // Not there (yet), or no answer: the next address, or gRPC sees its connection closed and tries
    // again at its pace.
    if (connected.index() != 0 || std::get<0>(std::get<0>(connected))) {
      unreached = true;
      continue;
    }
    // Asked of the kernel away from the thread that carries the link.
    const std::optional<uid_t> user = co_await boost::asio::co_spawn(
        m_checks,
        [socket = desktop.native_handle()]() -> boost::asio::awaitable<std::optional<uid_t>> {
          co_return localPeerUser(socket);
        },
        use_awaitable);
    if (!m_acceptor.is_open()) {
      co_return;
    }
    if (!user) {
      unchecked = true;
    } else if (*user != own) {
      // Nothing was sent there.
      others += (others.empty() ? "" : ", ") + std::to_string(*user) + " at " + endpointText(endpoint);
    } else {
      co_await (pass(link, desktop) || pass(desktop, link));
      co_return;
    }
  }
  if (!m_acceptor.is_open()) {
    co_return;
  }
  if (unchecked) {
    if (m_uncheckedPeers.allow()) {
      qCWarning(lcRelay).noquote() << "The desktop application's peer at" << QString::fromStdString(m_desktop.target())
                                   << "cannot be checked: its connection is closed unused";
    }
  } else if (!others.empty() && !unreached) {
    // The link takes no other peer after this one.
    m_acceptor.close();
    m_refused("the peer at " + m_desktop.target() + " belongs to another user (uid " + others +
              ", the program's is " + std::to_string(own) + ")");
  }
}

}  // namespace desktop::videowall
