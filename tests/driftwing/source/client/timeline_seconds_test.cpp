/*
 * Decodes rows of per-second flag bytes and compares the three lists of runs that come out:
 * recorded, key frames and audio. Runs are half-open, so from 100 the bytes 1, 1, 0, 1 give 100 to
 * 102 and 103 to 104.
 */
#include "timeline_seconds.h"

#include <gtest/gtest.h>

#include <vector>

namespace Orvo::Driftwing {
namespace {

using Runs = TimelineSeconds::Runs;

TEST(TimelineSeconds, ReadsRecordedKeyFrameAndAudioSecondsAsRuns) {
  struct Row {
    const char* name;
    int64_t from;
    std::vector<uint8_t> seconds;
    Runs recorded;
    Runs keyFrames;
    Runs audio;
  };
  // Bit 0x01 marks a recorded second, 0x80 a key frame and 0x02 audio. From 10, the bytes 0x81,
  // 0x83, 0x03 are recorded in 10 to 13, with key frames in 10 to 12 and audio in 11 to 13.
  const std::vector<Row> rows{
      {"no bytes", 100, {}, {}, {}, {}},
      {"recorded runs end at the first unrecorded second", 100, {1, 1, 0, 1}, {{100, 102}, {103, 104}}, {}, {}},
      {"a run reaching the last byte ends after it", 0, {0, 1, 1}, {{1, 3}}, {}, {}},
      {"marks on recorded seconds", 10, {0x81, 0x83, 0x03}, {{10, 13}}, {{10, 12}}, {{11, 13}}},
      // The marks stand on their own: a second need not be recorded to carry them.
      {"marks without recording", 10, {0x80, 0x02, 0x82, 0x00, 0x80}, {}, {{10, 11}, {12, 13}, {14, 15}}, {{11, 13}}},
      {"other bits mean nothing", 5, {0x7C, 0x04, 0x40}, {}, {}, {}},
      {"seconds before the epoch count on from the start", -2, {1, 1, 1}, {{-2, 1}}, {}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Timeline timeline;
    timeline.from = row.from;
    timeline.seconds = row.seconds;
    const TimelineSeconds decoded = TimelineSeconds::decode(timeline);
    EXPECT_EQ(decoded.recorded, row.recorded);
    EXPECT_EQ(decoded.keyFrames, row.keyFrames);
    EXPECT_EQ(decoded.audio, row.audio);
  }
}

}  // namespace
}  // namespace Orvo::Driftwing
