#include "test_accessible.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCoreApplication>
#include <QFile>
#include <QQmlEngine>
#include <QUrl>

QString TestAccessible::name(QObject* item) const {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(item);
  return face != nullptr ? face->text(QAccessible::Name) : QString();
}

int TestAccessible::role(QObject* item) const {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(item);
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
  actions->doAction(QAccessibleActionInterface::pressAction());
  return true;
}

namespace {

// Whether a module's definition lists a type.
bool moduleHasType(const QString& uri, const QString& type) {
  QFile file(QStringLiteral(":/qt/qml/%1/qmldir").arg(QString(uri).replace('.', '/')));
  if (!file.open(QIODevice::ReadOnly)) {
    return false;
  }
  for (const QByteArray& line : file.readAll().split('\n')) {
    if (line.startsWith(type.toUtf8() + ' ')) {
      return true;
    }
  }
  return false;
}

// Types of the controls and rows modules that other work delivers; until the module has them, the tests use
// stand-ins with the properties these types rely on.
void registerStandIn(const QString& uri, const QString& type) {
  if (moduleHasType(uri, type)) {
    return;
  }
  const QString file = QStringLiteral(LUMORA_STAND_INS_DIR "/%1.qml").arg(type);
  qmlRegisterType(QUrl::fromLocalFile(file), uri.toUtf8().constData(), 254, 0, type.toUtf8().constData());
}

void registerTestTypes() {
  registerStandIn(QStringLiteral("Lumora.Controls"), QStringLiteral("DropdownSearchCriteria"));
  registerStandIn(QStringLiteral("Lumora.Components.Rows"), QStringLiteral("SettingsSingleSelectionSmall"));
  qmlRegisterSingletonType<TestAccessible>(
      "LumoraComponentsTest", 1, 0, "TestAccessible",
      [](QQmlEngine*, QJSEngine*) -> QObject* { return new TestAccessible; });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(registerTestTypes)
