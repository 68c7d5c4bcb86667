#pragma once

#include <QObject>

// An object whose signals a test emits at will, from any thread.
class Emitter : public QObject {
  Q_OBJECT

public:
  using QObject::QObject;

Q_SIGNALS:
  void fired();
  void firedWith(int value);
};
