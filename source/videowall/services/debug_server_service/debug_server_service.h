#pragma once

#include "videowall/services/service.h"

namespace desktop::videowall {

// The local diagnostic server; the container knows it under this type. It adds nothing to Service.
class DebugServerService : public Service {
  Q_OBJECT

public:
  using Service::Service;
};

}  // namespace desktop::videowall
