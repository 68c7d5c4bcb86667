#pragma once

#include "webrtc_facade/rtc_types.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace desktop::videowall::test {

// Runs the main thread's events until done holds or five seconds have passed.
template <typename Done>
bool processUntil(Done done) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return done();
}

// The index-th access unit of an H.264 stream as the media layer hands it over: payload type 96 on
// the 90 kHz clock at ten pictures a second.
inline Orvo::Driftwing::Rtc::EncodedFrame h264Frame(const std::vector<std::uint8_t>& unit, std::size_t index) {
  Orvo::Driftwing::Rtc::EncodedFrame frame;
  frame.kind = Orvo::Driftwing::Rtc::MediaKind::kVideo;
  frame.payloadType = 96;
  frame.rtpTimestamp = static_cast<std::uint32_t>(index * 9000);
  frame.data = Orvo::Driftwing::Rtc::SharedBytes(unit);
  return frame;
}

}  // namespace desktop::videowall::test
