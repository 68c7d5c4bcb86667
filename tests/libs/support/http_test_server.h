#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QTcpServer>

// A loopback HTTP/1.1 server for download tests: each path answers with a status and body, after an
// optional delay, or never. Requests are recorded in arrival order. Lives on the thread that made it.
class HttpTestServer : public QTcpServer
{
public:
  struct Route
  {
    int status = 200;
    QByteArray body;
    int delayMs = 0;
    bool never = false;
  };

  HttpTestServer();

  void route(const QString& path, Route answer);
  QString url(const QString& path) const;
  QList<QString> requests() const { return requests_; }

private:
  void serve(class QTcpSocket* socket);

  QHash<QString, Route> routes_;
  QList<QString> requests_;
};
