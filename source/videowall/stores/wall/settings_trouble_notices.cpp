/*
 * Turns the settings service's trouble state into snack bars, with _told remembering the last
 * trouble shown. A change of trouble and an opening window both lead to tell(), with only the
 * windows to address differing.
 */
#include "settings_trouble_notices.h"

#include "videowall/services/push_service/i_push_service.h"

#include <QDebug>

namespace desktop::videowall {

SettingsTroubleNotices::SettingsTroubleNotices(SettingsService& settings, IPushService& push, QObject* parent)
    : QObject(parent), _settings(settings), _push(push) {
  connect(&_settings, &SettingsService::troubleChanged, this, [this] { tell(_windows); });
}

void SettingsTroubleNotices::windowOpened(const QString& windowId) {
  _windows.append(windowId);
  tell({windowId});
}

void SettingsTroubleNotices::windowClosed(const QString& windowId) {
  _windows.removeOne(windowId);
}

void SettingsTroubleNotices::tell(const QStringList& windowIds) {
  const SettingsService::Trouble trouble = _settings.trouble();
  // Comes before the check for open windows, so that trouble that passes while no wall is open
  // still clears _told and is told again on its return.
  if (trouble == SettingsService::Trouble::None) {
    _told = trouble;
    return;
  }
  // With no window to address, _told stays as it was, so the next window to open gets the notice.
  if (trouble == _told || windowIds.isEmpty()) {
    return;
  }
  _told = trouble;
  const bool notRead = trouble == SettingsService::Trouble::NotRead;
  const QString title = notRead ? QStringLiteral(QT_TRID_NOOP("settings_not_read_title"))
                                : QStringLiteral(QT_TRID_NOOP("settings_not_saved_title"));
  const QString description = notRead ? QStringLiteral(QT_TRID_NOOP("settings_not_read_descr"))
                                      : QStringLiteral(QT_TRID_NOOP("settings_not_saved_descr"));
  qWarning() << "Telling the user:" << title;
  for (const QString& windowId : windowIds) {
    Q_EMIT _push.showSnackbar(title, description, false, windowId);
  }
}

}  // namespace desktop::videowall
