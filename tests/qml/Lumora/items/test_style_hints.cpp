/*
 * Reads and writes the cursor flash time on the application's one QStyleHints object, so a value
 * set by a test stays for later ones until it is set again.
 */
#include "test_style_hints.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QStyleHints>

void TestStyleHints::setCursorFlashTime(int milliseconds) {
  QGuiApplication::styleHints()->setCursorFlashTime(milliseconds);
}

int TestStyleHints::cursorFlashTime() const {
  return QGuiApplication::styleHints()->cursorFlashTime();
}

namespace {

void registerTestTypes() {
  qmlRegisterSingletonType<TestStyleHints>(
      "LumoraTest", 1, 0, "TestStyleHints",
      [](QQmlEngine*, QJSEngine*) -> QObject* { return new TestStyleHints; });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(registerTestTypes)
