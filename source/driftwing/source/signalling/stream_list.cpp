/*
 * Builds the signalling entry that asks an edge for one stream, and compares the edge's answer
 * with what was asked. The entry's id ties the two together, as refusedStreamIds matches on
 * nothing else. An entry is filled with its source and kind first and its frame filters last,
 * because the filters help decide whether it is sent at all.
 */
#include "signalling/stream_list.h"

#include <google/protobuf/util/time_util.h>

#include <algorithm>
#include <array>
#include <utility>

namespace Orvo::Driftwing {

namespace video = systems::orvo::api::desktop::v2::common::video;
using google::protobuf::util::TimeUtil;

namespace {

// Metadata kinds in the order the filter lists them.
constexpr std::array<std::pair<uint32_t, const char*>, 5> kMetadataKinds{{
    {StreamRequestData::kMetadataFigures, "Figures"},
    {StreamRequestData::kMetadataPirMotion, "PirMotion"},
    {StreamRequestData::kMetadataRadarMotion, "RadarMotion"},
    {StreamRequestData::kMetadataActivity, "A"},
    {StreamRequestData::kMetadataThumbnail, "Thumbnail"},
}};

// Only the seconds are set, so the nanosecond part of both bounds stays zero.
void setWholeSeconds(video::TimestampRange& range, int64_t from, int64_t to) {
  range.mutable_min_value()->set_seconds(from);
  range.mutable_max_value()->set_seconds(to);
}

}  // namespace

std::optional<SignallingStream> buildSignallingStream(const StreamRequestData& request, int32_t streamNumber,
                                                      uint32_t dcpTag, bool microphoneProvided) {
  SignallingStream stream;
  stream.set_id(std::to_string(streamNumber));
  if (request.mediaDeviceGuid.empty()) {
    stream.set_channel_guid(request.channelId);
  } else {
    stream.mutable_device_info()->set_media_device_guid(request.mediaDeviceGuid);
    stream.mutable_device_info()->set_channel_id(request.channelId);
  }
  stream.set_type(static_cast<video::StreamType>(request.streamType));
  stream.set_dcp_tag(dcpTag);

  bool microphoneSent = false;
  // The kinds exclude each other and are tested in this order: a request with export ranges is an
  // export even if it is also marked live.
  if (!request.exportRanges.empty()) {
    auto* exportArchive = stream.mutable_export_archive();
    for (const auto& [from, to] : request.exportRanges) {
      setWholeSeconds(*exportArchive->add_timestamp_ranges(), from, to);
    }
    stream.set_id(request.id);
  } else if (request.live) {
    auto* live = stream.mutable_live();
    microphoneSent = microphoneProvided;
    if (microphoneSent) {
      // Uses the id while it is still the stream number, so stream 1 names its microphone "1-m";
      // thumbnail or activity metadata may replace the id further down.
      live->set_input_rtc_stream_id(microphoneTrackId(stream.id()));
    }
    live->set_use_ptz(request.usePtz);
  } else {
    auto* archive = stream.mutable_archive();
    *archive->mutable_pos_update_interval() = TimeUtil::MillisecondsToDuration(request.positionUpdateInterval);
    archive->set_group_id(request.groupId);
    setWholeSeconds(*archive->mutable_ts_range(), request.archiveFrom, request.archiveTo);
  }

  if (request.video) {
    stream.add_filter()->set_frame_type(video::FT_VIDEO);
  }
  if (request.audio) {
    stream.add_filter()->set_frame_type(video::FT_AUDIO);
  }
  for (const auto& [bit, name] : kMetadataKinds) {
    // Each set bit adds a filter of its own: video with figures and thumbnails gives three
    // filters.
    if ((request.metadata & bit) != 0) {
      auto* filter = stream.add_filter();
      filter->set_frame_type(video::FT_METADATA);
      filter->set_metadata_type(name);
    }
  }
  if ((request.metadata & (StreamRequestData::kMetadataActivity | StreamRequestData::kMetadataThumbnail)) != 0) {
    stream.set_id(request.id);
  }

  // A live stream held only for PTZ commands has no frames, yet the edge must know its tag.
  const bool ptzOnly = request.live && request.exportRanges.empty() && request.usePtz;
  // Archive and export requests without frames end here as well, since both exceptions need a live
  // stream.
  if (stream.filter().empty() && !microphoneSent && !ptzOnly) {
    return std::nullopt;
  }
  return stream;
}

std::vector<std::string> refusedStreamIds(const std::vector<SignallingStream>& requested,
                                          const google::protobuf::RepeatedPtrField<SignallingStream>& answered) {
  std::vector<std::string> refused;
  for (const SignallingStream& stream : requested) {
    // Requested ids "1" and "2" against an answer with only "2" give "1" as refused; the order of
    // the answer does not matter.
    const bool served = std::any_of(answered.begin(), answered.end(),
                                    [&](const SignallingStream& answer) { return answer.id() == stream.id(); });
    if (!served) {
      refused.push_back(stream.id());
    }
  }
  return refused;
}

std::string videoTrackId(const std::string& streamId) { return streamId + "-v"; }
std::string audioTrackId(const std::string& streamId) { return streamId + "-a"; }
std::string microphoneTrackId(const std::string& streamId) { return streamId + "-m"; }

}  // namespace Orvo::Driftwing
