#pragma once

#include "log_rate_limiter/log_rate_limiter.h"
#include "videowall/services/desktop_ipc_service/desktop_address.h"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/asio/thread_pool.hpp>

#include <functional>
#include <string>
#include <thread>

namespace desktop::videowall {

// Stands between the link's gRPC channel and the desktop application, so that every connection the
// channel makes, at the start and whenever the link comes back, reaches a peer of the program's own
// user and nothing else: gRPC connects to the relay's socket, in a folder only the program's user
// may enter, which only this process can use; for each such connection the relay connects to the
// desktop application's address, checks whose the peer is (localPeerUser, on a thread of its own)
// and only then passes the bytes both ways, until either end closes. A peer of another user is
// passed over for the next address the desktop application's stands for. Without a peer of the
// program's user, the gRPC connection is closed, which gRPC tries again; but when a peer of another
// user was there and every address answered, none left unchecked, the link is refused, once: the
// relay takes no connection after it.
class DesktopLinkRelay {
public:
  // Called on the relay's own thread, with the reason.
  using Refused = std::function<void(const std::string& reason)>;

  // Throws boost::system::system_error when the relay's folder or socket cannot be made.
  DesktopLinkRelay(DesktopAddress desktop, Refused refused);
  DesktopLinkRelay(const DesktopLinkRelay&) = delete;
  DesktopLinkRelay& operator=(const DesktopLinkRelay&) = delete;
  // Ends every relayed connection and the relay's thread.
  ~DesktopLinkRelay();

  // The gRPC target of the relay's socket.
  std::string target() const;

private:
  boost::asio::awaitable<void> accept();
  boost::asio::awaitable<void> relay(boost::asio::local::stream_protocol::socket link);

  DesktopAddress m_desktop;
  Refused m_refused;
  std::string m_folder;
  std::string m_path;
  boost::asio::io_context m_context;
  boost::asio::local::stream_protocol::acceptor m_acceptor;
  // Gone before the context: a check under way holds a connection of the context's.
  boost::asio::thread_pool m_checks{1};
  orvo::desktop::utils::LogRateLimiter m_uncheckedPeers{std::chrono::seconds(10)};
  orvo::desktop::utils::LogRateLimiter m_notDialled{std::chrono::seconds(10)};
  std::thread m_thread;
};

}  // namespace desktop::videowall
