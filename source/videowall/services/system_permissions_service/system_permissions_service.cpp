#include "system_permissions_service.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMetaEnum>
#include <QPermissions>

namespace desktop::videowall {
namespace {
Q_LOGGING_CATEGORY(lcPermissions, "system_permissions_service")
}

SystemPermissionsService::SystemPermissionsService(QObject* parent)
    : ISystemPermissionsService(parent) {}

bool SystemPermissionsService::hasMicrophonePermission() {
  _microphoneStatus = qApp->checkPermission(QMicrophonePermission{});
  return _microphoneStatus == Qt::PermissionStatus::Granted;
}

void SystemPermissionsService::requestMicrophonePermission(const std::function<void()>& onGranted) {
  switch (_microphoneStatus) {
    case Qt::PermissionStatus::Denied:
      // Linux desktops have no privacy settings page to send the user to.
      qCDebug(lcPermissions) << "Microphone permission denied";
      return;
    case Qt::PermissionStatus::Granted:
      qCDebug(lcPermissions) << "Microphone permission already granted";
      return;
    case Qt::PermissionStatus::Undetermined:
      break;
  }
  qApp->requestPermission(QMicrophonePermission{}, this, [onGranted](const QPermission& permission) {
    switch (permission.status()) {
      case Qt::PermissionStatus::Denied:
        qCDebug(lcPermissions) << "Microphone permission denied";
        return;
      case Qt::PermissionStatus::Granted:
        qCDebug(lcPermissions) << "Microphone permission granted";
        onGranted();
        return;
      case Qt::PermissionStatus::Undetermined:
        break;
    }
    qCDebug(lcPermissions) << "Microphone permission request returned unexpected status:"
                           << permission.status();
  });
}

}  // namespace desktop::videowall
