#pragma once

#include "videowall/services/live_stream_service/detections.h"

#include <QImage>
#include <QObject>

#include <cstdint>
#include <vector>

namespace desktop::videowall {

// The newest live picture, figures and motion of one channel for the desktop application; each
// part carries a version that rises with every update.
class LiveStreamSubscription : public QObject {
  Q_OBJECT

public:
  using QObject::QObject;

  virtual void start() = 0;
  virtual void stop() = 0;
  // RGBA8888; null until the first frame.
  virtual const QImage& currentFrame() const = 0;
  virtual const std::vector<detections::Figure>& figures() const = 0;
  virtual const detections::PirMotion& pirMotion() const = 0;
  virtual const detections::RadarMotion& radarMotion() const = 0;
  virtual uint64_t frameVersion() const = 0;
  virtual uint64_t figuresVersion() const = 0;
  virtual uint64_t pirMotionVersion() const = 0;
  virtual uint64_t radarMotionVersion() const = 0;
  virtual bool isEdgeSleeping() const = 0;
  virtual void wakeUp() = 0;

Q_SIGNALS:
  void updated();
};

}  // namespace desktop::videowall
