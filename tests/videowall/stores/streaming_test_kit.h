#pragma once

#include "streaming_harness.h"
#include "webrtc_facade/rtc_types.h"
#include "webrtc_facade/scripted/scripted_peer_connection.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QtGlobal>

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

// Once a decoder has taken the track of media section "0", sets the clock to `at` and hands the
// section the access units as H.264 frames.
inline ::testing::AssertionResult streamH264(Orvo::Driftwing::test::StreamingHarness& harness,
                                             Orvo::Driftwing::Rtc::ScriptedPeerConnection& connection,
                                             const std::vector<std::vector<std::uint8_t>>& units, qint64& clock,
                                             qint64 at) {
  auto track = connection.transceiverByMid("0")->scriptedReceiver()->receiveTrack();
  if (!harness.cloud().waitUntil([&] { return track->sinkCount() == 1; })) {
    return ::testing::AssertionFailure() << "no decoder took the track";
  }
  clock = at;
  for (std::size_t index = 0; index < units.size(); ++index) {
    if (!connection.deliverFrame("0", h264Frame(units[index], index))) {
      return ::testing::AssertionFailure() << "access unit " << index << " was not delivered";
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace desktop::videowall::test
