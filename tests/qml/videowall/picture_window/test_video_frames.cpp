/*
 * Pushes single-colour frames into a video sink for QML picture tests and builds the paths of
 * their grabs, as a singleton registered at application start.
 */
#include "test_video_frames.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QQmlEngine>
#include <QVideoFrame>
#include <QVideoSink>

bool TestVideoFrames::pushSolid(QObject* sink, int width, int height, const QColor& color) const {
  auto* videoSink = qobject_cast<QVideoSink*>(sink);
  if (videoSink == nullptr)
    return false;
  // RGB32 has no alpha channel, so a translucent colour ends up opaque.
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(color);
  videoSink->setVideoFrame(QVideoFrame(image));
  return true;
}

QString TestVideoFrames::grabPath(const QString& name) const {
  const QString folder = qEnvironmentVariable("MOSAIQ_GRAB_DIR");
  // An unset variable and an empty one are treated alike. Only the path is built; the folder is
  // not created.
  return folder.isEmpty() ? QString() : QDir(folder).filePath(name);
}

namespace {

void registerTestTypes() {
  qmlRegisterSingletonType<TestVideoFrames>(
      "VideoWallTest", 1, 0, "TestVideoFrames",
      [](QQmlEngine*, QJSEngine*) -> QObject* { return new TestVideoFrames; });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(registerTestTypes)
