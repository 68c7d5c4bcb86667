#pragma once

#include <QObject>

#include <chrono>

namespace desktop::videowall {

// The detection-feedback reminder configuration of one source, asked for on demand.
class AiReminderSubscription : public QObject {
  Q_OBJECT

public:
  using QObject::QObject;

  // Asks the cloud; a request still in flight is dropped.
  virtual void configure() = 0;

Q_SIGNALS:
  // The reminder is wanted after this delay, at most INT_MAX ms. Not emitted when it is not wanted or
  // on failure.
  void configured(std::chrono::milliseconds ms);
};

}  // namespace desktop::videowall
