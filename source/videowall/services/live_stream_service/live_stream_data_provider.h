/*
 * Lets a reader follow one channel by signal and getter: the signals carry no data, so on each one
 * the reader calls the matching getter.
 */
#pragma once

#include "videowall/services/live_stream_service/detections.h"

#include <QImage>
#include <QObject>

#include <vector>

namespace desktop::videowall {

// Plays one channel and keeps its newest frame, figures and motion.
class LiveStreamDataProvider : public QObject {
  Q_OBJECT

public:
  using QObject::QObject;

  // A reference to the provider's current image; copy it to keep a frame past the next update.
  virtual const QImage& currentFrame() const = 0;
  virtual const std::vector<detections::Figure>& figures() const = 0;
  virtual const detections::PirMotion& pirMotion() const = 0;
  virtual const detections::RadarMotion& radarMotion() const = 0;
  virtual void start() = 0;
  virtual void stop() = 0;

Q_SIGNALS:
  void figuresUpdated();
  void frameUpdated();
  void pirMotionUpdated();
  void radarMotionUpdated();
};

}  // namespace desktop::videowall
