/*
 * Implements the streaming interface without network or decoder, so a test can hand it to code
 * that steers a camera and read afterwards what was asked. The PTZ calls append one text each to a
 * shared list, which makes arguments and order comparable with a plain string list. The setters
 * drop the callbacks they are given, so no status, frame or event comes back through this handle.
 */
#pragma once

#include <streaming_interface.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace desktop::videowall::test {

// A stream handle that keeps the PTZ commands given to it as "move 10 -10", "zoom 1", "focus -1",
// "stop"; everything else does nothing.
class RecordingPtzStream : public Orvo::Driftwing::IStream {
public:
  void nullifyCallbacks() override {}
  void setStatusCallback(std::function<void(Orvo::Driftwing::Status)>) override {}
  void setStatisticsCallback(std::function<void(std::string, std::string, int)>) override {}
  void setCodecSupportedChangedCallback(std::function<void(Orvo::Driftwing::CodecSupport)>) override {}
  void setActivityCallback(std::function<void(Orvo::Driftwing::ActivityBatch)>) override {}
  void setTimelineCallback(std::function<void(Orvo::Driftwing::Timeline)>) override {}
  void setVideoFrameCallback(std::function<void(std::shared_ptr<AVFrame>)>) override {}
  void setEncodedFrameCallback(std::function<void(Orvo::Driftwing::EncodedFrame)>) override {}
  void setQualityReportCallback(std::function<void(Orvo::Driftwing::QualityReport)>) override {}
  void setThumbnailCallback(std::function<void(Orvo::Driftwing::Thumbnail)>) override {}
  void setConnectionStatusCallback(std::function<void(bool)>) override {}
  void setFiguresCallback(std::function<void(Orvo::Driftwing::Figures)>) override {}
  void setPirMotionCallback(std::function<void(Orvo::Driftwing::PirMotion)>) override {}
  void setRadarMotionCallback(std::function<void(Orvo::Driftwing::RadarMotion)>) override {}
  void setConnectionErrorCallback(std::function<void(Orvo::Driftwing::ConnectionError)>) override {}
  void requestNextExportArchiveChunk(uint32_t) override {}
  void play(float, bool) override {}
  void playRange(uint64_t, uint64_t, float, bool) override {}
  void seek(uint64_t, bool) override {}
  void pause() override {}
  // Values are kept as given, without clamping or merging: two equal calls leave two entries.
  void ptzMove(int speedX, int speedY) override { commands << QStringLiteral("move %1 %2").arg(speedX).arg(speedY); }
  void ptzZoom(int speed) override { commands << QStringLiteral("zoom %1").arg(speed); }
  void ptzFocus(int speed) override { commands << QStringLiteral("focus %1").arg(speed); }
  void ptzStop() override { commands << QStringLiteral("stop"); }
  void muteVideo(bool) override {}
  void muteAudio(bool) override {}
  void muteMicrophone(bool) override {}
  // The marker stays at 0, even after play or seek.
  uint32_t syncMarker() const override { return 0; }
  // Connected from construction on, though no status callback ever says so.
  bool isConnected() const override { return true; }
  void update(const Orvo::Driftwing::StreamRequestData&) override {}
  void forceRequest() override {}

  // Public so that a test can compare it and clear it between steps. It has no lock, so commands
  // and reads belong on one thread.
  QStringList commands;
};

}  // namespace desktop::videowall::test
