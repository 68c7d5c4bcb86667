#pragma once

#include <QObject>

namespace desktop::videowall {

// A window made once from a QML file and a store; destroying the object removes the window.
class SimpleWindow : public QObject {
  Q_OBJECT

public:
  using QObject::QObject;

  // Asks the window to close; the object and its window stay until the owner destroys it.
  virtual void close() = 0;
};

}  // namespace desktop::videowall
