#pragma once

#include "videowall/services/settings_service/settings_service.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace desktop::videowall {

class IPushService;

// Tells the user of the settings service's trouble (the stored settings not read in full at the start,
// or a save that failed) in a snack bar on the open walls: the first wall that opens, or every open
// one when the trouble comes. Each trouble is told once, and again only after it had gone.
class SettingsTroubleNotices : public QObject {
  Q_OBJECT

public:
  SettingsTroubleNotices(SettingsService& settings, IPushService& push, QObject* parent);

  // The wall's window, its notifications' store among it, exists.
  void windowOpened(const QString& windowId);
  void windowClosed(const QString& windowId);

private:
  void tell(const QStringList& windowIds);

  SettingsService& _settings;
  IPushService& _push;
  QStringList _windows;
  SettingsService::Trouble _told = SettingsService::Trouble::None;
};

}  // namespace desktop::videowall
