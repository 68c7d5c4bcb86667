#include "archive_fragment_fixture.h"

#include "videowall/cloud_archive/segment_demuxer.h"
#include "videowall/cloud_archive/video_frame_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

namespace Orvo::CloudArchive {
namespace {

using test::kT0;

std::string timeText(double seconds) {
  char digits[64];
  std::snprintf(digits, sizeof digits, "%.6f", seconds);
  return digits;
}

struct DecodeCase {
  const char* name;
  test::VideoEncoding encoding;
  // Packets before this time are decoded but not shown, as after a seek.
  double showFrom;
};

// Every packet of a fragment with B-frames through the decoder, then the fragment's end: the pictures
// ffprobe finds at or after the first time to show, each once, in time order.
TEST(VideoFrameDecoderTest, PicturesOfAFragmentWithBFramesComeOutWholeAndInTimeOrder) {
  const DecodeCase cases[] = {
      {"H.264", {"libx264", 2}, kT0},
      {"H.264 from 1 s", {"libx264", 2}, kT0 + 1},
      {"H.265", {"libx265", 2}, kT0},
      {"H.265 from 1.2 s", {"libx265", 2}, kT0 + 1.2},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const test::ArchiveFragment fragment(kT0, 2, "160x120", false, c.encoding);
    ASSERT_TRUE(fragment.made());
    std::vector<std::string> expected;
    for (const std::string& line : fragment.probe("v", "frame=best_effort_timestamp_time")) {
      if (std::stod(line) >= c.showFrom - 1e-6) {
        expected.push_back(line);
      }
    }
    ASSERT_FALSE(expected.empty());

    SegmentDemuxer segment;
    ASSERT_TRUE(segment.open(fragment.bytes()));
    std::vector<std::string> out;
    int withoutPicture = 0;
    VideoFrameDecoder decoder([&](Frame frame) {
      out.push_back(timeText(frame.pts));
      withoutPicture += frame.frame ? 0 : 1;
    });
    decoder.setCodec(segment.videoCodec());
    const AVRational timeBase = segment.format()->streams[segment.videoStream()]->time_base;
    while (true) {
      Packet packet;
      packet.packet.reset(av_packet_alloc());
      if (av_read_frame(segment.format(), packet.packet.get()) < 0) {
        break;
      }
      if (packet.packet->stream_index != segment.videoStream()) {
        continue;
      }
      packet.show = av_q2d(timeBase) * static_cast<double>(packet.packet->pts) >= c.showFrom - 1e-6;
      decoder.decode(packet);
    }
    decoder.drain();
    EXPECT_EQ(out, expected);
    EXPECT_EQ(withoutPicture, 0);
  }
}

}  // namespace
}  // namespace Orvo::CloudArchive
