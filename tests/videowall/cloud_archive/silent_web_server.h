/*
 * Plays the part of a server that takes connections but sends nothing, so a test can see how a
 * client copes with waiting. The constructor sets up the listening socket and only then starts a
 * thread running serve(), which accepts, holds and closes the connections. The list of held
 * sockets lives on that thread's stack and needs no lock; the connection count and the ending flag
 * cross threads and are atomic.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace Orvo::CloudArchive::test {

// A web server on loopback that accepts every connection and never answers: a client reading from it
// waits until the server lets go, `holdFor` after the connection came. Counts the connections made.
class SilentWebServer {
public:
  explicit SilentWebServer(std::chrono::milliseconds holdFor) : _holdFor(holdFor) {
    _listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in the address is left at zero, so the system picks a free one and getsockname()
    // reads it back. On failure _port stays 0, listening() is false and no thread starts.
    if (_listener < 0 || ::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(_listener, 16) != 0 || ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return;
    }
    _port = ntohs(address.sin_port);
    _thread = std::thread([this] { serve(); });
  }
  ~SilentWebServer() {
    // Raised before the join, or serve() would loop forever; the listener is closed only once the
    // thread no longer polls it.
    _ending = true;
    if (_thread.joinable()) {
      _thread.join();
    }
    if (_listener >= 0) {
      ::close(_listener);
    }
  }
  SilentWebServer(const SilentWebServer&) = delete;
  SilentWebServer& operator=(const SilentWebServer&) = delete;

  bool listening() const { return _port != 0; }
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(_port); }
  int connections() const { return _connections; }

private:
  struct Held {
    int socket;
    std::chrono::steady_clock::time_point until;
  };

  void serve() {
    std::vector<Held> held;
    while (!_ending) {
      pollfd listener{_listener, POLLIN, 0};
      // The 10 ms timeout lets the loop notice expired connections and the ending flag when nobody
      // connects.
      if (::poll(&listener, 1, 10) > 0) {
        const int socket = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket >= 0) {
          ++_connections;
          held.push_back({socket, std::chrono::steady_clock::now() + _holdFor});
        }
      }
      const auto now = std::chrono::steady_clock::now();
      // The predicate closes the socket as it drops the entry, so the loop after serving closes
      // only those still held.
      std::erase_if(held, [now](const Held& connection) {
        if (connection.until > now) {
          return false;
        }
        ::close(connection.socket);
        return true;
      });
    }
    for (const Held& connection : held) {
      ::close(connection.socket);
    }
  }

  std::chrono::milliseconds _holdFor;
  int _listener = -1;
  int _port = 0;
  std::atomic<int> _connections{0};
  std::atomic<bool> _ending{false};
  std::thread _thread;
};

}  // namespace Orvo::CloudArchive::test
