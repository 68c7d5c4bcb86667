/*
 * Loads a QML file on the given engine and makes one object from it, logging the errors and
 * returning null when either step fails.
 */
#include "qml_component_creator_impl.h"

#include <QDebug>
#include <QQmlComponent>
#include <QQmlEngine>

namespace desktop::videowall {

QmlComponentCreatorImpl::QmlComponentCreatorImpl(QQmlEngine& engine) : _engine(engine) {}

QObject* QmlComponentCreatorImpl::createComponent(const QUrl& url, const QVariantMap& initialProperties) {
  // The files are resources of the program, so loading them synchronously costs nothing.
  QQmlComponent component(&_engine, url, QQmlComponent::PreferSynchronous);
  if (component.isError()) {
    qCritical() << "Failed to create component from" << url << ":" << component.errors();
    return nullptr;
  }
  // The component is local and ends with this call; the object made from it lives on and passes to
  // the caller.
  QObject* object = component.createWithInitialProperties(initialProperties);
  if (!object) {
    qCritical() << "Failed to create instance of component from" << url << ":" << component.errors();
    return nullptr;
  }
  return object;
}

}  // namespace desktop::videowall
