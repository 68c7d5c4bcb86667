#pragma once

#include <QColor>
#include <QObject>
#include <QString>

// Gives a picture test what QML cannot make: a video frame pushed into a view's sink, and the path
// where the test leaves its grabs for the judge that reads them.
class TestVideoFrames : public QObject {
  Q_OBJECT

 public:
  // Pushes one width x height frame of a single colour into sink (a QVideoSink); false when sink
  // is not one.
  Q_INVOKABLE bool pushSolid(QObject* sink, int width, int height, const QColor& color) const;
  // name inside the folder given by MOSAIQ_GRAB_DIR; empty without that folder.
  Q_INVOKABLE QString grabPath(const QString& name) const;
};
