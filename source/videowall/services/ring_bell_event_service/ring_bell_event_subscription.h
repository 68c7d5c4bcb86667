#pragma once

#include <QObject>

namespace desktop::videowall {

// Follows one doorbell's ring on the cloud while it rings here: tells when the ring was answered on
// another device or when the cloud refused to report on it. At most one signal per stream.
class RingBellEventSubscription : public QObject {
  Q_OBJECT

public:
  using QObject::QObject;

  // No stream is started again afterwards.
  virtual void stop() = 0;

Q_SIGNALS:
  void callAcceptedFromAnotherDevice();
  void callDeclinedFromAnotherDevice();
  void errorOccurred();
};

}  // namespace desktop::videowall
