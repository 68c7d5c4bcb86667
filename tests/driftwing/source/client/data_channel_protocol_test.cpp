/*
 * Drives a client stream against a scripted cloud and peer connection, and checks how framed
 * messages from an edge turn into callback records, log lines or a session restart. OpenChannel
 * brings a stream up to the point where the client has sent its hello. Tests then feed bytes made
 * by hostileInputs into the channel and read what Records collected. Callbacks arrive on the
 * client's thread while assertions run on the test's, so shared lists are read under a lock and
 * progress is awaited with waitUntil instead of assumed. callCount tells whether the session
 * survived: 1 means the first call still stands, 2 that it was started again.
 */
#include "streaming_harness.h"

#include "compressed_content.h"
#include "data_channel.h"
#include "frame_count.h"
#include "hostile_inputs.h"
#include "stream.h"
#include "orvo/dcp/v1/dcp.pb.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <mutex>

namespace Orvo::Driftwing::test {
namespace {

namespace dcp = orvo::dcp::v1;

// Undoes the framing of one message the client sent: four length bytes, lowest first, then the
// serialized message. The length counts its own four bytes, so a body of 10 bytes is announced as
// 14, or 0E 00 00 00. The checks are EXPECTs because ASSERT can't be used in a function that
// returns a value; after a mismatch the test goes on with whatever was parsed.
dcp::ClientMsg sentMessage(const Rtc::DataBuffer& buffer) {
  const std::string_view bytes = buffer.data.view();
  EXPECT_GE(bytes.size(), 4U);
  // Each byte passes through uint8_t first, since a char of 0x80 or more may be negative and would
  // smear its sign over the higher bits. The top byte is widened to uint32_t as well, so that
  // shifting it by 24 can't reach the sign bit of an int.
  const uint32_t length = static_cast<uint8_t>(bytes[0]) | (static_cast<uint8_t>(bytes[1]) << 8) |
                          (static_cast<uint8_t>(bytes[2]) << 16) | (static_cast<uint32_t>(static_cast<uint8_t>(bytes[3])) << 24);
  EXPECT_EQ(length, bytes.size());
  dcp::ClientMsg message;
  EXPECT_TRUE(message.ParseFromArray(bytes.data() + 4, static_cast<int>(bytes.size() - 4)));
  return message;
}

// Counts matches that don't overlap, because the search resumes behind the last match: "aa" is
// found once in "aaa". The part must not be empty, or the search would find the same place again
// and never end.
int occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

// What the callbacks of one stream received.
struct Records {
  // Guards all the lists below. The functions made by into() lock it on the thread that delivers
  // the record, copy() on the thread of the test.
  std::mutex mutex;
  std::vector<Status> statuses;
  std::vector<Timeline> timelines;
  std::vector<ActivityBatch> activities;
  std::vector<Thumbnail> thumbnails;
  std::vector<QualityReport> reports;
  std::vector<Hello> hellos;

  // Takes one of this object's own lists and returns a snapshot. The copy is made before the lock
  // is released, so the caller can walk it while further records come in.
  template <class T>
  std::vector<T> copy(std::vector<T>& list) {
    std::lock_guard lock(mutex);
    return list;
  }
  // Makes a callback that appends to the given list. It holds this object's address and a
  // reference to the list, so the Records must stay where it is and outlive whatever may still
  // call the function.
  template <class T>
  std::function<void(T)> into(std::vector<T>& list) {
    return [this, &list](T record) {
      std::lock_guard lock(mutex);
      list.push_back(std::move(record));
    };
  }
  // Hello is absent here because it isn't set through a setter: it belongs to the StreamCallbacks
  // handed to createStream, and the caller has to wire it up before the stream exists.
  void attach(IStream& stream) {
    stream.setStatusCallback(into(statuses));
    stream.setTimelineCallback(into(timelines));
    stream.setActivityCallback(into(activities));
    stream.setThumbnailCallback(into(thumbnails));
    stream.setQualityReportCallback(into(reports));
  }
};

// The range is in seconds while the times of activities are in milliseconds, so an activity at
// 1000500 lies inside 1000 to 2000. The scenario rows and the check for request id 5 depend on
// these values; changing one here means changing the expectations too.
StreamRequestData archiveRequest(const std::string& channel = "channel-1") {
  StreamRequestData request;
  request.channelId = channel;
  request.videoEdgeId = "edge-1";
  request.spaceId = "space-1";
  request.streamType = 2;
  request.video = true;
  request.archiveFrom = 1000;
  request.archiveTo = 2000;
  request.requestId = 5;
  return request;
}

// One archive stream of an edge whose main data channel is open and greeted.
class OpenChannel {
 public:
  // The stream is created and its callbacks attached before the negotiation, so no record can
  // arrive ahead of its receiver. If the negotiation yields no connection, channel stays null and
  // greeted false, which is why every test asserts ready() before it touches the channel.
  OpenChannel() {
    IStream::StreamCallbacks callbacks;
    callbacks.onHello = records.into(records.hellos);
    stream = harness.service().createStream(archiveRequest(), callbacks);
    records.attach(*stream);
    connection = harness.negotiate(0, {"-1"}, {});
    if (connection) {
      channel = connection->openDataChannel("main", Rtc::DataState::kOpen);
      // The first message on the channel is the client's hello. Waiting for it here lets tests
      // count from one: the next command they trigger is sent()[1].
      greeted = harness.cloud().waitUntil([&] { return channel->sent().size() == 1; });
    }
  }
  // Members are destroyed in reverse order, which would release the channel and the connection
  // before this reference to the stream. Resetting it here lets the stream go first, while
  // everything around it still exists.
  ~OpenChannel() { stream.reset(); }

