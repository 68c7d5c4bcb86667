#include "videowall/services/desktop_ipc_service/desktop_link_relay.h"

#include "videowall/services/desktop_ipc_service/local_peer_users.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>

#include <QLoggingCategory>
#include <QString>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <random>
#include <tuple>
#include <utility>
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
constexpr int kNameTries = 8;

// The relay's sockets stay out of any program this process starts.
void keepFromChildren(int socket) { fcntl(socket, F_SETFD, fcntl(socket, F_GETFD) | FD_CLOEXEC); }

std::string randomName() {
  std::random_device random;
  std::uniform_int_distribution<unsigned long long> digits;
  return "mosaiq-desktop-link-" + std::to_string(digits(random)) + "-" + std::to_string(getpid());
}

std::string usersText(const std::vector<uid_t>& users) {
  std::string text;
  for (const uid_t user : users) {
    text += (text.empty() ? "" : ", ") + std::to_string(user);
  }
  return text;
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
    : m_desktop(std::move(desktop)), m_refused(std::move(refused)), m_acceptor(m_context) {
  m_acceptor.open();
  keepFromChildren(m_acceptor.native_handle());
  // An abstract name leaves no file behind; only this process's connections are taken there.
  for (int attempt = 1;; ++attempt) {
    m_name = randomName();
    boost::system::error_code error;
    m_acceptor.bind(Local::endpoint(std::string(1, '\0') + m_name), error);
    if (!error) {
      break;
    }
    if (attempt == kNameTries) {
      throw boost::system::system_error(error, "bind the desktop link's relay");
    }
  }
  m_acceptor.listen();
  boost::asio::co_spawn(m_context, accept(), boost::asio::detached);
  m_thread = std::thread([this] { m_context.run(); });
}

DesktopLinkRelay::~DesktopLinkRelay() {
  m_context.stop();
  m_thread.join();
}

std::string DesktopLinkRelay::target() const { return "unix-abstract:" + m_name; }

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
  Generic::socket desktop(m_context);
  bool connected = false;
  for (const DesktopAddress::Endpoint& endpoint : m_desktop.endpoints()) {
    desktop = Generic::socket(m_context);
    boost::system::error_code error;
    if (desktop.open(endpoint.protocol(), error)) {
      continue;
    }
    keepFromChildren(desktop.native_handle());
    std::tie(error) = co_await desktop.async_connect(endpoint, as_tuple(use_awaitable));
    if (!error) {
      connected = true;
      break;
    }
  }
  // Not there (yet): gRPC sees its connection closed and tries again at its pace.
  if (!connected || !m_acceptor.is_open()) {
    co_return;
  }
  const std::vector<uid_t> users = localPeerUsers(desktop.native_handle());
  if (users.empty()) {
    if (m_uncheckedPeers.allow()) {
      qCWarning(lcRelay).noquote() << "The desktop application's peer at" << QString::fromStdString(m_desktop.target())
                                   << "cannot be checked: its connection is closed unused";
    }
    co_return;
  }
  const uid_t own = geteuid();
  if (std::any_of(users.begin(), users.end(), [own](uid_t user) { return user != own; })) {
    // Nothing was sent there. The link takes no other peer after this one.
    m_acceptor.close();
    m_refused("the peer at " + m_desktop.target() + " belongs to another user (uid " + usersText(users) +
              ", the program's is " + std::to_string(own) + ")");
    co_return;
  }
  co_await (pass(link, desktop) || pass(desktop, link));
}

}  // namespace desktop::videowall
