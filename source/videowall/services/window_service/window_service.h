#pragma once

#include "videowall/services/service.h"

#include <QUrl>

#include <memory>

namespace desktop::videowall {

class ReusableWindow;
class SimpleWindow;

// Makes the secondary windows that services show: the video-widget window and the doorbell-call
// windows.
class WindowService : public Service {
  Q_OBJECT

public:
  using Service::Service;

  // Shows nothing until its first open.
  virtual std::unique_ptr<ReusableWindow> createReusableWindow(bool isMaximizable) = 0;
  // The window of url bound to store as windowRootStore; null when it cannot be made.
  virtual std::unique_ptr<SimpleWindow> createSimpleWindow(const QUrl& url, std::shared_ptr<QObject> store) = 0;
};

}  // namespace desktop::videowall
