#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

namespace desktop::videowall {

class IPushService;

// Relays the notification hub's messages addressed to one window, with error keys turned into
// pairs of translation ids. QML creates one per window with the window's id; it connects to the hub
// once its declaration is complete.
class PushStore : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(QString windowID MEMBER _windowId)

public:
  explicit PushStore(QObject* parent = nullptr);
  // For owners outside QML: connected at once.
  PushStore(QString windowId, IPushService* service, QObject* parent);

  void classBegin() override;
  // Finds the hub in the program's service container.
  void componentComplete() override;

  // Needs a hub and a window id; without either it relays nothing.
  void init(IPushService* service);
  void buildPopup(const QString& key, bool isPositive, const QString& windowId);
  void buildSnackbar(const QString& key, bool isPositive, const QString& windowId);
  bool isWindowValid(const QString& windowId) const;

Q_SIGNALS:
  void showPopup(QString title, QString subtitle, bool isPositive);
  void showSnackbar(QString title, QString subtitle, bool isPositive);
  void showBlockingPopup();
  void hideBlockingPopup();

private:
  QString _windowId;
};

}  // namespace desktop::videowall
