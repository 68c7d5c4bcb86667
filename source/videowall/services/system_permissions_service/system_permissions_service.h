#pragma once

#include "i_system_permissions_service.h"

#include <Qt>

namespace desktop::videowall {

// Microphone permission through Qt's permission API.
class SystemPermissionsService : public ISystemPermissionsService {
  Q_OBJECT

public:
  explicit SystemPermissionsService(QObject* parent);

  // Asks the user only when the last hasMicrophonePermission found the status undetermined;
  // onGranted runs when the user grants it.
  void requestMicrophonePermission(const std::function<void()>& onGranted) override;
  // Asks Qt for the current status and keeps it for requestMicrophonePermission.
  bool hasMicrophonePermission() override;

private:
  Qt::PermissionStatus _microphoneStatus = Qt::PermissionStatus::Undetermined;
};

}  // namespace desktop::videowall
