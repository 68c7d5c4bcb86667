// What the backend reports over a connection's life: webrtcbin's state, and kDisconnected while a
// connected transport that carries media has received nothing for 2.5 s (libwebrtc's receiving
// timeout). A connection whose edge sends no media section any more is left to ICE, as one that
// never carried media.

#include "webrtc_facade/gst/receiving_watch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Orvo::Driftwing::Rtc {
namespace {

using namespace std::chrono_literals;
using State = PeerConnectionState;

struct WatchEvent {
  enum Kind { kUnderlying, kDatagram, kTick, kRemoteMedia } kind;
  std::chrono::milliseconds at;
  State underlying = State::kNew;  // for kUnderlying
  State reported = State::kNew;    // what the transition answers (not for kDatagram)
  std::uint8_t firstByte = 0;      // for kDatagram
  bool sending = true;             // for kRemoteMedia
};

struct WatchCase {
  const char* name;
  std::vector<WatchEvent> events;
};

void PrintTo(const WatchCase& row, std::ostream* out) { *out << row.name; }

WatchEvent underlying(std::chrono::milliseconds at, State state, State reported) {
  return {WatchEvent::kUnderlying, at, state, reported};
}
// An RTP or RTCP datagram (its first byte 0x80), or one of DTLS (application data, 23, as the data
// channels' are): RFC 7983.
WatchEvent datagram(std::chrono::milliseconds at) { return {WatchEvent::kDatagram, at, State::kNew, State::kNew, 0x80}; }
WatchEvent dtlsDatagram(std::chrono::milliseconds at) { return {WatchEvent::kDatagram, at, State::kNew, State::kNew, 23}; }
WatchEvent tick(std::chrono::milliseconds at, State reported) { return {WatchEvent::kTick, at, State::kNew, reported}; }
// A remote description applied: whether any of its audio or video sections sends.
WatchEvent remoteMedia(std::chrono::milliseconds at, bool sending) {
  return {WatchEvent::kRemoteMedia, at, State::kNew, State::kNew, 0, sending};
}

class ReceivingWatchTest : public ::testing::TestWithParam<WatchCase> {};

TEST_P(ReceivingWatchTest, ReportsWhatTheTrafficShows) {
  ReceivingWatch watch;
  // Any origin: the steady clock's epoch means nothing.
  const ReceivingWatch::Clock::time_point origin = ReceivingWatch::Clock::now();
  int index = 0;
  for (const WatchEvent& event : GetParam().events) {
    SCOPED_TRACE(index++);
    const auto now = origin + event.at;
    switch (event.kind) {
      case WatchEvent::kUnderlying:
        EXPECT_EQ(watch.onUnderlyingState(event.underlying, now), event.reported);
        break;
      case WatchEvent::kDatagram:
        watch.onDatagram(now, event.firstByte);
        break;
      case WatchEvent::kTick:
        EXPECT_EQ(watch.onTick(now), event.reported);
        break;
      case WatchEvent::kRemoteMedia:
        watch.onRemoteMedia(event.sending);
        break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Events, ReceivingWatchTest,
    ::testing::Values(
        WatchCase{"StatesBeforeConnectingPassUnchanged",
             {underlying(0ms, State::kNew, State::kNew), tick(10s, State::kNew),
              underlying(10s, State::kConnecting, State::kConnecting), tick(20s, State::kConnecting)}},
        WatchCase{"AConnectionStartsAsReceiving",
             {datagram(0ms), underlying(10s, State::kConnected, State::kConnected), tick(12499ms, State::kConnected),
              tick(12500ms, State::kDisconnected)}},
        WatchCase{"EveryDatagramKeepsItConnected",
             {underlying(0ms, State::kConnected, State::kConnected), datagram(2s), tick(4s, State::kConnected),
              datagram(4s), tick(6499ms, State::kConnected), tick(6500ms, State::kDisconnected)}},
        WatchCase{"TrafficThatReturnsConnectsAgain",
             {datagram(0ms), underlying(0ms, State::kConnected, State::kConnected), tick(3s, State::kDisconnected),
              tick(30s, State::kDisconnected), datagram(31s), tick(31s, State::kConnected)}},
        WatchCase{"WebrtcbinsOwnEndsPassUnchanged",
             {datagram(0ms), underlying(0ms, State::kConnected, State::kConnected), tick(3s, State::kDisconnected),
              underlying(28s, State::kFailed, State::kFailed), datagram(29s), tick(29s, State::kFailed),
              underlying(30s, State::kClosed, State::kClosed)}},
        WatchCase{"AConnectionReportedAgainStartsAfresh",
             {datagram(0ms), underlying(0ms, State::kConnected, State::kConnected), tick(3s, State::kDisconnected),
              underlying(4s, State::kConnecting, State::kConnecting),
              underlying(5s, State::kConnected, State::kConnected), tick(7s, State::kConnected),
              tick(7500ms, State::kDisconnected)}},
        WatchCase{"AStillConnectedReportDoesNotRestartTheWait",
             {datagram(0ms), underlying(0ms, State::kConnected, State::kConnected),
              underlying(2s, State::kConnected, State::kConnected), tick(2500ms, State::kDisconnected)}},
        WatchCase{"AConnectionWithoutMediaIsLeftToIce",
             {underlying(0ms, State::kConnected, State::kConnected), dtlsDatagram(1s), tick(10s, State::kConnected),
              dtlsDatagram(11s), tick(60s, State::kConnected)}},
        WatchCase{"TheFirstMediaMakesTheConnectionJudged",
             {underlying(0ms, State::kConnected, State::kConnected), tick(10s, State::kConnected), datagram(11s),
              tick(13499ms, State::kConnected), tick(13500ms, State::kDisconnected)}},
        WatchCase{"DataChannelTrafficKeepsAMediaConnectionReceiving",
             {datagram(0ms), underlying(0ms, State::kConnected, State::kConnected), dtlsDatagram(2s),
              tick(4499ms, State::kConnected), tick(4500ms, State::kDisconnected)}},
        // A camera's last stream ended and the client keeps the connection for its next: the edge
        // sends nothing, on purpose; a late packet of the ended stream changes nothing.
        WatchCase{"AConnectionWhoseMediaEndedIsLeftToIce",
             {datagram(0ms), underlying(0ms, State::kConnected, State::kConnected), remoteMedia(1s, false),
              tick(10s, State::kConnected), datagram(11s), tick(60s, State::kConnected)}},
        WatchCase{"MediaSentAgainIsJudgedOnceItArrives",
             {datagram(0ms), underlying(0ms, State::kConnected, State::kConnected), remoteMedia(1s, false),
              tick(10s, State::kConnected), remoteMedia(20s, true), tick(30s, State::kConnected), datagram(31s),
              tick(33499ms, State::kConnected), tick(33500ms, State::kDisconnected)}},
        WatchCase{"AnEndedSectionBesideASendingOneKeepsTheWatch",
             {datagram(0ms), underlying(0ms, State::kConnected, State::kConnected), remoteMedia(1s, true),
              datagram(2s), tick(4499ms, State::kConnected), tick(4500ms, State::kDisconnected)}},
        WatchCase{"TheEdgesOfTheMediaRange",
             {underlying(0ms, State::kConnected, State::kConnected), WatchEvent{WatchEvent::kDatagram, 1s, {}, {}, 127},
              WatchEvent{WatchEvent::kDatagram, 1s, {}, {}, 192}, tick(10s, State::kConnected),
              WatchEvent{WatchEvent::kDatagram, 11s, {}, {}, 191}, tick(13500ms, State::kDisconnected),
              WatchEvent{WatchEvent::kDatagram, 14s, {}, {}, 128}, tick(14s, State::kConnected)}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Orvo::Driftwing::Rtc
