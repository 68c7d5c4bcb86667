#pragma once

#include "videowall/services/service.h"

#include <QString>

namespace desktop::videowall {

// The program's notification hub: stores and services emit a notification with the id of the window
// that should show it; every window's push store relays those addressed to it. Titles and subtitles
// are translation ids or finished texts; keys name a row of the push store's error table.
class IPushService : public Service {
  Q_OBJECT

public:
  using Service::Service;

Q_SIGNALS:
  void showPopup(QString title, QString subtitle, bool isPositive, QString windowId);
  void showSnackbar(QString title, QString subtitle, bool isPositive, QString windowId);
  void buildPopup(QString key, bool isPositive, QString windowId);
  void buildSnackbar(QString key, bool isPositive, QString windowId);
  void showBlockingPopup(QString windowId);
  void hideBlockingPopup(QString windowId);
};

}  // namespace desktop::videowall
