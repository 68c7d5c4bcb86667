/*
 * Checks which permission list a video wall update gives for one channel. Updates are written in
 * protobuf text format, and permissionsOf parses one, asks for the channel by edge and channel id,
 * and returns the numbers as plain ints.
 */
#include "videowall/model/video_wall_permissions.h"

#include "videowall/model/cloud_models.h"

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace desktop::videowall::model {
namespace {

using systems::orvo::api::ecosystem::v3::hx27svc::service::stream_multi_space_video_wall::VideoWallChannelsPermissions;

std::vector<int> permissionsOf(const std::string& update, const std::string& edge, const std::string& channel) {
  VideoWallChannelsPermissions parsed;
  // A parse error is reported here, as otherwise a mistyped update could pass for one that names
  // no channel.
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(update, &parsed));
  const auto permissions =
      updatedChannelPermissions(parsed, channelSpaceReference("space", edge, channel).channel_reference());
  return {permissions.begin(), permissions.end()};
}

// For e1/c1 the first entry gives {3, 3, 4}, and the later VIEW_ARCHIVE entry is neither merged in
// nor preferred. The 9 in the second entry has no name and still comes through.
TEST(VideoWallPermissions, ListOfTheFirstEntryNamingTheChannel) {
  const std::string update = R"pb(
    channel_permissions {
      channel_reference { video_edge_id: "e1" channel_id: "c1" }
      permissions: [ PTZ, PTZ, SOUND ]
    }
    channel_permissions {
      channel_reference { video_edge_id: "e1" channel_id: "c2" }
      permissions: [ VIEW_LIVE_STREAM, VIEW_ARCHIVE, EXPORT_ARCHIVE, 9 ]
    }
    channel_permissions {
      channel_reference { video_edge_id: "e1" channel_id: "c1" }
      permissions: [ VIEW_ARCHIVE ]
    }
    channel_permissions { channel_reference { video_edge_id: "e2" channel_id: "c3" } }
  )pb";
  struct Row {
    const char* name;
    std::string update;
    std::string edge;
    std::string channel;
    std::vector<int> expected;
  };
  // Both ids have to match in the same entry: e2 and c1 each occur in the update, but never
  // together, so that pair gets an empty list.
  const std::vector<Row> rows{
      {"the first of two entries counts, repeats kept", update, "e1", "c1", {3, 3, 4}},
      {"unlisted numbers travel unchanged", update, "e1", "c2", {1, 2, 5, 9}},
      {"an entry without permissions empties the list", update, "e2", "c3", {}},
      {"a channel no entry names has none", update, "e2", "c1", {}},
      {"edge and channel ids are not swapped", update, "c1", "e1", {}},
      {"an empty update leaves every channel without permissions", "", "e1", "c1", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(permissionsOf(row.update, row.edge, row.channel), row.expected);
  }
}

}  // namespace
}  // namespace desktop::videowall::model
