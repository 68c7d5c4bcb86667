/*
 * Checks how a client's stream request becomes the SignallingStream message sent to the cloud, and
 * how the cloud's answer is compared with what was asked. buildSignallingStream takes the request,
 * the stream's number, a tag and whether the client provided a microphone, and returns nothing
 * when there is no reason to open a stream. The request decides the kind, the filter and which id
 * the stream goes by; the track ids are derived from an id by a suffix.
 */
#include "signalling/stream_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvo::Driftwing {
namespace {

namespace video = systems::orvo::api::desktop::v2::common::video;
using Filter = std::vector<std::pair<int, std::string>>;

// Flattens the filter into pairs that can be compared with a literal list. The order is kept, so
// the tests also fix the order in which entries are added.
Filter filterOf(const SignallingStream& stream) {
  Filter filter;
  for (const auto& entry : stream.filter()) {
    filter.emplace_back(entry.frame_type(), entry.metadata_type());
  }
  return filter;
}

// The common base of the requests: it names a channel but wants nothing, so each test switches on
// just what it is about.
StreamRequestData request() {
  StreamRequestData data;
  data.id = "edge-ch1-main";
  data.channelId = "ch1";
  data.videoEdgeId = "edge";
  data.spaceId = "space";
  data.streamType = video::ST_MAIN;
  return data;
}

// A request needs a frame type, or on a live stream a provided microphone or PTZ, to become a
// stream. The archive request is tried with the microphone and then with PTZ, and neither is
// enough.
TEST(StreamList, RequestWithoutFramesOrMicrophoneIsLeftOut) {
  StreamRequestData live = request();
  live.live = true;
  live.microphone = true;  // wanted but muted: the client did not provide it
  EXPECT_FALSE(buildSignallingStream(live, 3, 0, false).has_value());
  StreamRequestData archive = request();
  EXPECT_FALSE(buildSignallingStream(archive, 3, 0, false).has_value());
  // Only a live stream carries the microphone.
  EXPECT_FALSE(buildSignallingStream(archive, 3, 0, true).has_value());
  // Only a live stream is held for PTZ.
  archive.usePtz = true;
  EXPECT_FALSE(buildSignallingStream(archive, 3, 0, false).has_value());
}

// One request of each kind, then a table of the id, kind and filter it must produce.
TEST(StreamList, Kinds) {
  StreamRequestData liveOverlays = request();
  liveOverlays.live = true;
  liveOverlays.video = true;
  liveOverlays.metadata = StreamRequestData::kMetadataFigures | StreamRequestData::kMetadataPirMotion |
                          StreamRequestData::kMetadataRadarMotion;

  // Export ranges take precedence over the live flag: this request has both and must come out as
  // an export.
  StreamRequestData exportAlsoLive = request();
  exportAlsoLive.live = true;
  exportAlsoLive.video = true;
  exportAlsoLive.audio = true;
  exportAlsoLive.exportRanges = {{100, 200}, {300, 450}};

  // Neither live nor given export ranges, which makes it an archive stream. It is also the one
  // request for the sub stream, so a type fixed to the main stream would fail here.
  StreamRequestData archive = request();
  archive.video = true;
  archive.streamType = video::ST_SUB;
  archive.archiveFrom = 1'700'000'000;
  archive.archiveTo = 1'700'003'600;
  archive.positionUpdateInterval = 250;
  archive.groupId = "group-7";

  // Asks for metadata only, so it has no number of its own and is passed 65535; the id expected is
  // still the request's, as it is thumbnails.
  StreamRequestData thumbnails = request();
  thumbnails.metadata = StreamRequestData::kMetadataThumbnail;

  StreamRequestData everything = request();
  everything.live = true;
  everything.video = true;
  everything.audio = true;
  // 31 sets the five lowest bits, and the row for this request expects five metadata entries after
  // video and audio.
  everything.metadata = 31;
  everything.mediaDeviceGuid = "device-9";
  everything.usePtz = true;

  // Wants no frames at all, only PTZ. Its stream goes by the number 65535 and not by the request's
  // id, which is given another form here so that the two cannot be confused.
  StreamRequestData ptzOnly = request();
  ptzOnly.id = "edge_ch1-live-video";
  ptzOnly.live = true;
  ptzOnly.usePtz = true;

  StreamRequestData talkBack = request();
  talkBack.live = true;
  talkBack.microphone = true;

  struct Row {
    const char* name;
    StreamRequestData request;
    bool microphoneProvided;
    std::string id;
    int kind;
    Filter filter;
  };
  // The id is normally the stream's number as text. An export, thumbnails or activity metadata
  // make it the request's id instead, while figures and the two motion kinds do not: the first row
  // has all three and stays "3". The microphone adds no filter entry, so a stream for the
  // microphone alone has an empty filter, like the one for PTZ.
  const std::vector<Row> rows{
      {"live video with overlays", liveOverlays, false, "3", SignallingStream::kLive,
       {{video::FT_VIDEO, ""}, {video::FT_METADATA, "Figures"}, {video::FT_METADATA, "PirMotion"},
        {video::FT_METADATA, "RadarMotion"}}},
      {"export marked live is an export", exportAlsoLive, false, "edge-ch1-main", SignallingStream::kExportArchive,
       {{video::FT_VIDEO, ""}, {video::FT_AUDIO, ""}}},
      {"archive", archive, false, "3", SignallingStream::kArchive, {{video::FT_VIDEO, ""}}},
      {"thumbnails go under the request id", thumbnails, false, "edge-ch1-main", SignallingStream::kArchive,
       {{video::FT_METADATA, "Thumbnail"}}},
      {"every kind of frame, in order", everything, false, "edge-ch1-main", SignallingStream::kLive,
       {{video::FT_VIDEO, ""},
        {video::FT_AUDIO, ""},
        {video::FT_METADATA, "Figures"},
        {video::FT_METADATA, "PirMotion"},
        {video::FT_METADATA, "RadarMotion"},
        {video::FT_METADATA, "A"},
        {video::FT_METADATA, "Thumbnail"}}},
      {"microphone alone", talkBack, true, "3", SignallingStream::kLive, {}},
      {"PTZ alone, so that the edge learns the tag of its commands", ptzOnly, false, "65535", SignallingStream::kLive,
       {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A stream that wants neither video, audio nor microphone has the number 65535.
    const bool numbered = row.request.video || row.request.audio || row.request.microphone;
    const auto stream = buildSignallingStream(row.request, numbered ? 3 : 65535, 12, row.microphoneProvided);
    // The checks below dereference the stream, so a request that was left out must end the test
    // here.
    ASSERT_TRUE(stream.has_value());
    EXPECT_EQ(stream->id(), row.id);
    EXPECT_EQ(stream->kind_union_case(), row.kind);
    EXPECT_EQ(filterOf(*stream), row.filter);
    // The tag is passed through for every kind, not only for live streams with PTZ.
    EXPECT_EQ(stream->dcp_tag(), 12u);
    EXPECT_EQ(stream->type(), row.request.streamType);
  }
}

// Looks inside the message of each kind: the ranges of an export, the range and update interval of
// an archive, and the microphone, PTZ and device of a live stream.
TEST(StreamList, KindDetails) {
  StreamRequestData exportRequest = request();
  exportRequest.video = true;
  exportRequest.exportRanges = {{100, 200}, {300, 450}};
  const auto exported = buildSignallingStream(exportRequest, 65535, 0, false);
  ASSERT_TRUE(exported.has_value());
  // The size is asserted before the second range is read by its index. That range, 300 to 450,
  // would show an order or a pairing of bounds that went wrong.
  ASSERT_EQ(exported->export_archive().timestamp_ranges_size(), 2);
  EXPECT_EQ(exported->export_archive().timestamp_ranges(1).min_value().seconds(), 300);
  EXPECT_EQ(exported->export_archive().timestamp_ranges(1).max_value().seconds(), 450);
  EXPECT_EQ(exported->export_archive().timestamp_ranges(1).max_value().nanos(), 0);

  StreamRequestData archive = request();
  archive.video = true;
  archive.archiveFrom = 1000;
  archive.archiveTo = 2000;
  archive.positionUpdateInterval = 250;
  archive.groupId = "g";
  const auto played = buildSignallingStream(archive, 4, 0, false);
  ASSERT_TRUE(played.has_value());
  // The interval is given in milliseconds and split into whole seconds and nanoseconds: 250 gives
  // 0 seconds and 250,000,000 nanoseconds.
  EXPECT_EQ(played->archive().pos_update_interval().seconds(), 0);
  EXPECT_EQ(played->archive().pos_update_interval().nanos(), 250'000'000);
  EXPECT_EQ(played->archive().ts_range().min_value().seconds(), 1000);
  EXPECT_EQ(played->archive().ts_range().max_value().seconds(), 2000);
  EXPECT_EQ(played->archive().group_id(), "g");
  // Without a media device the source is the plain channel id; the live request below names a
  // device and gets the device form, which carries the channel as well.
  EXPECT_EQ(played->channel_guid(), "ch1");

  StreamRequestData live = request();
  live.live = true;
  live.audio = true;
  live.microphone = true;
  live.usePtz = true;
  live.mediaDeviceGuid = "device-9";
  // Activity is what makes this stream go by the request's id, so that the id and the microphone's
  // track name come from different sources.
  live.metadata = StreamRequestData::kMetadataActivity;
  const auto talking = buildSignallingStream(live, 1, 0, true);
  ASSERT_TRUE(talking.has_value());
  // The microphone track keeps the stream's number although activity renames the stream.
  EXPECT_EQ(talking->live().input_rtc_stream_id(), "1-m");
  EXPECT_EQ(talking->id(), "edge-ch1-main");
  EXPECT_TRUE(talking->live().use_ptz());
  EXPECT_EQ(talking->source_union_case(), SignallingStream::kDeviceInfo);
  EXPECT_EQ(talking->device_info().media_device_guid(), "device-9");
  EXPECT_EQ(talking->device_info().channel_id(), "ch1");

  // The same request without a provided microphone: audio still justifies the stream, but it names
  // no incoming track.
  const auto muted = buildSignallingStream(live, 1, 0, false);
  ASSERT_TRUE(muted.has_value());
  EXPECT_EQ(muted->live().input_rtc_stream_id(), "");
}

// Compares the ids asked for with the ids answered, then checks the suffixes of the track ids.
TEST(StreamList, RefusedIds) {
  auto streamWithId = [](const std::string& id) {
    SignallingStream stream;
    stream.set_id(id);
    return stream;
  };
  // The result follows this order, not that of the answer, so a full refusal lists 1, 2, thumb.
  const std::vector<SignallingStream> requested{streamWithId("1"), streamWithId("2"), streamWithId("thumb")};
  struct Row {
    const char* name;
    std::vector<std::string> answered;
    std::vector<std::string> refused;
  };
  // An id is refused when the answer lacks it. In the second row 1 and thumb are answered, which
  // leaves 2; the 9 in the last row was never requested and has no effect.
  const std::vector<Row> rows{
      {"all served", {"thumb", "2", "1"}, {}},
      {"one left out", {"1", "thumb"}, {"2"}},
      {"empty answer refuses all", {}, {"1", "2", "thumb"}},
      {"unasked ids are ignored", {"1", "2", "9", "thumb"}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    google::protobuf::RepeatedPtrField<SignallingStream> answered;
    // The answered streams carry an id and nothing else, so the comparison can rest on the id
    // alone.
    for (const auto& id : row.answered) *answered.Add() = streamWithId(id);
    EXPECT_EQ(refusedStreamIds(requested, answered), row.refused);
  }
  EXPECT_EQ(videoTrackId("5"), "5-v");
  EXPECT_EQ(audioTrackId("5"), "5-a");
  EXPECT_EQ(microphoneTrackId("5"), "5-m");
}

}  // namespace
}  // namespace Orvo::Driftwing
