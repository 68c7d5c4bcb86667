/*
 * Builds a QML window around a store in the constructor and reports it to the platform service. A
 * failure on the way leaves both members null, which isValid() reports, so the maker has to check
 * it before handing the window out.
 */
#include "simple_window_impl.h"

#include "videowall/qml_components/qml_component_creator.h"
#include "videowall/services/platform_service/i_platform_service.h"
#include "window_service_log.h"

#include <QVariant>

namespace desktop::videowall {

SimpleWindowImpl::SimpleWindowImpl(IPlatformService& platformService, QmlComponentCreator& creator, const QUrl& url,
                                   std::shared_ptr<QObject> store, QObject* parent)
    : SimpleWindow(parent) {
  if (!store) {
    qCCritical(windowServiceLog) << "Content store is null. Closing window if exists.";
    return;
  }
  // The window gets a bare pointer to the store and no share in it, so _store has to outlive
  // _window.
  std::unique_ptr<QObject> object(
      creator.createComponent(url, {{QStringLiteral("windowRootStore"), QVariant::fromValue(store.get())}}));
  if (!object) {
    qCCritical(windowServiceLog) << "Failed to create component" << url;
    return;
  }
  auto* window = qobject_cast<QWindow*>(object.get());
  if (!window) {
    qCCritical(windowServiceLog) << "Failed to cast component to QWindow" << url;
    return;
  }
  // Ownership moves only after the cast has succeeded; on the earlier returns the unique_ptr still
  // deletes the object.
  object.release();
  _window.reset(window);
  _store = std::move(store);
  platformService.onWindowCreated(_window.get());
  platformService.onWindowStoreCreated(_store.get());
}

SimpleWindowImpl::~SimpleWindowImpl() {
  // The window goes before the store it shows.
  _window.reset();
}

bool SimpleWindowImpl::isValid() const {
  return _window != nullptr;
}

void SimpleWindowImpl::close() {
  if (_window) {
    _window->close();
  }
}

}  // namespace desktop::videowall
