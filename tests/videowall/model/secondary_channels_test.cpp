#include "videowall/model/secondary_channels.h"

#include <google/protobuf/text_format.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace desktop::videowall::model {
namespace {

using systems::orvo::api::ecosystem::v3::hx27svc::commonmodels::video::videoedge::channel::ChannelSpaceReference;
using multispace::VideoWallChannel;

VideoWallChannel parsed(const std::string& text) {
  VideoWallChannel channel;
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &channel)) << text;
  return channel;
}

// A camera channel with every field the secondary channel copies, and source lists it must not copy.
const char* const kCamera = R"pb(
  channel_space_reference {
    space_id: "space"
    channel_reference { video_edge_id: "cam-edge" channel_id: "cam-ch" }
  }
  name: "Porch"
  detector_types: [ DT_OBJECT, DT_RING ]
  has_speaker: true
  has_audio: true
  has_sub_stream_flag: true
  ptz { flags: [ CAN_PANTILT, CAN_ZOOM ] max_presets: 8 }
  main_resolution { width: 1920 height: 1080 }
  main_bitrate: 4000
  sub_bitrate: 512
  audio_bitrate: 64
  states: [ ONLINE, HAVE_ARCHIVE ]
  permissions: [ VIEW_LIVE_STREAM, PTZ ]
  app_settings {}
  timezone_id: "Europe/Kyiv"
  video_edge_name: "Camera"
  video_edge_connection_state: ONLINE
  mono_channel: true
  video_wall_source_aliases {
    sources { primary_source { video_edge_id: "cam-edge" channel_id: "cam-ch" type: TURRET } }
    sources {
      nvr_source {
        video_edge_id: "nvr"
        channel_id: "5"
        type: NVR
        nvr_name: "Recorder"
        nvr_connection_state: OFFLINE
        states: [ HAVE_ARCHIVE ]
        timezone_id: "Europe/Berlin"
      }
    }
    sources { cloud_archive_source { video_edge_id: "cam-edge" channel_id: "cam-ch" } }
  }
  power_management { pause_interval { seconds: 30 } }
  displayed_wall_source_aliases { sources { primary_source {} } }
)pb";

const char* const kSecondaryOfCamera = R"pb(
  channel_space_reference {
    space_id: "space"
    channel_reference { video_edge_id: "nvr" channel_id: "5" }
  }
  name: "Porch"
  detector_types: [ DT_OBJECT, DT_RING ]
  has_speaker: true
  has_audio: true
  has_sub_stream_flag: true
  ptz { flags: [ CAN_PANTILT, CAN_ZOOM ] max_presets: 8 }
  main_resolution { width: 1920 height: 1080 }
  main_bitrate: 4000
  sub_bitrate: 512
  audio_bitrate: 64
  states: [ HAVE_ARCHIVE ]
  permissions: [ VIEW_LIVE_STREAM, PTZ ]
  timezone_id: "Europe/Berlin"
  video_edge_name: "Recorder"
  video_edge_connection_state: OFFLINE
  power_management { pause_interval { seconds: 30 } }
)pb";

