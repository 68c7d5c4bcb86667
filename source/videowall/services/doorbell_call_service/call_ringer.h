#pragma once

#include <QObject>

namespace desktop::videowall {

// The ringtone of an incoming call, played until stopped.
class CallRinger : public QObject {
  Q_OBJECT

public:
  using QObject::QObject;

  virtual void startRinging() = 0;
  virtual void stopRinging() = 0;
};

}  // namespace desktop::videowall