  bool ready() const { return greeted; }

  // Before the harness: its client thread may still call the callbacks until the harness is gone.
  Records records;
  StreamingHarness harness;
  std::shared_ptr<IStream> stream;
  std::shared_ptr<Rtc::ScriptedPeerConnection> connection;
  std::shared_ptr<Rtc::ScriptedDataChannel> channel;
  bool greeted = false;
};

// Checks the hello byte for byte through the framing, then that the tag in the call's init request
// is the one that later commands carry.
TEST(DataChannelProtocolTest, TheClientGreetsEachChannelWithItsHello) {
  OpenChannel open;
  ASSERT_TRUE(open.ready());
  const dcp::ClientMsg greeting = sentMessage(open.channel->sent()[0]);
  EXPECT_EQ(greeting.tag(), 0U);
  EXPECT_EQ(greeting.sync_marker(), 0U);
  ASSERT_TRUE(greeting.has_hello());
  ASSERT_EQ(greeting.hello().supported_compression_methods_size(), 1);
  EXPECT_EQ(greeting.hello().supported_compression_methods(0), dcp::CM_GZIP);
  // Requests are kept per call, and the first of call 0 is the init. It lists the one stream under
  // the id "-1" with tag 0, the same tag the play command below is sent with.
  const auto init = open.harness.cloud().requests(0).front();
  ASSERT_EQ(init.init().initial_streams_size(), 1);
  EXPECT_EQ(init.init().initial_streams(0).id(), "-1");
  EXPECT_EQ(init.init().initial_streams(0).dcp_tag(), 0U);

  // A playback command takes a new sync marker.
  open.stream->play(1.5F, true);
  ASSERT_TRUE(open.harness.cloud().waitUntil([&] { return open.channel->sent().size() == 2; }));
  const dcp::ClientMsg play = sentMessage(open.channel->sent()[1]);
  EXPECT_EQ(play.tag(), 0U);
  EXPECT_EQ(play.sync_marker(), 1U);
  EXPECT_FLOAT_EQ(play.archive_play().speed(), 1.5F);
  EXPECT_TRUE(play.archive_play().iframe_only());
}

// An expected timeline. The seconds hold one byte per second, and in the rows cut to a range both
// ends count: 1000 to 1009 makes ten bytes, 1000 to 2000 makes 1001.
struct TimelineRecord {
  int32_t updateType;
  int64_t from;
  int64_t to;
  std::vector<uint8_t> seconds;
};

// One row of the scenario table. Every member has a default, so a row names only what differs, in
// the order of declaration as designated initializers require. An expectation left empty is still
// checked: it means that no such record may arrive. The exception is activities, which is ignored
// when activityCount is set.
struct ScenarioCase {
  std::string name = {};
  std::string input = {};  // case of hostile_inputs.py
  std::vector<std::string> arguments = {};
  bool playFirst = false;  // a playback command first: the stream's sync marker becomes 1
  bool burst = false;      // every message in one step of the signalling thread, as while it is busy
  // Messages of this case first on an "export-archive" channel, then the row's own on the main
  // channel, all in one step.
  std::string exportInput = {};
  // Only read when exportInput is set. That setting also takes precedence over burst, since both
  // channels' messages are then delivered in one step anyway.
  std::vector<std::string> exportArguments = {};
  bool restarts = false;   // the data channel is given up and the session starts again
  std::vector<std::pair<int64_t, uint32_t>> statuses = {};  // position, sync marker
  std::vector<std::vector<std::pair<uint8_t, int64_t>>> activities = {};  // kind, end time, per batch
  std::size_t activityCount = 0;  // instead, for large batches: one batch of that many
  std::vector<std::pair<std::string, int64_t>> thumbnails = {};
  std::vector<TimelineRecord> timelines = {};
  std::vector<int32_t> qualities = {};
  std::size_t hellos = 0;
  std::vector<std::string> logged = {};      // each once
  std::vector<std::string> notLogged = {};
};

// GoogleTest finds this by argument lookup and prints the row's name in failure messages, in place
// of a dump of the struct's bytes.
void PrintTo(const ScenarioCase& row, std::ostream* out) { *out << row.name; }

class DataChannelScenarioTest : public ::testing::TestWithParam<ScenarioCase> {};

// Runs a row in three stages: feed its messages, wait until they have surely been handled, then
// compare every kind of record and the log. The middle stage differs for rows that end the
// session, as no closing report can be expected from a channel that was given up.
TEST_P(DataChannelScenarioTest, EdgeMessagesBecomeRecords) {
  const ScenarioCase& row = GetParam();
  OpenChannel open;
  ASSERT_TRUE(open.ready());
  StreamingHarness& harness = open.harness;
  Records& records = open.records;
  // Waits until the command is on the wire, as the second message after the hello. Only then has
  // the stream's marker moved to 1, so that statuses fed afterwards are judged against it.
  if (row.playFirst) {
    open.stream->play(1.0F, false);
    ASSERT_TRUE(harness.cloud().waitUntil([&] { return open.channel->sent().size() == 2; }));
  }
  const std::vector<std::string> messages = hostileInputs(row.input, row.arguments);
  // Without this, a row that expects no records could pass although nothing was fed to the client.
  ASSERT_FALSE(messages.empty());
  if (!row.exportInput.empty()) {
    const std::vector<std::string> exportMessages = hostileInputs(row.exportInput, row.exportArguments);
    ASSERT_FALSE(exportMessages.empty());
    auto exportChannel = open.connection->openDataChannel("export-archive", Rtc::DataState::kOpen);
    // The export channel has to be greeted before the burst, so that the client has already taken
    // it up when both channels' messages arrive together.
    ASSERT_TRUE(harness.cloud().waitUntil([&] { return exportChannel->sent().size() == 1; }));
    // The order of the pairs matters: the export channel's messages are queued first, and those of
    // the main channel then meet a budget that is already partly or wholly used.
    Rtc::ScriptedDataChannel::receiveBursts({{exportChannel, exportMessages}, {open.channel, messages}});
  } else if (row.burst) {
    open.channel->receiveBurst(messages);
  } else {
    for (const std::string& message : messages) {
      open.channel->receive(message);
    }
  }
  // A second call to the cloud is the visible sign of the restart. Rows that don't restart are
  // held to exactly one call further down.
  if (row.restarts) {
    ASSERT_TRUE(harness.cloud().waitUntil([&] { return harness.cloud().callCount() == 2; }));
  } else {
    // A report of its own after the row's messages: once it is in, they are all handled. Inflating
    // content up to the cap (16 MiB) takes a sanitizer build tens of seconds on a busy machine.
    for (const std::string& message : hostileInputs("sentinel")) {
      open.channel->receive(message);
    }
    // Looks for quality 1 in the latest report, which marks the closing one. The rows that get
    // this far expect only qualities 2 and 3 of their own; a row whose own report had quality 1
    // could end this wait too early.
    ASSERT_TRUE(harness.cloud().waitUntil(
        [&] {
          const auto reports = records.copy(records.reports);
          return !reports.empty() && reports.back().quality == 1;
        },
        std::chrono::seconds(60)));
    EXPECT_EQ(harness.cloud().callCount(), 1);
  }

  std::vector<std::pair<int64_t, uint32_t>> statuses;
  for (const Status& status : records.copy(records.statuses)) {
    EXPECT_EQ(status.requestId, 5U);
    statuses.emplace_back(status.position, status.syncMarker);
  }
  EXPECT_EQ(statuses, row.statuses);

  const auto batches = records.copy(records.activities);
  // Large rows compare just the number of entries, in a single batch, to spare the table thousands
  // of expected pairs.
  if (row.activityCount > 0) {
    ASSERT_EQ(batches.size(), 1U);
    EXPECT_EQ(batches[0].activities.size(), row.activityCount);
  } else {
    std::vector<std::vector<std::pair<uint8_t, int64_t>>> activities;
    for (const ActivityBatch& batch : batches) {
      // The entry is added before the batch is walked, so an empty batch shows up as an empty list
      // and fails the comparison instead of vanishing.
      auto& entries = activities.emplace_back();
      for (const Activity& activity : batch.activities) {
        entries.emplace_back(activity.type, activity.timestamp);
      }
    }
    EXPECT_EQ(activities, row.activities);
  }

  std::vector<std::pair<std::string, int64_t>> thumbnails;
  for (const Thumbnail& thumbnail : records.copy(records.thumbnails)) {
    thumbnails.emplace_back(thumbnail.data, thumbnail.timestamp);
  }
  EXPECT_EQ(thumbnails, row.thumbnails);

  const auto timelines = records.copy(records.timelines);
  // An ASSERT, because the loop below uses the same index for both lists and would run past the
  // end of the shorter one.
  ASSERT_EQ(timelines.size(), row.timelines.size());
  for (std::size_t index = 0; index < timelines.size(); ++index) {
    EXPECT_EQ(timelines[index].updateType, row.timelines[index].updateType);
    EXPECT_EQ(timelines[index].from, row.timelines[index].from);
    EXPECT_EQ(timelines[index].to, row.timelines[index].to);
    EXPECT_EQ(timelines[index].seconds, row.timelines[index].seconds);
  }

  std::vector<int32_t> qualities;
  for (const QualityReport& report : records.copy(records.reports)) {
    qualities.push_back(report.quality);
  }
  // The wait above guarantees that the closing report is the last element here. Rows that restart
  // never sent one, and popping from their list would remove a real record or hit an empty vector.
  if (!row.restarts) {
    qualities.pop_back();  // the closing report
  }
  EXPECT_EQ(qualities, row.qualities);

  const auto hellos = records.copy(records.hellos);
  EXPECT_EQ(hellos.size(), row.hellos);
  for (const Hello& hello : hellos) {
    EXPECT_TRUE(hello.supportsArchiveReopen);
    EXPECT_TRUE(hello.supportsExportArchive);
    EXPECT_FALSE(hello.supportsArchiveIframeOnlyPlay);
  }

  // The log is read once, after the waits, so all lines are judged against the same text. Entries
  // match as substrings, and a line that repeats fails the row just as a missing one does.
  const std::string log = harness.logText();
  for (const std::string& line : row.logged) {
    EXPECT_EQ(occurrences(log, line), 1) << line;
  }
  for (const std::string& line : row.notLogged) {
    EXPECT_EQ(occurrences(log, line), 0) << line;
  }
}

// The caps as text serve both as arguments for the generated input and as part of the expected log
// lines, so a changed constant moves the two together.
const std::string kFrameCap = std::to_string(kMaxFramesPerMessage);
std::string refusedFrames(std::size_t count) {
  return "dcp frame data of " + std::to_string(count) + " frames refused, more than " + kFrameCap;
}
const std::string kInflateCap = std::to_string(kMaxInflatedBytes);
// Shared by the gzip and the zlib row: both encodings must inflate to the very same record.
const TimelineRecord kFourSeconds{2, 1000, 1004, {1, 0, 1, 1}};

// Limits are tested from both sides: a message with exactly kMaxFramesPerMessage frames gives one
// full batch, one frame more gives no activities and one log line. Range checks work on whole
// seconds: with 1000 to 2000 requested, the activity at 2000999 ms still belongs to second 2000
// and stays. The names end up in the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Messages, DataChannelScenarioTest,
    ::testing::Values(
        ScenarioCase{.name = "HelloOfAnyTagReachesTheStream", .input = "hello", .hellos = 1},
        ScenarioCase{.name = "StatusOlderThanTheLastCommandIsDropped",
                     .input = "stale-and-current-status",
                     .playFirst = true,
                     .statuses = {{1500250, 1}},
                     .logged = {"old status marker"}},
        ScenarioCase{.name = "FrameDataSplitOverThreeMessages",
                     .input = "frame-data-split",
                     .activities = {{{kMotion, 1100000}, {kPerson | kPet | kVehicle, 1300000}}},
                     .thumbnails = {{"\xFF\xD8 picture", 1200000}}},
        ScenarioCase{.name = "GzipTimelineAndOtherTagDropped",
                     .input = "gzip-timeline",
                     .timelines = {kFourSeconds},
                     .qualities = {3}},
        ScenarioCase{.name = "ZlibTimelineWhateverTheMethodSays",
                     .input = "zlib-timeline",
                     .timelines = {kFourSeconds},
                     .qualities = {3}},
        ScenarioCase{.name = "UnparsableFrameIsSkipped",
                     .input = "parse-error-then-report",
                     .qualities = {2},
                     .logged = {"dcp message parse error"}},
        ScenarioCase{.name = "FrameLengthOverTheLimitEndsTheLoop",
                     .input = "length-over-limit",
                     .restarts = true,
                     .logged = {"dcp frame length invalid"}},
        ScenarioCase{.name = "FrameLengthBelowFourEndsTheLoop",
                     .input = "length-below-four",
                     .restarts = true,
                     .logged = {"dcp frame length invalid"}},
        ScenarioCase{.name = "FramesAtTheCapAreHandled",
                     .input = "frames-over-cap",
                     .arguments = {kFrameCap},
                     .activityCount = kMaxFramesPerMessage,
                     .notLogged = {"refused"}},
        ScenarioCase{.name = "FramesOverTheCapAreOneError",
                     .input = "frames-over-cap",
                     .arguments = {std::to_string(kMaxFramesPerMessage + 1)},
                     .logged = {refusedFrames(kMaxFramesPerMessage + 1)}},
        ScenarioCase{.name = "FramesOverTheCapInTwoPiecesAreOneError",
                     .input = "frames-over-cap",
                     .arguments = {std::to_string(kMaxFramesPerMessage + 1), "2"},
                     .logged = {refusedFrames(kMaxFramesPerMessage + 1)}},
        ScenarioCase{.name = "MillionEmptyFramesInTwoKilobytesAreOneError",
                     .input = "empty-frames-compressed",
                     .arguments = {"1000000"},
                     .logged = {refusedFrames(1000000)},
                     .notLogged = {"unknown frame type"}},
        ScenarioCase{.name = "FrameFaultsAreCountedInOneLineEach",
                     .input = "frame-errors-counted",
                     .activities = {{{kMotion, 1100000}, {kMotion, 1200000}}},
                     .logged = {"unknown frame type Bogus (300 frames)",
                                "error parsing orvo.video.v1.metadata.Figures (200 frames)",
                                "unsupported thumbnail format Thumbnail_Format_MP4 (100 frames)"}},
        ScenarioCase{.name = "InflatedContentAtTheCapIsTaken",
                     .input = "inflate-at-cap",
                     .arguments = {kInflateCap},
                     .timelines = {{0, 1000, 2000, std::vector<uint8_t>(1001, 1)}},
                     .notLogged = {"decompress fail"}},
        ScenarioCase{.name = "InflatedContentOverTheCapIsRefusedWhole",
                     .input = "inflate-over-cap",
                     .arguments = {kInflateCap},
                     .logged = {"inflated content exceeds " + kInflateCap + " bytes", "decompress fail"}},
        ScenarioCase{.name = "BacklogOverItsLimitEndsTheLoop",
                     .input = "backlog-flood",
                     .arguments = {std::to_string(DataChannel::kMaxBacklogBytes)},
                     .burst = true,
                     .restarts = true,
                     .logged = {"dcp backlog over limit"},
                     .notLogged = {"dcp data exceeds the frame limit"}},
        ScenarioCase{.name = "FloodOfOneByteMessagesIsChargedWhatEachCosts",
                     .input = "tiny-message-flood",
                     .arguments = {std::to_string(DataChannel::kMaxBacklogBytes),
                                   std::to_string(Rtc::DataBuffer::kOverheadBytes)},
                     .burst = true,
                     .restarts = true,
                     .logged = {"dcp backlog over limit"}},
        // Each channel's share alone fits the limit; together they pass it.
        ScenarioCase{.name = "FloodOfOneByteMessagesOverTwoChannelsSharesTheClientsOneBudget",
                     .input = "tiny-message-flood",
                     .arguments = {std::to_string(DataChannel::kMaxBacklogBytes / 2),
                                   std::to_string(Rtc::DataBuffer::kOverheadBytes)},
                     .exportInput = "tiny-message-flood",
                     .exportArguments = {std::to_string(DataChannel::kMaxBacklogBytes / 2),
                                         std::to_string(Rtc::DataBuffer::kOverheadBytes)},
                     .restarts = true,
                     .logged = {"dcp backlog over limit"}},
        // The export channel's complete frames take the whole budget; the report that follows on
        // the main channel, whose reader waits, does not fit: that reader gives its channel up.
        ScenarioCase{.name = "OverflowWakesTheWaitingReaderOfTheOtherChannel",
                     .input = "sentinel",
                     .exportInput = "chunks-to-budget",
                     .exportArguments = {std::to_string(DataChannel::kMaxBacklogBytes),
                                         std::to_string(Rtc::DataBuffer::kOverheadBytes)},
                     .restarts = true,
                     .logged = {"dcp backlog over limit"}},
        ScenarioCase{.name = "MillionBytesOfATenSecondTimelineAreCutToItsRange",
                     .input = "long-timeline",
                     .arguments = {"1000000"},
                     .timelines = {{2, 1000, 1009, {0x81, 0, 0x81, 0, 0x81, 0, 0x81, 0, 0x81, 0}}},
                     .logged = {"archive timeline of 1000000 seconds from 1000 to 1009 cut to 10 seconds from 1000 to 1009"}},
        ScenarioCase{.name = "TimelinesAreCutToTheRequestedRangeOrRefusedOutsideIt",
                     .input = "timelines-beside-the-request",
                     .timelines = {{2, 1000, 2000, std::vector<uint8_t>(1001, 1)}},
                     .logged = {"archive timeline of 2001 seconds from 500 to 2500 cut to 1001 seconds from 1000 to 2000",
                                "archive timeline of 10 seconds from 1000000000 to 1000000009 refused: none inside the "
                                "requested 1000 to 2000"}},
        ScenarioCase{.name = "ActivitiesOutsideTheRequestedRangeAreDropped",
                     .input = "activities-beside-the-request",
                     .activities = {{{kMotion, 1000500}, {kMotion, 1000001}, {kMotion, 1500000}, {kMotion, 2000999}}},
                     .logged = {"4 activities outside the requested 1000 to 2000 dropped"}},
        ScenarioCase{.name = "TimesOutOfRangeMakeNoRecord",
                     .input = "far-status",
                     .activities = {{{kMotion, 1100000}}},
                     .logged = {"archive status time out of range", "frame time out of range in A",
                                "archive timeline time out of range"}}),
    [](const auto& info) { return info.param.name; });

// Bytes the allocator has handed out and not taken back, mapped blocks included.
std::size_t heapInUse() {
  // hblkhd has to be added because large blocks may be mapped on their own, and uordblks doesn't
  // count those. Buffers of many megabytes, the ones measured below, could otherwise go unnoticed.
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// Shows that closing a replaced channel also frees what it had buffered. The test keeps a
// reference to every channel, so the memory must be given back by the client's closing and not by
// the channel objects going away.
TEST(DataChannelProtocolTest, ANewerChannelClosesTheOneItReplacesWithItsBuffers) {
  OpenChannel open;
  ASSERT_TRUE(open.ready());
  StreamingHarness& harness = open.harness;
  const std::size_t before = heapInUse();
  // Eight more channels, each left with 15 MiB of a frame unfinished.
  std::vector<std::shared_ptr<Rtc::ScriptedDataChannel>> channels{open.channel};
  for (int index = 0; index < 8; ++index) {
    auto channel = open.connection->openDataChannel("extra-" + std::to_string(index), Rtc::DataState::kOpen);
    // Each channel is greeted before it gets data, so its unfinished frame really reaches a reader
    // before the next channel replaces it.
    ASSERT_TRUE(harness.cloud().waitUntil([&] { return channel->sent().size() == 1; }));
    ASSERT_TRUE(test::forEachHostileInput("unfinished-frame", {std::to_string(15 << 20)},
                                          [&](std::string_view message) { channel->receive(message); }));
    channels.push_back(channel);
  }
  // Every channel but the newest is closed and read no more.
  for (std::size_t index = 0; index + 1 < channels.size(); ++index) {
    SCOPED_TRACE(index);
    ASSERT_TRUE(harness.cloud().waitUntil(
        [&] { return channels[index]->state() == Rtc::DataState::kClosed && !channels[index]->observed(); },
        std::chrono::seconds(60)));
  }
  EXPECT_EQ(channels.back()->state(), Rtc::DataState::kOpen);
  // At least one and not eight, because these warnings are limited in rate and quick replacements
  // share a line.
  EXPECT_GE(occurrences(harness.logText(), "replaced by extra-"), 1);
  // The newest still carries the edge's reports (once its frame is finished), and the session goes on.
  channels.back()->receive(std::string(1 << 20, '\0'));
  for (const std::string& message : hostileInputs("sentinel")) {
    channels.back()->receive(message);
  }
  EXPECT_TRUE(harness.cloud().waitUntil([&] { return !open.records.copy(open.records.reports).empty(); },
                                        std::chrono::seconds(60)));
  EXPECT_EQ(harness.cloud().callCount(), 1);
  const std::size_t after = heapInUse();
  // The sizes are unsigned, so a heap that shrank is taken as growth 0 instead of wrapping to a
  // huge number. Eight kept buffers would come to about 120 MiB, far above the 32 MiB allowed,
  // which leaves room for ordinary allocations.
  EXPECT_LT(after > before ? after - before : 0, 32U << 20);
}

// An edge that replaces its channel over and over writes one warning a second, not one a channel.
TEST(DataChannelProtocolTest, ReplacedChannelsAreWarnedOfAtMostOnceASecond) {
  constexpr int kReplacements = 60;
  OpenChannel open;
  ASSERT_TRUE(open.ready());
  StreamingHarness& harness = open.harness;
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::shared_ptr<Rtc::ScriptedDataChannel>> channels{open.channel};
  for (int index = 0; index < kReplacements; ++index) {
    // Unlike the test above, this doesn't wait for a greeting: the replacements should follow each
    // other as fast as possible, so that many fall into the same second.
    channels.push_back(open.connection->openDataChannel("extra-" + std::to_string(index), Rtc::DataState::kOpen));
  }
  for (std::size_t index = 0; index + 1 < channels.size(); ++index) {
    SCOPED_TRACE(index);
    ASSERT_TRUE(harness.cloud().waitUntil(
        [&] { return channels[index]->state() == Rtc::DataState::kClosed && !channels[index]->observed(); },
        std::chrono::seconds(60)));
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  const std::string log = harness.logText();
  const int lines = occurrences(log, "replaced by extra-");
  EXPECT_GE(lines, 1);
  // The cast drops the fraction, and the added one stands for the warning that is due at once. If
  // the run took 0.9 seconds, one line is allowed; after 2.4 seconds, three are.
  EXPECT_LE(lines, std::chrono::duration_cast<std::chrono::seconds>(elapsed).count() + 1);
  // The reader of a replaced channel ends without a line of its own.
  EXPECT_EQ(occurrences(log, "DCP read exception"), 0);
  EXPECT_EQ(channels.back()->state(), Rtc::DataState::kOpen);
  EXPECT_EQ(harness.cloud().callCount(), 1);
}

// Moving an archive stream to another range keeps the channel and the call. The client asks the
// edge to reopen under a fresh tag, and from then on only that tag's messages belong to the
// stream.
TEST(DataChannelProtocolTest, ArchiveReopenMovesTheStreamToANewTag) {
  OpenChannel open;
  ASSERT_TRUE(open.ready());
  StreamRequestData moved = archiveRequest();
  moved.archiveFrom = 3000;
  moved.archiveTo = 4000;
  moved.requestId = 6;
  open.stream->update(moved);
  ASSERT_TRUE(open.harness.cloud().waitUntil([&] { return open.channel->sent().size() == 2; }));
  const dcp::ClientMsg reopen = sentMessage(open.channel->sent()[1]);
  ASSERT_TRUE(reopen.has_archive_reopen());
  // The envelope still names the old tag; the next tag of the connection is 1.
  EXPECT_EQ(reopen.tag(), 0U);
  EXPECT_EQ(reopen.archive_reopen().new_tag(), 1U);
  EXPECT_EQ(reopen.archive_reopen().ts_range().min_value().seconds(), 3000);
  EXPECT_EQ(reopen.archive_reopen().ts_range().max_value().seconds(), 4000);

  // A report for the old tag, then one for the new: only the second reaches the stream.
  for (const std::string& message : hostileInputs("old-and-new-tag")) {
    open.channel->receive(message);
  }
  ASSERT_TRUE(open.harness.cloud().waitUntil([&] { return !open.records.copy(open.records.reports).empty(); }));
  const auto reports = open.records.copy(open.records.reports);
  ASSERT_EQ(reports.size(), 1U);
  // Quality 2 identifies the second of the two reports. Its request id is 6, so records are
  // stamped with the updated request and not with the 5 the stream was created with.
  EXPECT_EQ(reports[0].quality, 2);
  EXPECT_EQ(reports[0].requestId, 6U);
}

// An edge's hello arrives once per channel, yet streams may join later. The client has to keep it
// and hand it to a newcomer without repeating it to those that already had it.
TEST(DataChannelProtocolTest, StoredHelloReachesAStreamCreatedLater) {
  Records later;  // outlives the client that calls into it
  OpenChannel open;
  ASSERT_TRUE(open.ready());
  for (const std::string& message : hostileInputs("hello")) {
    open.channel->receive(message);
  }
  // The hello must have been handled before the second stream is created; otherwise that stream
  // might receive it live, and the test would prove nothing about the stored one.
  ASSERT_TRUE(open.harness.cloud().waitUntil([&] { return open.records.copy(open.records.hellos).size() == 1; }));

  IStream::StreamCallbacks callbacks;
  callbacks.onHello = later.into(later.hellos);
  auto second = open.harness.service().createStream(archiveRequest("channel-2"), callbacks);
  ASSERT_TRUE(open.harness.cloud().waitUntil([&] { return later.copy(later.hellos).size() == 1; }));
  EXPECT_TRUE(later.copy(later.hellos)[0].supportsExportArchive);
  EXPECT_TRUE(later.copy(later.hellos)[0].supportsArchiveReopen);
  // Once, and the first stream heard nothing more.
  EXPECT_FALSE(open.harness.cloud().waitUntil([&] { return later.copy(later.hellos).size() > 1; },
                                              std::chrono::milliseconds(300)));
  EXPECT_EQ(open.records.copy(open.records.hellos).size(), 1U);
  second.reset();
}

// Export streams use a channel of their own, and the receiver sets the pace: each chunk is
// acknowledged by its number through requestNextExportArchiveChunk.
TEST(DataChannelProtocolTest, ExportChannelCarriesAcknowledgements) {
  StreamingHarness harness;
  StreamRequestData request;
  request.channelId = "channel-1";
  request.videoEdgeId = "edge-1";
  // The request brings its own id, and the init below must list the stream under it, where the
  // archive requests without one appear as "-1".
  request.id = "export-7";
  request.video = true;
  request.exportRanges = {{100, 200}, {300, 400}};
  // The callback fills chunks on the client's thread while the wait below looks at its size, so
  // both take this lock.
  std::mutex mutex;
  std::vector<ExportArchiveChunk> chunks;
  IStream::StreamCallbacks callbacks;
  callbacks.onExportArchiveChunk = [&](ExportArchiveChunk chunk) {
    std::lock_guard lock(mutex);
    chunks.push_back(std::move(chunk));
  };
  auto stream = harness.service().createStream(request, callbacks);
  ASSERT_TRUE(stream);
  auto connection = harness.negotiate(0, {"export-7"}, {});
  const auto init = harness.cloud().requests(0).front();
  ASSERT_EQ(init.init().initial_streams_size(), 1);
  EXPECT_EQ(init.init().initial_streams(0).id(), "export-7");
  EXPECT_EQ(init.init().initial_streams(0).export_archive().timestamp_ranges_size(), 2);

  // Without an export channel nothing is sent and nothing fails.
  stream->requestNextExportArchiveChunk(1);
  // Opened in two steps to cover a channel that is announced before it can carry data. The hello
  // may only go out once the state turns to open.
  auto channel = connection->openDataChannel("export-archive", Rtc::DataState::kConnecting);
  channel->setState(Rtc::DataState::kOpen);
  ASSERT_TRUE(harness.cloud().waitUntil([&] { return channel->sent().size() == 1; }));

  for (const std::string& message : hostileInputs("export-chunk")) {
    channel->receive(message);
  }
  ASSERT_TRUE(harness.cloud().waitUntil([&] {
    std::lock_guard lock(mutex);
    return chunks.size() == 1;
  }));
  EXPECT_EQ(chunks[0].seqNo, 4U);
  EXPECT_EQ(chunks[0].data, "bytes");
  stream->requestNextExportArchiveChunk(4);
  ASSERT_TRUE(harness.cloud().waitUntil([&] { return channel->sent().size() == 2; }));
  // The second message acknowledges 4, the number of the chunk just received. The earlier request
  // for 1 has left no trace: it was neither sent nor kept for when the channel opened.
  EXPECT_EQ(sentMessage(channel->sent()[1]).export_archive_next().seq_no_ack(), 4U);
  stream.reset();
}

}  // namespace
}  // namespace Orvo::Driftwing::test
