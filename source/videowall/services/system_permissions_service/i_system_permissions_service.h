#pragma once

#include "videowall/services/service.h"

#include <functional>

namespace desktop::videowall {

// The system's permissions that the program needs: the microphone, for talking through cameras.
class ISystemPermissionsService : public Service {
  Q_OBJECT

public:
  using Service::Service;

  virtual void requestMicrophonePermission(const std::function<void()>& onGranted) = 0;
  virtual bool hasMicrophonePermission() = 0;
};

}  // namespace desktop::videowall
