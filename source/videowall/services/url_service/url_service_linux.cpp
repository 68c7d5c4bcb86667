#include "url_service_linux.h"

#include "alarm_event_service_url.h"
#include "url_service_log_category.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

#include <memory>

namespace desktop::videowall {
namespace {

// A link is a line of text; anything longer than this is not one.
constexpr qsizetype kMaxLinkSize = 64 * 1024;
constexpr std::chrono::seconds kReceiveTimeout{5};

const QByteArray kTaken = QByteArrayLiteral("1\n");
const QByteArray kRefused = QByteArrayLiteral("0\n");

// The socket file is the owner's only, but the peer is checked as well: a link opens windows.
bool isSameUser(const QLocalSocket* socket) {
  ucred credentials{};
  socklen_t size = sizeof(credentials);
  const auto descriptor = static_cast<int>(socket->socketDescriptor());
  return getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
         credentials.uid == geteuid();
}

// Empty links and local files are not alarm links; they are refused like the file-open events
// that carry them elsewhere.
bool take(const QByteArray& line) {
  const QUrl url(QString::fromUtf8(line), QUrl::StrictMode);
  if (!url.isValid() || url.isEmpty() || url.isLocalFile()) {
    qCDebug(lcUrlService) << "link refused" << url;
    return false;
  }
  // Qt would pass a link nobody receives to the desktop's URL opener and report success.
  if (!AlarmEventServiceUrl::isRegistered()) {
    qCWarning(lcUrlService) << "no receiver for links";
    return false;
  }
  const quint64 handled = AlarmEventServiceUrl::handledCount();
  IUrlService::openUrl(url);
  return AlarmEventServiceUrl::handledCount() != handled;
}

}  // namespace

UrlServiceLinux::UrlServiceLinux(QObject* parent) : IUrlService(parent) {}

void UrlServiceLinux::init(const boost::property_tree::ptree& /*configuration*/) {
  _server = new QLocalServer(this);
  _server->setSocketOptions(QLocalServer::UserAccessOption);
  connect(_server, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = _server->nextPendingConnection()) {
      receive(socket);
    }
  });
  if (!listen()) {
    qCWarning(lcUrlService) << "cannot receive links on" << socketPath() << _server->errorString();
  }
}

QString UrlServiceLinux::socketPath() {
  // Never a bare name: Qt would put it in the shared temporary directory.
  const QString runtimeDir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  return runtimeDir.isEmpty() ? QString() : QDir(runtimeDir).filePath(QStringLiteral("videowall-url.socket"));
}

bool UrlServiceLinux::forwardUrl(const QString& link, std::chrono::milliseconds timeout) {
  const QByteArray line = link.toUtf8();
  if (line.contains('\n') || line.size() > kMaxLinkSize) {
    qCWarning(lcUrlService) << "not a link:" << link;
    return false;
  }
  const QString path = socketPath();
  if (path.isEmpty()) {
    qCWarning(lcUrlService) << "no runtime directory to reach the running instance";
    return false;
  }
  QLocalSocket socket;
  socket.connectToServer(path);
  const int waitMs = static_cast<int>(timeout.count());
  if (!socket.waitForConnected(waitMs)) {
    qCWarning(lcUrlService) << "no running instance takes links:" << socket.errorString();
    return false;
  }
  socket.write(line + '\n');
  if (!socket.waitForBytesWritten(waitMs)) {
    qCWarning(lcUrlService) << "link not sent:" << socket.errorString();
    return false;
  }
  QByteArray reply;
  while (!reply.contains('\n') && socket.waitForReadyRead(waitMs)) {
    reply += socket.readAll();
  }
  if (reply != kTaken) {
    qCWarning(lcUrlService) << "the running instance did not take the link";
    return false;
  }
  qCDebug(lcUrlService) << "link forwarded";
  return true;
}

bool UrlServiceLinux::listen() {
  const QString path = socketPath();
  if (path.isEmpty()) {
    return false;
  }
  if (_server->listen(path)) {
    return true;
  }
  if (_server->serverError() != QAbstractSocket::AddressInUseError) {
    return false;
  }
  // A socket file with nobody behind it is left over from an instance that crashed.
  QLocalSocket probe;
  probe.connectToServer(path);
  if (probe.waitForConnected(1000)) {
    return false;
  }
  QLocalServer::removeServer(path);
  return _server->listen(path);
}

void UrlServiceLinux::receive(QLocalSocket* socket) {
  connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
  if (!isSameUser(socket)) {
    qCWarning(lcUrlService) << "link from another user refused";
    socket->abort();
    socket->deleteLater();
    return;
  }
  QTimer::singleShot(kReceiveTimeout, socket, &QLocalSocket::abort);
  auto buffer = std::make_shared<QByteArray>();
  connect(socket, &QLocalSocket::readyRead, this, [socket, buffer] {
    *buffer += socket->readAll();
    const qsizetype end = buffer->indexOf('\n');
    if (end < 0 && buffer->size() <= kMaxLinkSize) {
      return;
    }
    const bool taken = end >= 0 && end <= kMaxLinkSize && take(buffer->left(end));
    buffer->clear();
    socket->write(taken ? kTaken : kRefused);
    socket->disconnectFromServer();
  });
}

}  // namespace desktop::videowall
