#pragma once

#include "videowall/services/service.h"

#include <string>

namespace desktop::videowall {

// The link to the desktop application that started the program. While it is up the program must not
// quit on its own: the desktop application decides when the video wall goes away.
class DesktopIpcService : public Service {
  Q_OBJECT

public:
  using Service::Service;

  // Whether the link is up now.
  virtual bool isConnected() const = 0;

  // Points the link at the desktop application's address (a Unix socket or a local TCP address).
  virtual void setHostname(const std::string& hostname) = 0;

Q_SIGNALS:
  // Emitted on the main thread whenever the link comes up or goes down.
  void connectedChanged(bool connected);
};

}  // namespace desktop::videowall
