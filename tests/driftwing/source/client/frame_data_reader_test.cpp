/*
 * Feeds prepared difficult messages to the frame data reader and checks what comes out: the
 * records, the activities, the fault counts and the log lines made from them. Each table row names
 * an input case, whose bytes are unframed and parsed here without the client's own code for that.
 * The message then goes through readFrameData, and its result through logFrameFaults into a string
 * that is compared line by line.
 */
#include "frame_data_reader.h"
#include "hostile_inputs.h"

#include "orvo/dcp/v1/dcp.pb.h"

#include <gtest/gtest.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/ostream_sink.h>

#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Orvo::Driftwing {
namespace {

namespace dcp = orvo::dcp::v1;
namespace metadata = orvo::video::v1::metadata;

// The frame data of every message of a case, in order; the pieces are cut by hand here (4-byte
// little-endian total length, then a ServerMsg).
std::vector<dcp::FrameData> frameDataOf(const std::string& name, const std::vector<std::string>& arguments) {
  // Joined first because a message may be spread over several pieces.
  std::string bytes;
  for (const std::string& piece : test::hostileInputs(name, arguments)) {
    bytes += piece;
  }
  std::vector<dcp::FrameData> messages;
  for (std::size_t at = 0; at + 4 <= bytes.size();) {
    // The cast to uint8_t comes first because char may be signed: 0xFF would otherwise widen to
    // 0xFFFFFFFF and spoil the other bytes of the length.
    const auto byte = [&](std::size_t index) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + index])); };
    const uint32_t length = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
    dcp::ServerMsg message;
    // The length counts its own four bytes: with 14 00 00 00 it is 20, so 16 bytes of message
    // follow and the next length starts 20 bytes on.
    EXPECT_TRUE(message.ParseFromArray(bytes.data() + at + 4, static_cast<int>(length - 4)));
    // Server messages of other kinds are passed over, so the result can be shorter than the input.
    if (message.has_frame_data()) {
      messages.push_back(message.frame_data());
    }
    at += length;
  }
  return messages;
}

// A record as a row names it: its kind and its time or first detail.
std::string described(const FrameDataRecords::Record& record) {
  // std::visit needs an overload for every kind of record, so a new kind doesn't compile until it
  // is described here.
  struct Describe {
    std::string operator()(const metadata::Figures& figures) const {
      return "figures " + metadata::Figures::Type_Name(figures.type());
    }
    std::string operator()(const metadata::PirMotion& motion) const {
      return std::string("pir ") + (motion.detected() ? "detected" : "none");
    }
    std::string operator()(const metadata::RadarMotion& motion) const {
      return std::string("radar ") + (motion.detected() ? "detected" : "none");
    }
    std::string operator()(const Thumbnail& thumbnail) const {
      // The image bytes go in raw, so a row compares them exactly, the unprintable ones included.
      return "thumbnail " + std::to_string(thumbnail.timestamp) + " " + thumbnail.data;
    }
  };
  return std::visit(Describe{}, record);
}

// A field that a row leaves out is still checked, against its default: no records, no activities,
// nothing dropped, nothing logged.
struct ReaderCase {
  std::string name;
  std::string input;  // case of hostile_inputs.py, one frame-data message
  int64_t first = 1000;
  // The range is in seconds while activity times are in milliseconds, and the last second counts
  // in full: with 1000 to 2000, 1000001 and 2000999 are kept, 999999 and 2001500 are dropped.
  int64_t last = 2000;
  std::vector<std::string> records = {};
  std::vector<int64_t> activityEnds = {};  // ms
  std::size_t activitiesOutside = 0;
  std::vector<std::string> logged = {};  // the fault lines, in order
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReaderCase. Failures then show the row's name in place of a dump of its bytes.
void PrintTo(const ReaderCase& row, std::ostream* out) { *out << row.name; }

class FrameDataReaderTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(FrameDataReaderTest, AMessageBecomesRecordsAndCountedFaults) {
  const ReaderCase& row = GetParam();
  const std::vector<dcp::FrameData> messages = frameDataOf(row.input, {});
  // Fatal, because the next line takes the first message.
  ASSERT_EQ(messages.size(), 1U);
  // The 7 is an arbitrary request id that must come back with the activities.
  const FrameDataRecords read = readFrameData(messages[0], 7, row.first, row.last);