TEST(SecondaryChannels, RefreshFromNvrAlternative) {
  struct Row {
    const char* name;
    std::string camera;
    std::string record;  // before the refresh
    std::string expected;
  };
  const std::vector<Row> rows{
      {"a new record takes the recorder's identity and state and the camera's media", kCamera, "",
       kSecondaryOfCamera},
      {"an earlier record keeps its app settings and source lists and loses stale values", kCamera,
       R"pb(
         name: "Old"
         states: [ ONLINE, ONLINE ]
         permissions: [ SOUND ]
         detector_types: [ DT_PIR ]
         mono_channel: true
         app_settings {}
         video_wall_source_aliases { sources { cloud_archive_source {} } }
         displayed_wall_source_aliases { sources { cloud_archive_source {} } }
         power_management { pause_interval { seconds: 5 } }
       )pb",
       std::string(kSecondaryOfCamera) + R"pb(
         app_settings {}
         video_wall_source_aliases { sources { cloud_archive_source {} } }
         displayed_wall_source_aliases { sources { cloud_archive_source {} } }
       )pb"},
      {"a camera without PTZ, resolution and power management: empty messages, earlier power management kept",
       R"pb(
         channel_space_reference { space_id: "space" }
         name: "Gate"
         video_wall_source_aliases { sources { nvr_source { video_edge_id: "nvr" channel_id: "5" } } }
       )pb",
       R"pb(
         ptz { flags: [ CAN_FOCUS ] max_presets: 2 }
         main_resolution { width: 640 height: 480 }
         power_management { pause_interval { seconds: 5 } }
       )pb",
       R"pb(
         channel_space_reference {
           space_id: "space"
           channel_reference { video_edge_id: "nvr" channel_id: "5" }
         }
         name: "Gate"
         ptz {}
         main_resolution {}
         power_management { pause_interval { seconds: 5 } }
       )pb"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const VideoWallChannel camera = parsed(row.camera);
    const auto& sources = camera.video_wall_source_aliases().sources();
    const auto alias = std::find_if(sources.begin(), sources.end(), [](const auto& s) { return s.has_nvr_source(); });
    ASSERT_NE(alias, sources.end());
    VideoWallChannel record = parsed(row.record);
    refreshSecondaryChannel(record, camera, alias->nvr_source());
    const VideoWallChannel expected = parsed(row.expected);
    EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(record, expected))
        << record.DebugString() << "\nexpected:\n" << expected.DebugString();
    // Presence matters: a camera without them still gives the record present messages.
    EXPECT_TRUE(record.has_ptz());
    EXPECT_TRUE(record.has_main_resolution());
  }
}

using Key = std::tuple<std::string, std::string, std::string>;

std::map<Key, VideoWallChannel> refreshedRecords(const VideoWallChannel& camera) {
  std::map<Key, VideoWallChannel> records;
  refreshSecondaryChannels(camera, [&](const ChannelSpaceReference& reference) -> VideoWallChannel& {
    return records[{reference.space_id(), reference.channel_reference().video_edge_id(),
                    reference.channel_reference().channel_id()}];
  });
  return records;
}

TEST(SecondaryChannels, OneRecordPerNvrKey) {
  struct Row {
    const char* name;
    std::string camera;
    std::map<Key, std::string> expectedEdgeNames;
  };
  const std::vector<Row> rows{
      {"only NVR alternatives give records", kCamera, {{{"space", "nvr", "5"}, "Recorder"}}},
      {"no source list: no record", R"pb(channel_space_reference { space_id: "space" })pb", {}},
      {"empty source list: no record",
       R"pb(channel_space_reference { space_id: "space" } video_wall_source_aliases {})pb", {}},
      {"two NVR alternatives with one key: the later wins",
       R"pb(
         channel_space_reference { space_id: "s" }
         video_wall_source_aliases {
           sources { nvr_source { video_edge_id: "nvr" channel_id: "1" nvr_name: "First" } }
           sources { nvr_source { video_edge_id: "nvr" channel_id: "2" nvr_name: "Other" } }
           sources { nvr_source { video_edge_id: "nvr" channel_id: "1" nvr_name: "Second" } }
         }
       )pb",
       {{{"s", "nvr", "1"}, "Second"}, {{"s", "nvr", "2"}, "Other"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::map<Key, std::string> edgeNames;
    for (const auto& [key, record] : refreshedRecords(parsed(row.camera))) {
      edgeNames[key] = record.video_edge_name();
      EXPECT_EQ(record.channel_space_reference().channel_reference().channel_id(), std::get<2>(key));
    }
    EXPECT_EQ(edgeNames, row.expectedEdgeNames);
  }
}

}  // namespace
}  // namespace desktop::videowall::model
