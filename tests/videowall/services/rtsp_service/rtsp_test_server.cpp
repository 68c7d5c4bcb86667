/*
 * Runs the RTSP server script as a child process for the stream tests, and provides plain loopback
 * sockets for the cases where no RTSP answer comes. The constructors differ only in the arguments
 * they pass to start, which returns once the script has printed a JSON line with its ports. The
 * address methods build on those ports, and events reads further JSON lines from the same output.
 */
#include "rtsp_test_server.h"
#include "support/test_paths.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace desktop::videowall::test {

namespace {

// A socket bound to a free loopback port, and that port.
std::pair<int, int> bindLoopback() {
  // The caller owns the returned descriptor; it is closed here only when binding fails.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    throw std::runtime_error("no socket");
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port, which getsockname then reads back into address.
  address.sin_port = 0;
  socklen_t length = sizeof(address);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    throw std::runtime_error("cannot bind a loopback port");
  }
  return {fd, ntohs(address.sin_port)};
}

}  // namespace

RtspTestServer::RtspTestServer() {
  start({});
}

RtspTestServer::RtspTestServer(const QString& mp4File) {
  start({QStringLiteral("--file"), mp4File});
}

RtspTestServer::RtspTestServer(const CameraClock& clock) {
  // A clock of {10.0, 3.0, 1.0} becomes "--jump 10 --jump-after 3 --rate 1".
  start({QStringLiteral("--jump"), QString::number(clock.jump), QStringLiteral("--jump-after"),
         QString::number(clock.jumpAfter), QStringLiteral("--rate"), QString::number(clock.rate)});
}

void RtspTestServer::start(const QStringList& arguments) {
  // Only the error output is forwarded; standard output stays readable here, as it carries the
  // JSON lines.
  _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  const QString script = mosaiq::test::sourcePath("tests/videowall/services/rtsp_service/rtsp_server.py");
  _process.start(MOSAIQ_PYTHON, QStringList{script} + arguments);
  if (!_process.waitForStarted(10000)) {
    throw std::runtime_error("RTSP server did not start");
  }
  // Output may arrive in pieces, so this waits for a whole line; the 20 s limit applies to each
  // wait, not to their sum.
  while (!_process.canReadLine()) {
    if (!_process.waitForReadyRead(20000)) {
      throw std::runtime_error("RTSP server is not ready");
    }
  }
  const QJsonObject ready = QJsonDocument::fromJson(_process.readLine()).object();
  if (ready.value("event").toString() != "ready") {
    throw std::runtime_error("RTSP server failed to listen");
  }
  _port = ready.value("port").toInt();
  _latePort = ready.value("late_port").toInt();
  _retimedPort = ready.value("retimed_port").toInt();
}

RtspTestServer::~RtspTestServer() {
  // The script sees the end of its input and gets 5 s to exit before it is killed.
  _process.closeWriteChannel();
  if (!_process.waitForFinished(5000)) {
    _process.kill();
    _process.waitForFinished(3000);
  }
}

std::string RtspTestServer::url(const std::string& path) const {
  return "rtsp://127.0.0.1:" + std::to_string(_port) + path;
}

std::string RtspTestServer::lateUrl(const std::string& path) const {
  return "rtsp://127.0.0.1:" + std::to_string(_latePort) + path;
}

std::string RtspTestServer::retimedUrl(const std::string& path) const {
  return "rtsp://127.0.0.1:" + std::to_string(_retimedPort) + path;
}

std::vector<QJsonObject> RtspTestServer::events(const QString& kind) {
  // What the server printed since, also where no event loop reads it.
  _process.waitForReadyRead(0);
  while (_process.canReadLine()) {
    // Kept for later calls: asking for one kind must not lose the others read along with it.
    _events.push_back(QJsonDocument::fromJson(_process.readLine()).object());
  }
  std::vector<QJsonObject> matching;
  std::ranges::copy_if(_events, std::back_inserter(matching),
                       [&kind](const QJsonObject& event) { return event.value("event").toString() == kind; });
  return matching;
}

SilentTcpServer::SilentTcpServer() {
  std::tie(_socket, _port) = bindLoopback();
  // The kernel completes connections from the backlog without an accept, so a client connects and
  // then waits for an answer.
  if (::listen(_socket, 8) != 0) {
    ::close(_socket);
    throw std::runtime_error("cannot listen");
  }
}

SilentTcpServer::~SilentTcpServer() {
  for (const int client : _clients) {
    ::close(client);
  }
  ::close(_socket);
}

bool SilentTcpServer::waitForClient(std::chrono::milliseconds timeout) {
  pollfd listening{_socket, POLLIN, 0};
  // A timeout gives 0 and an error -1; both count as no client.
  if (::poll(&listening, 1, static_cast<int>(timeout.count())) != 1) {
    return false;
  }
  const int client = ::accept4(_socket, nullptr, nullptr, SOCK_CLOEXEC);
  if (client < 0) {
    return false;
  }
  // Held open until the destructor, since closing it would end the client's wait.
  _clients.push_back(client);
  return true;
}

int closedTcpPort() {
  // Bound but not listening, and kept so until the end of the test program: nobody else takes it.
  static const int port = bindLoopback().second;
  return port;
}

}  // namespace desktop::videowall::test
