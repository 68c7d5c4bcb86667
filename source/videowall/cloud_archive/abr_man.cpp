/*
 * Segment downloads, speed changes and bit rate changes all lead to update(), which lets
 * evaluate() run at most once per interval. evaluate() compares the estimate with the need, and
 * setMain() signals only a real change.
 */
#include "videowall/cloud_archive/abr_man.h"

#include <QtDebug>

namespace Orvo::CloudArchive {

namespace {
constexpr qint64 kEvaluationIntervalMs = 5000;
// The main stream is chosen only with this much headroom over its bit rate.
constexpr double kHeadroom = 0.95;
}  // namespace

void AbrMan::onSegmentDownloaded(std::chrono::milliseconds time, unsigned int bytes) {
  _estimator.sample(std::chrono::duration<double>(time), bytes);
  update();
}

void AbrMan::setPlaybackRate(double rate) {
  _playbackRate = rate;
  update();
}

void AbrMan::setMainBitrate(unsigned int bitrate) {
  _mainBitrate = bitrate;
  update();
}

void AbrMan::update() {
  if (_evaluationTimer.isValid() && !_evaluationTimer.hasExpired(kEvaluationIntervalMs)) {
    return;
  }
  evaluate();
}

void AbrMan::evaluate() {
  _evaluationTimer.start();
  if (_estimator.isGoodEstimate()) {
    const double needed = _mainBitrate * _playbackRate;
    qDebug() << "ABR est_bandwidth=" << _estimator.get() << "main bandwith=" << needed;
    // With a need of 1900 the estimate must exceed 2000 (1900 / 0.95).
    setMain(_estimator.get() > needed / kHeadroom);
    return;
  }
  // Without a good estimate the main stream can only be given up here.
  if (_isMain) {
    setMain(false);
  }
}

void AbrMan::setMain(bool isMain) {
  if (isMain == _isMain) {
    return;
  }
  _isMain = isMain;
  Q_EMIT isMainChanged(isMain);
}

}  // namespace Orvo::CloudArchive
