/*
 * Registers two QML singletons: one reads and sets the cursor flash time, the other records URLs
 * passed to QDesktopServices::openUrl(). The recording starts when QML first uses TestUrlOpener,
 * since the engine creates a singleton only then.
 */
#include "test_types.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QStyleHints>
#include <QUrl>

void TestStyleHints::setCursorFlashTime(int milliseconds) {
  QGuiApplication::styleHints()->setCursorFlashTime(milliseconds);
}

int TestStyleHints::cursorFlashTime() const {
  return QGuiApplication::styleHints()->cursorFlashTime();
}

TestUrlOpener::TestUrlOpener() {
  // Qt finds the slot by this name at run time, so renaming open() would break it without a
  // compile error.
  QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
  QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
  QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "open");
  QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open");
  QDesktopServices::setUrlHandler(QStringLiteral("ssh"), this, "open");
}

// Gives the same five schemes back to the desktop when the singleton is deleted.
TestUrlOpener::~TestUrlOpener() {
  QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  QDesktopServices::unsetUrlHandler(QStringLiteral("ssh"));
}

namespace {

void registerTestTypes() {
  qmlRegisterSingletonType<TestStyleHints>(
      "LumoraTest", 1, 0, "TestStyleHints",
      [](QQmlEngine*, QJSEngine*) -> QObject* { return new TestStyleHints; });
  qmlRegisterSingletonType<TestUrlOpener>(
      "LumoraTest", 1, 0, "TestUrlOpener",
      [](QQmlEngine*, QJSEngine*) -> QObject* { return new TestUrlOpener; });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(registerTestTypes)
