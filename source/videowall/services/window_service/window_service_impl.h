/*
 * Declares the window factory, which keeps what its windows need: the platform service by
 * reference and the component creator as a shared pointer.
 */
#pragma once

#include "window_service.h"

#include <memory>

namespace desktop::videowall {

class IPlatformService;
class QmlComponentCreator;

class WindowServiceImpl : public WindowService {
public:
  WindowServiceImpl(IPlatformService& platformService, std::shared_ptr<QmlComponentCreator> creator,
                    QObject* parent);

  std::unique_ptr<ReusableWindow> createReusableWindow(bool isMaximizable) override;
  std::unique_ptr<SimpleWindow> createSimpleWindow(const QUrl& url, std::shared_ptr<QObject> store) override;

  // Shared with the other makers of the program's windows.
  const std::shared_ptr<QmlComponentCreator>& componentCreator() const { return _creator; }

private:
  // Must outlive this service and also the reusable windows, which keep the same reference.
  IPlatformService& _platformService;
  std::shared_ptr<QmlComponentCreator> _creator;
};

}  // namespace desktop::videowall
