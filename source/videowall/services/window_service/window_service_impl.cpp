/*
 * Builds both kinds of window from one platform service and one component creator, and gives each
 * to the caller as sole owner.
 */
#include "window_service_impl.h"

#include "qml_reusable_window.h"
#include "simple_window_impl.h"
#include "window_service_log.h"

namespace desktop::videowall {

WindowServiceImpl::WindowServiceImpl(IPlatformService& platformService, std::shared_ptr<QmlComponentCreator> creator,
                                     QObject* parent)
    : WindowService(parent), _platformService(platformService), _creator(std::move(creator)) {}

std::unique_ptr<ReusableWindow> WindowServiceImpl::createReusableWindow(bool isMaximizable) {
  // No QObject parent, since the unique_ptr already owns the window. A null creator ends the
  // program in this constructor.
  return std::make_unique<QmlReusableWindow>(_platformService, _creator, isMaximizable, nullptr);
}

std::unique_ptr<SimpleWindow> WindowServiceImpl::createSimpleWindow(const QUrl& url, std::shared_ptr<QObject> store) {
  // The creator is dereferenced, so it must not be null.
  auto window = std::make_unique<SimpleWindowImpl>(_platformService, *_creator, url, std::move(store), nullptr);
  if (!window->isValid()) {
    qCCritical(windowServiceLog) << "Failed to create call window.";
    return nullptr;
  }
  return window;
}

}  // namespace desktop::videowall
