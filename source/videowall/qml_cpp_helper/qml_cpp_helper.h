#pragma once

#include <QObject>
#include <QSizeF>

namespace desktop::videowall {

// Size arithmetic that QML lacks, offered to QML as the singleton CppHelper of VideoWall.Utils.
class QmlCppHelper : public QObject {
  Q_OBJECT

public:
  using QObject::QObject;

  // Offers `helper` to QML as the singleton CppHelper of VideoWall.Utils 1.0; the engine does not own it.
  static void registerInstance(QmlCppHelper& helper);

  // The largest size with the aspect ratio of `source` that fits inside `dest`.
  Q_INVOKABLE QSizeF scaleSizeKeepAspectRatio(QSizeF source, QSizeF dest) const;
};

}  // namespace desktop::videowall
