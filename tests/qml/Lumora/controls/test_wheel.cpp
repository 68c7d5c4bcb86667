/*
 * Builds a wheel event at a point of an item and delivers it to the item's window at once, so a
 * QML test can read straight away whether it was accepted.
 */
#include "test_wheel.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWheelEvent>

bool TestWheel::send(QQuickItem* item, qreal x, qreal y, int pixelX, int pixelY, int angleX, int angleY,
                     int modifiers) const {
  if (item == nullptr || item->window() == nullptr)
    return false;
  QQuickWindow* window = item->window();
  // The event needs the point twice: in window coordinates, then in global ones made from them.
  const QPointF position = item->mapToScene(QPointF(x, y));
  QWheelEvent event(position, window->mapToGlobal(position), QPoint(pixelX, pixelY), QPoint(angleX, angleY),
                    Qt::NoButton, Qt::KeyboardModifiers(modifiers), Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(window, &event);
  return event.isAccepted();
}

namespace {

void registerTestTypes() {
  qmlRegisterSingletonType<TestWheel>("LumoraTest", 1, 0, "TestWheel",
                                      [](QQmlEngine*, QJSEngine*) -> QObject* { return new TestWheel; });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(registerTestTypes)
