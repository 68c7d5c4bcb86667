#include "stream_records.h"

#include "orvo/dcp/v1/dcp.pb.h"
#include "orvo/dcp/v1/archive.pb.h"
#include "orvo/dcp/v1/export_archive.pb.h"
#include "orvo/video/v1/metadata/metadata.pb.h"

#include <google/protobuf/util/time_util.h>

#include <algorithm>

namespace Orvo::Driftwing {

namespace dcp = orvo::dcp::v1;
namespace metadata = orvo::video::v1::metadata;
using google::protobuf::util::TimeUtil;

std::optional<int64_t> epochMilliseconds(const google::protobuf::Timestamp& timestamp) {
  if (timestamp.seconds() < TimeUtil::kTimestampMinSeconds || timestamp.seconds() > TimeUtil::kTimestampMaxSeconds ||
      timestamp.nanos() < 0 || timestamp.nanos() > 999999999) {
    return std::nullopt;
  }
  return TimeUtil::TimestampToMilliseconds(timestamp);
}

std::optional<Status> makeStatus(const dcp::ArchivePlayerStatus& status, uint32_t syncMarker, uint32_t requestId) {
  const std::optional<int64_t> position = epochMilliseconds(status.pos());
  if (!position) {
    return std::nullopt;
  }
  return Status{*position, static_cast<int32_t>(status.state()), syncMarker, requestId};
}

std::optional<Timeline> makeTimeline(const dcp::ArchiveTimeline& timeline, uint32_t requestId) {
  // Its users count seconds on from the start: a start outside the calendar would overflow.
  if (!epochMilliseconds(timeline.ts_range().min_value()) || !epochMilliseconds(timeline.ts_range().max_value())) {
    return std::nullopt;
  }
  Timeline result;
  result.requestId = requestId;
  result.updateType = static_cast<int32_t>(timeline.update_type());
  result.seconds.assign(timeline.seconds().begin(), timeline.seconds().end());
  result.from = timeline.ts_range().min_value().seconds();
  result.to = timeline.ts_range().max_value().seconds();
  for (const auto& entry : timeline.tz_map()) {
    result.timezones.push_back(Timezone{entry.ts().seconds(), entry.tz_offset().seconds()});
  }
  return result;
}

TimelineFit fitTimeline(Timeline& timeline, int64_t first, int64_t last) {
  const std::size_t sent = timeline.seconds.size();
  if (sent == 0) {
    return TimelineFit::kWhole;
  }
  const int64_t begin = std::max(timeline.from, first);
  const int64_t end = std::min(timeline.to, last);
  if (end < begin || static_cast<uint64_t>(begin - timeline.from) >= sent) {
    return TimelineFit::kRefused;
  }
  const auto skipped = static_cast<std::size_t>(begin - timeline.from);
  const std::size_t kept = std::min<uint64_t>(sent - skipped, static_cast<uint64_t>(end - begin) + 1);
  if (skipped == 0 && kept == sent) {
    return TimelineFit::kWhole;
  }
  timeline.seconds.erase(timeline.seconds.begin(), timeline.seconds.begin() + static_cast<std::ptrdiff_t>(skipped));
  timeline.seconds.resize(kept);
  timeline.seconds.shrink_to_fit();
  timeline.from = begin;
  timeline.to = end;
  return TimelineFit::kCut;
}

QualityReport makeQualityReport(const dcp::QualityReport& report, uint32_t requestId) {
  return QualityReport{requestId, static_cast<int32_t>(report.video_streaming_quality())};
}

Hello makeHello(const dcp::ServerMsg_Hello& hello) {
  return Hello{hello.supports_archive_reopen(), hello.supports_export_archive(),
               hello.supports_archive_iframe_only_play()};
}

ExportArchiveStatus makeExportArchiveStatus(const dcp::ExportArchiveStatus& status) {
  ExportArchiveStatus result;
  result.progress = status.progress();
  const int state = static_cast<int>(status.state());
  result.state = state >= 1 && state <= 3 ? static_cast<ExportArchiveStatus::State>(state)
                                          : ExportArchiveStatus::State::kOther;
  const int error = static_cast<int>(status.error());
  result.error = error >= 1 && error <= 6 ? static_cast<ExportArchiveStatus::Error>(error)
                                          : ExportArchiveStatus::Error::kOther;
  return result;
}

std::optional<ExportArchiveFile> makeExportArchiveFile(const dcp::ExportArchiveFile& file) {
  const std::optional<int64_t> startTime = epochMilliseconds(file.start_ts());
  if (!startTime) {
    return std::nullopt;
  }
  ExportArchiveFile result;
  result.startTime = *startTime;
  result.timezoneOffset = file.timezone_offset().seconds();
  result.seqNo = file.seq_no();
  const int codec = static_cast<int>(file.codec());
  result.codec = codec == 1 || codec == 2 ? static_cast<ExportArchiveFile::Codec>(codec)
                                          : ExportArchiveFile::Codec::kUnknown;
  return result;
}

ExportArchiveChunk makeExportArchiveChunk(const dcp::ExportArchiveChunk& chunk) {
  return ExportArchiveChunk{chunk.seq_no(), chunk.data()};
}

namespace {

void setFault(FrameFault* fault, FrameFault why) {
  if (fault != nullptr) {
    *fault = why;
  }
}

}  // namespace

std::optional<Activity> makeActivity(const dcp::Frame& frame, FrameFault* fault) {
  metadata::A message;
  if (!message.ParseFromString(frame.data())) {
    setFault(fault, FrameFault::kUnparsable);
    return std::nullopt;
  }
  uint8_t type = 0;
  switch (message.kind_union_case()) {
    case metadata::A::kMotion:
      type = kMotion;
      break;
    case metadata::A::kAlarm:
      type = kAlarm;
      break;
    case metadata::A::kOffline:
      type = kOffline;
      break;
    case metadata::A::kRing:
      type = kRing;
      break;
    case metadata::A::kObjects: {
      const uint32_t mask = message.objects().class_mask();
      if ((mask & 2U) != 0) {
        type |= kPerson;
      }
      if ((mask & 4U) != 0) {
        type |= kPet;
      }
      if ((mask & 8U) != 0) {
        type |= kVehicle;
      }
      break;
    }
    default:
      break;
  }
  if (type == 0) {
    return std::nullopt;
  }
  const std::optional<int64_t> end = epochMilliseconds(frame.ts());
  if (!end) {
    setFault(fault, FrameFault::kTimeOutOfRange);
    return std::nullopt;
  }
  return Activity{type, *end, message.duration_ms(), message.ended()};
}

std::optional<Thumbnail> makeThumbnail(const dcp::Frame& frame, uint32_t requestId, FrameFault* fault, int* format) {
  metadata::Thumbnail message;
  if (!message.ParseFromString(frame.data())) {
    setFault(fault, FrameFault::kUnparsable);
    return std::nullopt;
  }
  if (format != nullptr) {
    *format = static_cast<int>(message.format());
  }
  if (message.format() != metadata::Thumbnail::JPEG || message.data().empty()) {
    return std::nullopt;
  }
  const std::optional<int64_t> time = epochMilliseconds(frame.ts());
  if (!time) {
    setFault(fault, FrameFault::kTimeOutOfRange);
    return std::nullopt;
  }
  return Thumbnail{requestId, *time, message.data()};
}

std::variant<std::monostate, EncodedFrame::VideoCodec, EncodedFrame::AudioCodec> encodedCodec(std::string_view name) {
  if (name == "H264") {
    return EncodedFrame::VideoCodec::kH264;
  }
  if (name == "H265") {
    return EncodedFrame::VideoCodec::kH265;
  }
  if (name == "PCMA") {
    return EncodedFrame::AudioCodec::kPcma;
  }
  if (name == "PCMU") {
    return EncodedFrame::AudioCodec::kPcmu;
  }
  if (name == "G722") {
    return EncodedFrame::AudioCodec::kG722;
  }
  return std::monostate{};
}

int64_t mediaTimeMicroseconds(uint32_t rtpTimestamp, int clockRate) {
  return static_cast<int64_t>(rtpTimestamp) * 1000000 / clockRate;
}

}  // namespace Orvo::Driftwing
