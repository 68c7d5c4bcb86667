/*
 * Feeds hand-made WebRTC reports and SDP text to Statistics and compares the display lines it
 * builds. The object remembers totals between calls, so the order of reports within a test
 * matters: byte, message, packet and received-frame figures are differences from what was
 * remembered before. Four lines describe the connection, and two more follow when the requested
 * stream's track can be resolved through its inbound stream to a codec.
 */
#include "videowall/components/statistics/statistics.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace VideoWall::Components {
namespace {

// Malformed JSON gives an empty array, not an error, so a typo in a literal would look like a
// report without entries.
QJsonArray parse(const char* json) {
  return QJsonDocument::fromJson(QByteArray(json)).array();
}

// The reflexive candidate repeats the host's address after raddr, so the expected text also shows
// that the candidate's own address and port are taken.
const std::string kSdp =
    "v=0\r\n"
    "a=candidate:1 1 udp 2122260223 192.168.1.20 50000 typ host\r\n"
    "a=candidate:2 1 udp 1686052607 203.0.113.7 61234 typ srflx raddr 192.168.1.20 rport 50000\r\n";

// One report as the media layer composes it; the numbers are filled in per test.
QJsonArray report(int dcpIn, int dcpOut, int msgIn, int msgOut, long long trIn, long long trOut, int pktIn,
                  int pktOut, long long trackBytes, int frames) {
  // P0 and TR0 are decoys: their round trip of 9 and 99 dropped frames must not show up when
  // stream 3 is asked for. Each arg() call fills the lowest-numbered marker left, so the calls
  // must keep the order of the numbers, and %10 is read as marker ten.
  const QString text = QStringLiteral(R"([
    {"type":"codec","id":"C1","mimeType":"video/H264"},
    {"type":"data-channel","id":"D1","state":"open","bytesReceived":%1,"bytesSent":%2,
     "messagesReceived":%3,"messagesSent":%4},
    {"type":"candidate-pair","id":"P0","state":"waiting","currentRoundTripTime":9},
    {"type":"candidate-pair","id":"P1","state":"succeeded","currentRoundTripTime":0.012},
    {"type":"transport","id":"T1","selectedCandidatePairId":"P1","dtlsState":"connected",
     "bytesReceived":%5,"bytesSent":%6,"packetsReceived":%7,"packetsSent":%8},
    {"type":"track","id":"TR0","trackIdentifier":"stream-2-v","framesDropped":99},
    {"type":"track","id":"TR1","trackIdentifier":"stream-3-v","framesDropped":4},
    {"type":"inbound-rtp","id":"I1","trackId":"TR1","codecId":"C1","frameWidth":1920,"frameHeight":1080,
     "framesPerSecond":24.6,"bytesReceived":%9,"framesReceived":%10,"freezeCount":2}
  ])")
                           .arg(dcpIn)
                           .arg(dcpOut)
                           .arg(msgIn)
                           .arg(msgOut)
                           .arg(trIn)
                           .arg(trOut)
                           .arg(pktIn)
                           .arg(pktOut)
                           .arg(trackBytes)
                           .arg(frames);
  return QJsonDocument::fromJson(text.toUtf8()).array();
}

TEST(StatisticsTest, BytesToStr) {
  // Exactly 1000 still counts as bytes and 1001 is the first to be scaled. Scaled values keep six
  // significant digits, so 1234.567 becomes 1234.57.
  const std::vector<std::pair<long long, QString>> cases = {
      {0, "0 bytes"}, {1000, "1000 bytes"}, {1001, "1.001 kb"}, {1500, "1.5 kb"}, {1234567, "1234.57 kb"},
      {-20, "-20 bytes"}};
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(Statistics::bytesToStr(bytes), text) << bytes;
  }
}

TEST(StatisticsTest, ReflexiveAddress) {
  const std::vector<std::pair<std::string, QString>> cases = {
      {kSdp, "203.0.113.7:61234"},
      {"v=0\r\nm=video 9 UDP/TLS/RTP/SAVPF 96\r\n", "IP address unknown"},
      {"", "IP address unknown"},
      // Without any srflx candidate the last candidate line of the text is read.
      {"a=candidate:1 1 udp 1 10.0.0.1 4000 typ host\r\na=candidate:2 1 udp 1 10.0.0.2 4001 typ host\r\n",
       "10.0.0.2:4001"},
      {"a=candidate:2 1 udp 1 fe80::1 4001 typ srflx\r\n", "IP address unknown"},
  };
  for (const auto& [sdp, text] : cases) {
    EXPECT_EQ(Statistics::getSrflxIP(sdp), text) << sdp;
  }
}

