#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QVariantList>

#include <memory>

namespace desktop::videowall::test {

// The real request-access store under the popup, over a repository the test fills and a request
// service that keeps each request and answers success.
class AccessRequestBench : public QObject {
  Q_OBJECT
  Q_PROPERTY(QStringList snackbars MEMBER _snackbars NOTIFY snackbarsChanged)

public:
  AccessRequestBench();
  ~AccessRequestBench() override;

  // A store of space "space-1" for the player's camera ownChannel, listing cameras
  // { channelGuid, channelName, roomName }, all with live access.
  Q_INVOKABLE QObject* makeStore(const QVariantList& cameras, const QString& ownChannel);
  Q_INVOKABLE int requestCount() const;
  // The last request as protoc reads it with the service's schema.
  Q_INVOKABLE QString lastRequestDecoded() const;

Q_SIGNALS:
  void snackbarsChanged();

private:
  struct Parts;
  std::unique_ptr<Parts> _parts;
  QStringList _snackbars;
};

}  // namespace desktop::videowall::test
