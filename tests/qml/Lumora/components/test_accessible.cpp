/*
 * Answers a QML test's questions about an item through the QAccessibleInterface that Qt hands to
 * assistive clients, looked up afresh in each call. An item without one gives an empty string, -1
 * or false. The type is registered as a QML singleton while the application object is being
 * constructed.
 */
#include "test_accessible.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCoreApplication>
#include <QQmlEngine>

QString TestAccessible::name(QObject* item) const {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(item);
  return face != nullptr ? face->text(QAccessible::Name) : QString();
}

int TestAccessible::role(QObject* item) const {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(item);
  // -1 can't be mistaken for a role, as QAccessible::NoRole is 0.
  return face != nullptr ? static_cast<int>(face->role()) : -1;
}

QString TestAccessible::description(QObject* item) const {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(item);
  return face != nullptr ? face->text(QAccessible::Description) : QString();
}

bool TestAccessible::checkable(QObject* item) const {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(item);
  return face != nullptr && face->state().checkable;
}

bool TestAccessible::press(QObject* item) const {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(item);
  QAccessibleActionInterface* actions = face != nullptr ? face->actionInterface() : nullptr;
  if (actions == nullptr || !actions->actionNames().contains(QAccessibleActionInterface::pressAction())) {
    return false;
  }
  // doAction() returns nothing, so true means the press was offered and requested, not that it had
  // an effect.
  actions->doAction(QAccessibleActionInterface::pressAction());
  return true;
}

namespace {

void registerTestTypes() {
  qmlRegisterSingletonType<TestAccessible>(
      "LumoraComponentsTest", 1, 0, "TestAccessible",
      [](QQmlEngine*, QJSEngine*) -> QObject* { return new TestAccessible; });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(registerTestTypes)
