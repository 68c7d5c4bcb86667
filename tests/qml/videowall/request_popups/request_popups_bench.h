#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QVariantList>

#include <memory>

namespace desktop::videowall::test {

// The real request-access and report stores under their popups, over a camera list the test fills
// and request services that keep each request and answer success after a while.
class RequestPopupsBench : public QObject {
  Q_OBJECT
  Q_PROPERTY(QStringList snackbars MEMBER _snackbars NOTIFY snackbarsChanged)

public:
  RequestPopupsBench();
  ~RequestPopupsBench() override;

  // A store of space "space-1" for the player's camera ownChannel, listing cameras
  // { channelGuid, channelName, roomName }, all with live access.
  Q_INVOKABLE QObject* makeStore(const QVariantList& cameras, const QString& ownChannel);
  Q_INVOKABLE int requestCount() const;
  // The last request as protoc reads it with the service's schema.
  Q_INVOKABLE QString lastRequestDecoded() const;

  // A report store of a motion recording from 100 s to 160 s at 130 s on channel "4" of edge "edge"
  // in space "space", played from the cloud archive.
  Q_INVOKABLE QObject* makeMotionReportStore();
  Q_INVOKABLE int reportCount() const;
  Q_INVOKABLE QString lastReportDecoded() const;

  // Records the log from now on instead of printing it, until stopCapture(); gives its lines.
  Q_INVOKABLE void startCapture();
  Q_INVOKABLE QStringList stopCapture();
  Q_INVOKABLE QString clipboardText() const;

Q_SIGNALS:
  void snackbarsChanged();

private:
  struct Parts;
  std::unique_ptr<Parts> _parts;
  QStringList _snackbars;
};

}  // namespace desktop::videowall::test
