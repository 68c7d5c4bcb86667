#pragma once

#include "videowall/services/service.h"

namespace desktop::videowall {

// The service that the desktop link's user-interface commands are addressed to.
class VideowallUiService : public Service {
  Q_OBJECT

public:
  using Service::Service;
};

}  // namespace desktop::videowall