  std::vector<std::string> records;
  for (const FrameDataRecords::Record& record : read.records) {
    records.push_back(described(record));
  }
  EXPECT_EQ(records, row.records);
  std::vector<int64_t> ends;
  for (const Activity& activity : read.activities.activities) {
    ends.push_back(activity.timestamp);
  }
  // Order matters here: activities stay as the message has them, unsorted, as the row with 1000500
  // before 1000001 shows.
  EXPECT_EQ(ends, row.activityEnds);
  EXPECT_EQ(read.activities.requestId, 7U);
  EXPECT_EQ(read.faults.activitiesOutside, row.activitiesOutside);

  std::ostringstream text;
  spdlog::logger logger("reader", std::make_shared<spdlog::sinks::ostream_sink_st>(text));
  // Prints the bare message, without time or level, so that lines can be compared whole.
  logger.set_pattern("%v");
  // The default level, info, would hide fault lines logged at debug.
  logger.set_level(spdlog::level::debug);
  logFrameFaults(read, row.first, row.last, logger);
  std::vector<std::string> lines;
  std::istringstream logged(text.str());
  for (std::string line; std::getline(logged, line);) {
    lines.push_back(line);
  }
  EXPECT_EQ(lines, row.logged);
}

// As seconds this can't be turned into milliseconds within an int64_t, so the row that uses it
// also holds the range check to bounds that would overflow.
constexpr int64_t kLatest = std::numeric_limits<int64_t>::max();

// The row names become test names, so they must be unique and made of letters, digits and
// underscores. Repeated faults are expected as one line a kind with a count, such as 300 frames of
// one unknown type.
INSTANTIATE_TEST_SUITE_P(
    HostileInputs, FrameDataReaderTest,
    ::testing::Values(
        ReaderCase{.name = "ActivitiesAfterTheLoopAndAThumbnailInIt",
                   .input = "frame-data-split",
                   .records = {"thumbnail 1200000 \xFF\xD8 picture"},
                   .activityEnds = {1100000, 1300000}},
        ReaderCase{.name = "RecordsKeepTheOrderOfTheirFrames",
                   .input = "frame-kinds-in-order",
                   .records = {"radar detected", "figures SUBTITLES", "thumbnail 1400000 \xFF\xD8 second",
                               "pir detected"},
                   .activityEnds = {1100000, 1600000}},
        ReaderCase{.name = "FaultsAreCountedOnceAKind",
                   .input = "frame-errors-counted",
                   .activityEnds = {1100000, 1200000},
                   .logged = {"unknown frame type Bogus (300 frames)",
                              "error parsing orvo.video.v1.metadata.Figures (200 frames)",
                              "unsupported thumbnail format Thumbnail_Format_MP4 (100 frames)"}},
        ReaderCase{.name = "ActivitiesOutsideTheRequestedRangeAreCountedNotKept",
                   .input = "activities-beside-the-request",
                   .activityEnds = {1000500, 1000001, 1500000, 2000999},
                   .activitiesOutside = 4,
                   .logged = {"4 activities outside the requested 1000 to 2000 dropped"}},
        ReaderCase{.name = "ARangeOverEverythingKeepsEveryActivity",
                   .input = "activities-beside-the-request",
                   .first = 0,
                   .last = kLatest,
                   .activityEnds = {999000, 999999, 1000500, 1000001, 1500000, 2000999, 2001500, 1000000000000}},
        ReaderCase{.name = "AnActivityOutOfTheCalendarIsAFault",
                   .input = "far-status",
                   .activityEnds = {1100000},
                   .logged = {"frame time out of range in A"}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace Orvo::Driftwing
