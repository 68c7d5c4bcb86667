#pragma once

#include <QObject>

namespace desktop::videowall {

// The sleep countdown of one video source, shared by every consumer of the source. Consumers stop
// streaming on sleep() and stream again on wakeUp().
class PowerManagementSubscription : public QObject {
  Q_OBJECT

public:
  using QObject::QObject;

public Q_SLOTS:
  // The source became active: the countdown waits for the next frame.
  virtual void scheduleSleeping() = 0;
  // Keeps the source awake until unlockSleeping (locks do not nest).
  virtual void lockSleeping() = 0;
  virtual void unlockSleeping() = 0;
  // A frame arrived: the first one after an activation starts the countdown.
  virtual void startSleepCountdown() = 0;

Q_SIGNALS:
  void sleep();
  void wakeUp();
};

}  // namespace desktop::videowall
