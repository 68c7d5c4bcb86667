/*
 * Builds a JSON description of the screens from their names and hands it to Qt's offscreen
 * platform: at start through a file named in the -platform argument, later through a function the
 * platform plugin exposes.
 */
#include "offscreen_screens.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <qpa/qplatformnativeinterface.h>

#include <stdexcept>

namespace desktop::videowall::test {

namespace {

QJsonObject screen(const QString& name, int x) {
  return {{"name", name}, {"x", x},           {"y", 0},
          {"width", 640}, {"height", 480},    {"logicalDpi", 96},
          {"logicalBaseDpi", 96}, {"dpr", 1}};
}

QJsonObject configuration(const QStringList& names) {
  QJsonArray screens;
  for (qsizetype i = 0; i < names.size(); ++i) {
    // Screens are 640 wide and stand side by side: two names give x = 0 and x = 640.
    screens.append(screen(names[i], static_cast<int>(i) * 640));
  }
  return {{"screens", screens}};
}

}  // namespace

OffscreenScreens::OffscreenScreens(const QStringList& names) {
  QFile file(_dir.filePath(QStringLiteral("screens.json")));
  if (!file.open(QIODevice::WriteOnly)) {
    throw std::runtime_error("cannot write the offscreen platform's configuration");
  }
  file.write(QJsonDocument(configuration(names)).toJson());
  file.close();
  _platform = "offscreen:configfile=" + file.fileName().toUtf8();
  // Points into _platform's own buffer, so that member must stay unchanged while the application
  // lives.
  _argv[2] = _platform.data();
  _application = std::make_unique<QGuiApplication>(_argc, _argv);
}

OffscreenScreens::~OffscreenScreens() = default;

void OffscreenScreens::change(const QStringList& names) {
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  // The lookup returns an untyped pointer, so this signature must match the plugin's function
  // exactly.
  auto* setConfiguration = reinterpret_cast<void (*)(const QJsonObject&, QPlatformNativeInterface*)>(
      native->nativeResourceForIntegration("setConfiguration"));
  if (setConfiguration == nullptr) {
    throw std::runtime_error("the offscreen platform cannot change its screens");
  }
  setConfiguration(configuration(names), native);
}

}  // namespace desktop::videowall::test
