#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace orvo::dcp::v1 {
class ArchivePlayerStatus;
class ArchiveTimeline;
class QualityReport;
class ExportArchiveStatus;
class ExportArchiveFile;
class ExportArchiveChunk;
class ServerMsg_Hello;
class Frame;
}  // namespace orvo::dcp::v1

namespace google::protobuf {
class Timestamp;
}  // namespace google::protobuf

namespace Orvo::Driftwing {

// Plain records handed to stream callbacks; each owns its data. `requestId` is the value of the
// request the stream served when it built the record, so that callers can drop stale records.

struct Status {
  int64_t position = 0;  // ms since the epoch
  int32_t state = 0;
  uint32_t syncMarker = 0;
  uint32_t requestId = 0;
};

struct Timezone {
  int64_t timestamp = 0;  // s since the epoch
  int64_t offset = 0;     // s
};

struct Timeline {
  uint32_t requestId = 0;
  int32_t updateType = 0;
  std::vector<uint8_t> seconds;
  int64_t from = 0;
  int64_t to = 0;
  std::vector<Timezone> timezones;
};

enum ActivityType : uint8_t {
  kOffline = 1,
  kRecorded = 2,  // used by the application's timelines only
  kMotion = 4,
  kVehicle = 8,
  kPet = 16,
  kPerson = 32,
  kAlarm = 64,
  kRing = 128,
};

struct Activity {
  uint8_t type = 0;
  int64_t timestamp = 0;  // ms since the epoch, the end of the activity
  uint32_t duration = 0;  // ms
  bool ended = false;
};

struct ActivityBatch {
  std::vector<Activity> activities;
  uint32_t requestId = 0;
};

struct Thumbnail {
  uint32_t requestId = 0;
  int64_t timestamp = 0;  // ms since the epoch
  std::string data;       // one JPEG picture
};

struct QualityReport {
  uint32_t requestId = 0;
  int32_t quality = 0;
};

struct EncodedFrame {
  enum class VideoCodec { kH264 = 0, kH265 = 1 };
  enum class AudioCodec { kPcma = 0, kPcmu = 1, kG722 = 2 };

  std::shared_ptr<std::vector<uint8_t>> data;
  int64_t timestamp = 0;  // µs of media time
  std::variant<std::monostate, VideoCodec, AudioCodec> codec;
  bool keyFrame = false;
};

struct Hello {
  bool supportsArchiveReopen = false;
  bool supportsExportArchive = false;
  bool supportsArchiveIframeOnlyPlay = false;
};

struct ExportArchiveStatus {
  enum class State { kOther = 0, kIdle = 1, kInProgress = 2, kDone = 3 };
  enum class Error { kOther = 0, kOk = 1, kInvalidRanges = 2, kTooManyRequests = 3, kNoData = 4, kIoError = 5, kInUse = 6 };

  float progress = 0;
  State state = State::kOther;
  Error error = Error::kOther;
};

struct ExportArchiveFile {
  enum class Codec { kUnknown = 0, kH264 = 1, kH265 = 2 };

  int64_t startTime = 0;       // ms since the epoch
  int64_t timezoneOffset = 0;  // s
  uint32_t seqNo = 0;
  Codec codec = Codec::kUnknown;
};

struct ExportArchiveChunk {
  uint32_t seqNo = 0;
  std::string data;
};

// Why a frame made no record.
enum class FrameFault { kNone, kUnparsable, kTimeOutOfRange };

// Milliseconds since the epoch of a peer's timestamp; nothing outside the years 1 to 9999 (or with
// nanoseconds outside 0 to 999,999,999), where the conversion would overflow or mean nothing.
std::optional<int64_t> epochMilliseconds(const google::protobuf::Timestamp& timestamp);

// Builders from the data-channel messages; nothing where a time is out of range.
std::optional<Status> makeStatus(const orvo::dcp::v1::ArchivePlayerStatus& status, uint32_t syncMarker, uint32_t requestId);
std::optional<Timeline> makeTimeline(const orvo::dcp::v1::ArchiveTimeline& timeline, uint32_t requestId);

enum class TimelineFit { kWhole, kCut, kRefused };

// Keeps only the bytes of seconds inside both the timeline's own range [from, to] and [first, last],
// the range its stream asked for, moving `from` and `to` in with them when it cuts: bytes beyond
// them describe nothing anybody shows, yet every reader would walk them. Refused when it has bytes
// and none of them is left.
TimelineFit fitTimeline(Timeline& timeline, int64_t first, int64_t last);
QualityReport makeQualityReport(const orvo::dcp::v1::QualityReport& report, uint32_t requestId);
Hello makeHello(const orvo::dcp::v1::ServerMsg_Hello& hello);
ExportArchiveStatus makeExportArchiveStatus(const orvo::dcp::v1::ExportArchiveStatus& status);
std::optional<ExportArchiveFile> makeExportArchiveFile(const orvo::dcp::v1::ExportArchiveFile& file);
ExportArchiveChunk makeExportArchiveChunk(const orvo::dcp::v1::ExportArchiveChunk& chunk);
// Nothing when the data does not parse, names no reported kind or the time is out of range
// (`fault` tells which fault, if any).
std::optional<Activity> makeActivity(const orvo::dcp::v1::Frame& frame, FrameFault* fault = nullptr);
// Nothing unless the data parses as a JPEG thumbnail with data at a time in range; `format` gets
// the format read.
std::optional<Thumbnail> makeThumbnail(const orvo::dcp::v1::Frame& frame, uint32_t requestId, FrameFault* fault,
                                       int* format);
// The codec of an rtpmap codec name, exactly as written; monostate for any other name.
std::variant<std::monostate, EncodedFrame::VideoCodec, EncodedFrame::AudioCodec> encodedCodec(std::string_view name);
// RTP timestamp in µs of media time at the clock rate (not zero).
int64_t mediaTimeMicroseconds(uint32_t rtpTimestamp, int clockRate);

}  // namespace Orvo::Driftwing
