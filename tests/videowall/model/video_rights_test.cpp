/*
 * Checks three conversions around VideoRights: from an employee's access right numbers, from a
 * channel's permissions limited by the rights held, and back to the permission list of an access
 * request. The two incoming lists number their values differently: 1 to 5 are the full set for a
 * channel, while 1, 2 and 3 give no video right in an employee's list.
 */
#include "videowall/model/video_rights.h"

#include "v2/common/video/privacy/channel_permission.pb.h"
#include "v3/hx27svc/commonmodels/company/employee_access_right.pb.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace desktop::videowall::model {
namespace {

namespace company = systems::orvo::api::ecosystem::v3::hx27svc::commonmodels::company;
namespace privacy = systems::orvo::api::desktop::v2::common::video::privacy;

// Takes plain ints, which is how the repeated enum fields store their values, so rows can mix
// named constants with numbers such as 99 that map to no right.
google::protobuf::RepeatedField<int> listOf(std::initializer_list<int> values) {
  google::protobuf::RepeatedField<int> list;
  for (const int value : values) {
    list.Add(value);
  }
  return list;
}

// Order and repeats don't matter, and numbers that stand for no video right are skipped: {10, 10,
// 99} gives PTZ control alone.
TEST(VideoRights, FromEmployeeAccessRights) {
  struct Row {
    const char* name;
    google::protobuf::RepeatedField<int> list;
    VideoRights expected;
  };
  const std::vector<Row> rows{
      {"empty", listOf({}), VideoRights()},
      {"PTZ twice and an unknown value", listOf({10, 10, 99}), VideoRights{.ptzControl = true}},
      {"each of the five",
       listOf({company::EMPLOYEE_ACCESS_RIGHT_VIDEO_EXPORT_ARCHIVE, company::EMPLOYEE_ACCESS_RIGHT_VIDEO_SOUND,
               company::EMPLOYEE_ACCESS_RIGHT_VIDEO_VIEW_ARCHIVE, company::EMPLOYEE_ACCESS_RIGHT_VIDEO_PTZ,
               company::EMPLOYEE_ACCESS_RIGHT_VIDEO_VIEW_LIVE_STREAM}),
       VideoRights::all()},
      {"live only", listOf({7}), VideoRights{.liveView = true}},
      {"archive only", listOf({8}), VideoRights{.archiveView = true}},
      {"export only", listOf({20}), VideoRights{.archiveExport = true}},
      {"sound only", listOf({9}), VideoRights{.sound = true}},
      {"rights other than video", listOf({1, 2, 3, 6, 11, 22}), VideoRights()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(videoRightsFromEmployeeAccessRights(row.list), row.expected);
  }
}

// A flag is set only if the channel permits it and the caller holds the right. With PTZ and live
// view permitted but noPtz held, only live view remains. An empty permission list gives nothing,
// even with all rights held.
TEST(VideoRights, ChannelFlagsNeedPermissionAndRight) {
  // ptzControl isn't named here and so keeps its default. The rows rely on that default being
  // false.
  const VideoRights noPtz{.liveView = true, .archiveView = true, .archiveExport = true, .sound = true};
  struct Row {
    const char* name;
    google::protobuf::RepeatedField<int> permissions;
    VideoRights held;
    VideoRights expected;
  };
  const std::vector<Row> rows{
      {"PTZ, PTZ, sound with all rights", listOf({privacy::PTZ, privacy::PTZ, privacy::SOUND}), VideoRights::all(),
       VideoRights{.sound = true, .ptzControl = true}},
      {"empty list with all rights", listOf({}), VideoRights::all(), VideoRights()},
      {"employee without the PTZ right", listOf({privacy::PTZ, privacy::VIEW_LIVE_STREAM}), noPtz,
       VideoRights{.liveView = true}},
      {"all five", listOf({1, 2, 3, 4, 5}), VideoRights::all(), VideoRights::all()},
      {"none and out of range", listOf({privacy::CHANNEL_PERMISSION_NONE, 6, 9}), VideoRights::all(), VideoRights()},
      {"archive and export", listOf({privacy::VIEW_ARCHIVE, privacy::EXPORT_ARCHIVE}), VideoRights::all(),
       VideoRights{.archiveView = true, .archiveExport = true}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(channelVideoFlags(row.permissions, row.held), row.expected);
  }
}

// The order is part of the result because the vectors are compared element by element: live view,
// archive, sound, PTZ, export. A right that isn't wanted is left out without disturbing the order
// of the others, so live view and export become neighbours.
TEST(VideoRights, AccessRequestPermissionOrder) {
  struct Row {
    const char* name;
    VideoRights wanted;
    std::vector<int> expected;
  };
  const std::vector<Row> rows{
      {"nothing", VideoRights(), {}},
      {"all in the cloud's order", VideoRights::all(),
       {privacy::VIEW_LIVE_STREAM, privacy::VIEW_ARCHIVE, privacy::SOUND, privacy::PTZ, privacy::EXPORT_ARCHIVE}},
      {"export and live", VideoRights{.liveView = true, .archiveExport = true},
       {privacy::VIEW_LIVE_STREAM, privacy::EXPORT_ARCHIVE}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(requestedChannelPermissions(row.wanted), row.expected);
  }
}

}  // namespace
}  // namespace desktop::videowall::model
