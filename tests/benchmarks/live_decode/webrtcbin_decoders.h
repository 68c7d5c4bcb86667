#pragma once

#include "reference_decoders.h"

#include <QProcess>

#include <vector>

namespace Orvo::Driftwing::test {
class FakeSignallingCloud;
}

namespace desktop::videowall::benchmark {

// The like-for-like reference of the WebRTC path: one process (webrtcbin_receiver.py) that makes N
// signalling calls to the cloud, as the program does for N cells, and receives each camera with
// GStreamer's webrtcbin (ICE, SRTP, jitter buffer) into `avdec_h264 ! fakesink`, without the program.
// It reports each call's decoded frames ten times a second; its processor time is read from /proc.
class WebrtcbinDecoders : public ReferenceDecoders {
public:
  WebrtcbinDecoders(int count, Orvo::Driftwing::test::FakeSignallingCloud& cloud);
  // Stops the receiver and waits until the cloud has seen its calls end, so that no camera of it
  // keeps sending into the next round.
  ~WebrtcbinDecoders() override;
  WebrtcbinDecoders(const WebrtcbinDecoders&) = delete;
  WebrtcbinDecoders& operator=(const WebrtcbinDecoders&) = delete;

  bool everyDecoderShows() const override;
  bool anyEnded() const override;
  std::vector<long long> framesDecoded() const override;
  double cpuSeconds() const override;

private:
  void readFrames();

  Orvo::Driftwing::test::FakeSignallingCloud& _cloud;
  QProcess _process;
  std::vector<long long> _frames;
};

}  // namespace desktop::videowall::benchmark
