/*
 * Checks how cameraBarSources turns a SourceAliases list into camera bar entries, one for each
 * source and in list order, with ids, type and color names and a device kind. An empty list gives
 * no entries.
 */
#include "videowall/model/channel_sources.h"

#include <gtest/gtest.h>

#include <vector>

namespace desktop::videowall::model {
namespace {

using systems::orvo::api::desktop::v2::common::video::videoedge::channel::SourceAliases;
using CameraBarKind = CameraBarSource::Kind;

TEST(ChannelSources, CameraBarSourcesInListOrder) {
  SourceAliases aliases;
  auto* primary = aliases.add_sources()->mutable_primary_source();
  primary->set_video_edge_id("cam");
  primary->set_channel_id("c0");
  primary->set_type(static_cast<decltype(primary->type())>(2));
  primary->set_color(static_cast<decltype(primary->color())>(1));
  auto* nvr = aliases.add_sources()->mutable_nvr_source();
  nvr->set_video_edge_id("nvr");
  nvr->set_channel_id("c7");
  // The type of an NVR source does not reach its entry: the name and kind stay empty and unknown.
  nvr->set_type(static_cast<decltype(nvr->type())>(7));
  auto* cloud = aliases.add_sources()->mutable_cloud_archive_source();
  cloud->set_video_edge_id("cam");
  cloud->set_channel_id("c0");
  auto* unknown = aliases.add_sources()->mutable_primary_source();
  // Numbers without a name, here 14 and 9, leave the names empty but keep the entry.
  unknown->set_type(static_cast<decltype(unknown->type())>(14));
  unknown->set_color(static_cast<decltype(unknown->color())>(9));
  aliases.add_sources();  // no alternative set

  // A source with no alternative set still takes its place as kNone, so entry positions match
  // source positions.
  const std::vector<CameraBarSource> expected{
      {CameraBarKind::kPrimary, "cam", "c0", "TURRET", "WHITE", DeviceKind::kTurret},
      {CameraBarKind::kNvr, "nvr", "c7", "", "", DeviceKind::kUnknown},
      {CameraBarKind::kCloudArchive, "cam", "c0", "", "", DeviceKind::kUnknown},
      {CameraBarKind::kPrimary, "", "", "", "", DeviceKind::kUnknown},
      {CameraBarKind::kNone, "", "", "", "", DeviceKind::kUnknown},
  };
  EXPECT_EQ(cameraBarSources(aliases), expected);
  EXPECT_TRUE(cameraBarSources(SourceAliases()).empty());
}

}  // namespace
}  // namespace desktop::videowall::model