TEST(StatisticsTest, LinesAreDifferencesAgainstThePreviousReport) {
  Statistics statistics;
  const QList<QString> first =
      statistics.buildStatisticsString(report(1500, 200, 10, 3, 5000, 700, 40, 9, 4000, 30), kSdp, 3);
  // With nothing remembered the differences equal the totals, so 1500 bytes received show as 1.5
  // kb. The frame rate is rounded, 24.6 to 25.
  const QList<QString> expectedFirst = {
      "DCP: open ↓1.5 kb ↑200 bytes,\nMSG: ↓10 ↑3",
      "203.0.113.7:61234, rtt: 0.012, succeeded",
      "Transport: ↓5 kb ↑700 bytes",
      "Packets: ↓40 ↑9 state: connected",
      "Track: 1920x1080, video/H264, 25 fps, 4 kb/s",
      "Frames: ↓30 ✂:4, ❄:2",
  };
  EXPECT_EQ(first, expectedFirst);

  const QList<QString> second =
      statistics.buildStatisticsString(report(2500, 300, 15, 4, 9000, 900, 70, 10, 5000, 54), kSdp, 3);
  // 2500 - 1500 = 1000 bytes, which stays below the switch to kb, and 54 - 30 = 24 frames. Dropped
  // frames and freezes are shown as reported, so 4 and 2 appear again.
  const QList<QString> expectedSecond = {
      "DCP: open ↓1000 bytes ↑100 bytes,\nMSG: ↓5 ↑1",
      "203.0.113.7:61234, rtt: 0.012, succeeded",
      "Transport: ↓4 kb ↑200 bytes",
      "Packets: ↓30 ↑1 state: connected",
      "Track: 1920x1080, video/H264, 25 fps, 1000 bytes/s",
      "Frames: ↓24 ✂:4, ❄:2",
  };
  EXPECT_EQ(second, expectedSecond);

  // A new connection counts from lower totals: a negative byte difference, a wrapped count.
  const QList<QString> third =
      statistics.buildStatisticsString(report(100, 300, 14, 4, 9000, 900, 70, 10, 5000, 54), kSdp, 3);
  // Bytes are subtracted with a sign, 100 - 2500 = -2400, while messages go 14 - 15 = -1, shown as
  // the 32-bit unsigned 4294967295.
  EXPECT_EQ(third[0], "DCP: open ↓-2400 bytes ↑0 bytes,\nMSG: ↓4294967295 ↑0");

  // After clear() the same report must give the first lines again, which fails if any remembered
  // total survives.
  statistics.clear();
  EXPECT_EQ(statistics.buildStatisticsString(report(1500, 200, 10, 3, 5000, 700, 40, 9, 4000, 30), kSdp, 3),
            expectedFirst);
}

TEST(StatisticsTest, MissingEntriesFallBackToDefaults) {
  Statistics statistics;
  const QList<QString> lines = statistics.buildStatisticsString(parse("[]"), "v=0\r\n", 1);
  // Only the four connection lines remain; without a track there are no placeholder lines for it.
  const QList<QString> expected = {
      "DCP: unknown ↓0 bytes ↑0 bytes,\nMSG: ↓0 ↑0",
      "IP address unknown, rtt: unknown, unknown",
      "Transport: ↓0 bytes ↑0 bytes",
      "Packets: ↓0 ↑0 state: unknown",
  };
  EXPECT_EQ(lines, expected);
}

TEST(StatisticsTest, MissingMembersKeepThePreviousValues) {
  Statistics statistics;
  statistics.buildStatisticsString(report(1500, 200, 10, 3, 5000, 700, 40, 9, 4000, 30), kSdp, 3);
  // The data channel vanishes: zero differences, and the remembered totals stay.
  const QList<QString> lines = statistics.buildStatisticsString(
      parse(R"([{"type":"transport","id":"T1","bytesReceived":6000}])"), kSdp, 3);
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[0], "DCP: unknown ↓0 bytes ↑0 bytes,\nMSG: ↓0 ↑0");
  // 6000 - 5000 = 1000 for the member that is present; bytesSent is absent and gives 0, not -700.
  EXPECT_EQ(lines[2], "Transport: ↓1000 bytes ↑0 bytes");
  EXPECT_EQ(lines[3], "Packets: ↓0 ↑0 state: unknown");
  const QList<QString> back =
      statistics.buildStatisticsString(report(2500, 200, 10, 3, 6000, 700, 40, 9, 4000, 30), kSdp, 3);
  // 2500 is compared with the 1500 from before the gap. Had the gap reset the total to zero, this
  // would read 2.5 kb.
  EXPECT_EQ(back[0], "DCP: open ↓1000 bytes ↑0 bytes,\nMSG: ↓0 ↑0");
}

TEST(StatisticsTest, TrackLinesNeedTrackInboundStreamAndCodec) {
  // Stream 3 has a track and an inbound stream, stream 2 has a track that no inbound stream refers
  // to, and stream 7 has no track at all.
  const std::vector<std::pair<int, qsizetype>> cases = {{3, 6}, {2, 4}, {7, 4}};
  for (const auto& [streamNumber, count] : cases) {
    Statistics statistics;
    EXPECT_EQ(statistics.buildStatisticsString(report(1, 1, 1, 1, 1, 1, 1, 1, 1, 1), kSdp, streamNumber).size(), count)
        << streamNumber;
  }
  Statistics statistics;
  const QJsonArray noCodec = parse(R"([
    {"type":"track","id":"TR1","trackIdentifier":"x3-v"},
    {"type":"inbound-rtp","id":"I1","trackId":"TR1","codecId":"C9","bytesReceived":10}])");
  // The inbound stream names codec C9, which this report does not list, so the track lines are
  // left out.
  EXPECT_EQ(statistics.buildStatisticsString(noCodec, kSdp, 3).size(), 4);
  // The skipped report left the track's table untouched.
  const QJsonArray withCodec = parse(R"([
    {"type":"codec","id":"C9"},
    {"type":"track","id":"TR1","trackIdentifier":"x3-v"},
    {"type":"inbound-rtp","id":"I1","trackId":"TR1","codecId":"C9","bytesReceived":10}])");
  const QList<QString> lines = statistics.buildStatisticsString(withCodec, kSdp, 3);
  ASSERT_EQ(lines.size(), 6);
  // The full 10 bytes show that the earlier report stored nothing for this track; otherwise the
  // difference would be 10 - 10 = 0. The codec entry exists but has no mimeType, hence "unknown".
  EXPECT_EQ(lines[4], "Track: 0x0, unknown, 0 fps, 10 bytes/s");
  EXPECT_EQ(lines[5], "Frames: ↓0 ✂:0, ❄:0");
}

}  // namespace
}  // namespace VideoWall::Components
