/*
 * Shows successive content stores in one QML window. The first open() builds the window around the
 * store, later ones swap the store under it through contentStoreChanged, and close() drops both,
 * after which open() can start again.
 */
#include "qml_reusable_window.h"

#include "videowall/qml_components/qml_component_creator.h"
#include "videowall/services/platform_service/i_platform_service.h"

#include <QDebug>
#include <QVariant>

#include <utility>

namespace desktop::videowall {

namespace {

const QUrl kContentWindowUrl(QStringLiteral("qrc:/qt/qml/videowall/views/ContentWindow.qml"));

}  // namespace

QmlReusableWindow::QmlReusableWindow(IPlatformService& platformService, std::shared_ptr<QmlComponentCreator> creator,
                                     bool isMaximizable, QObject* parent)
    : ReusableWindow(parent),
      _platformService(platformService),
      _creator(std::move(creator)),
      _isMaximizable(isMaximizable) {
  if (!_creator) {
    qFatal("Component creator is null");
  }
}

// An owner should call close() first. The window is deleted here, while the members it reads
// through windowRootContext still exist.
QmlReusableWindow::~QmlReusableWindow() {
  if (_window) {
    qWarning() << "Reusable window hasn't been closed before destruction";
    _window.reset();
  }
}

void QmlReusableWindow::open(std::shared_ptr<WindowContentStore> store) {
  if (!store) {
    qCritical() << "Content store is null. Closing window if exists.";
    close();
    return;
  }
  // The previous content goes only after the window has switched away from it.
  const std::shared_ptr<WindowContentStore> previous = std::exchange(_contentStore, std::move(store));
  // Runs before the window exists or is told of the new store, so the platform service sees the
  // store first.
  _platformService.onWindowStoreCreated(_contentStore.get());
  if (_window) {
    Q_EMIT contentStoreChanged();
  } else {
    createWindow();
  }
}

void QmlReusableWindow::close() {
  if (_window) {
    // QML can call close() from the very window being removed, so deletion waits for the event
    // loop. _window is null at once, so an open() before then builds a second window.
    _window.release()->deleteLater();
  }
  // Keeps the store alive until the signal's direct handlers have seen contentStore() return null.
  const std::shared_ptr<WindowContentStore> taken = std::exchange(_contentStore, nullptr);
  Q_EMIT contentStoreChanged();
}

WindowContentStore* QmlReusableWindow::contentStore() const {
  return _contentStore.get();
}

bool QmlReusableWindow::isMaximizable() const {
  return _isMaximizable;
}

void QmlReusableWindow::createWindow() {
  const QVariantMap properties{{QStringLiteral("windowRootContext"), QVariant::fromValue<QObject*>(this)}};
  // The new window reads contentStore on its own, so _contentStore must be set by now; no change
  // signal is sent.
  _window.reset(_creator->createComponent(kContentWindowUrl, properties));
  if (_window) {
    _platformService.onWindowCreated(_window.get());
    return;
  }
  // The window stays usable: the next open tries again.
  qCritical() << "Failed to create content window instance";
  _contentStore.reset();
}

}  // namespace desktop::videowall
