#pragma once

#include <QObject>

// Lets a QML test set the platform's cursor flash time, which QML can only read.
class TestStyleHints : public QObject {
  Q_OBJECT

 public:
  Q_INVOKABLE void setCursorFlashTime(int milliseconds);
  Q_INVOKABLE int cursorFlashTime() const;
};
