/*
 * Answers HTTP requests from a table of routes. A new connection is wired to serve(), which
 * gathers the request until its head is complete, records the path and sends the route's answer
 * from a timer, then closes the connection.
 */
#include "http_test_server.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

HttpTestServer::HttpTestServer()
{
  // Port 0 lets the system pick a free port; url() reads it back.
  listen(QHostAddress::LocalHost, 0);
  connect(this, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* socket = nextPendingConnection()) {
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
}

void HttpTestServer::route(const QString& path, Route answer)
{
  routes_.insert(path, std::move(answer));
}

QString HttpTestServer::url(const QString& path) const
{
  return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
}

void HttpTestServer::serve(QTcpSocket* socket)
{
  // A request head may arrive in several pieces, so the bytes so far are kept on the socket. The
  // "answered" property stops later bytes from causing a second answer.
  QByteArray request = socket->property("request").toByteArray() + socket->readAll();
  socket->setProperty("request", request);
  if (!request.contains("\r\n\r\n") || socket->property("answered").toBool())
    return;
  socket->setProperty("answered", true);
  const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
  const QString path = line.size() > 1 ? QString::fromLatin1(line[1]) : QString();
  requests_.append(path);
  const Route answer = routes_.value(path, Route{404, QByteArray("missing"), 0, false});
  if (answer.never)
    return;
  // The client may hang up during the delay and the socket be deleted; the guarded pointer is then
  // null.
  QPointer<QTcpSocket> guarded(socket);
  QTimer::singleShot(answer.delayMs, this, [guarded, answer] {
    if (guarded.isNull())
      return;
    const QByteArray reason = answer.status == 200 ? "OK" : "Error";
    guarded->write("HTTP/1.1 " + QByteArray::number(answer.status) + " " + reason +
                   "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                   QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n" + answer.body);
    guarded->disconnectFromHost();
  });
}
