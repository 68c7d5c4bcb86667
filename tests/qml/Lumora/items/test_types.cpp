#include "test_types.h"

#include <QDesktopServices>
#include <QFile>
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
  QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
  QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
  QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open");
  QDesktopServices::setUrlHandler(QStringLiteral("ssh"), this, "open");
}

TestUrlOpener::~TestUrlOpener() {
  QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  QDesktopServices::unsetUrlHandler(QStringLiteral("ssh"));
}

namespace {

// Whether a module's definition lists a type.
bool moduleHasType(const QString& qmldir, const QString& type) {
  QFile file(qmldir);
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

// The calendar's day cell and arrow buttons belong to the objects and controls modules; until
// those modules have them, the tests use stand-ins with the same properties.
void registerStandIn(const char* uri, const QString& type) {
  const QString qmldir = QStringLiteral(":/qt/qml/%1/qmldir").arg(QString::fromLatin1(uri).replace('.', '/'));
  if (moduleHasType(qmldir, type)) {
    return;
  }
  const QString file = QStringLiteral(LUMORA_STAND_INS_DIR "/%1.qml").arg(type);
  qmlRegisterType(QUrl::fromLocalFile(file), uri, 254, 0, type.toUtf8().constData());
}

void registerTestTypes() {
  registerStandIn("Lumora.Objects", QStringLiteral("CalendarDay"));
  registerStandIn("Lumora.Controls", QStringLiteral("ButtonIcon"));
  qmlRegisterSingletonType<TestStyleHints>(
      "LumoraTest", 1, 0, "TestStyleHints",
      [](QQmlEngine*, QJSEngine*) -> QObject* { return new TestStyleHints; });
  qmlRegisterSingletonType<TestUrlOpener>(
      "LumoraTest", 1, 0, "TestUrlOpener",
      [](QQmlEngine*, QJSEngine*) -> QObject* { return new TestUrlOpener; });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(registerTestTypes)
