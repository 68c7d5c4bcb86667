#pragma once

#include "videowall/cloud_archive/bandwidth_estimator.h"

#include <QElapsedTimer>
#include <QObject>

#include <chrono>

namespace Orvo::CloudArchive {

// Decides from the measured download bandwidth whether the main stream can be played at the current
// speed, at most once every five seconds.
class AbrMan : public QObject {
  Q_OBJECT

public:
  using QObject::QObject;

  void onSegmentDownloaded(std::chrono::milliseconds time, unsigned int bytes);
  void setPlaybackRate(double rate);
  void setMainBitrate(unsigned int bitrate);
  // Evaluates unless the last evaluation was five seconds ago or less.
  void update();
  // Evaluates now, whenever the last evaluation was.
  void evaluate();
  bool isMain() const { return _isMain; }
  void setMain(bool isMain);

Q_SIGNALS:
  void isMainChanged(bool isMain);

private:
  unsigned int _mainBitrate = 0;
  double _playbackRate = 1.0;
  bool _isMain = false;
  BandwidthEstimator _estimator;
  QElapsedTimer _evaluationTimer;
};

}  // namespace Orvo::CloudArchive
