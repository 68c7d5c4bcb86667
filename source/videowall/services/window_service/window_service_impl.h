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

private:
  IPlatformService& _platformService;
  std::shared_ptr<QmlComponentCreator> _creator;
};

}  // namespace desktop::videowall
