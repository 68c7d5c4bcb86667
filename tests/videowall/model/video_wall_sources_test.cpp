/*
 * Checks how the source aliases of a video wall channel become a flat list of sources with a kind,
 * ids, a type name and a displayed mark. channelWith builds the channel from short text items that
 * addAliases decodes, once for the available sources and once for the displayed ones. The result
 * is grouped as cloud archive, primary, then NVR, and the second list only decides the marks.
 */
#include "videowall/model/video_wall_sources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace desktop::videowall::model {
namespace {

using systems::orvo::api::ecosystem::v3::hx27svc::service::stream_multi_space_video_wall::VideoWallChannel;
using systems::orvo::api::ecosystem::v3::hx27svc::service::stream_multi_space_video_wall::VideoWallSourceAliases;
using Kind = VideoWallSource::Kind;

// Alias lists written as text: "P<type>" primary, "N<edge>:<channel>:<type>" NVR, "C" cloud archive,
// "-" an alternative without a kind.
void addAliases(VideoWallSourceAliases& aliases, const std::vector<std::string>& items) {
  // Each item adds one alternative. "-" matches no branch, so its alternative stays in the list
  // with no kind set.
  for (const std::string& item : items) {
    auto* source = aliases.add_sources();
    if (item[0] == 'P') {
      auto* primary = source->mutable_primary_source();
      // These ids differ from the channel's own "edge" and "ch" on purpose. The expected primary
      // and cloud archive sources carry the channel's ids, and only NVR sources keep the ids of
      // their alias.
      primary->set_video_edge_id("cam-edge");
      primary->set_channel_id("cam-ch");
      // The cast lets a row store a number that has no declared name, such as 14. std::stoi throws
      // if no number follows the letter.
      primary->set_type(static_cast<decltype(primary->type())>(std::stoi(item.substr(1))));
    } else if (item[0] == 'N') {
      const auto first = item.find(':');
      const auto second = item.find(':', first + 1);
      auto* nvr = source->mutable_nvr_source();
      // For "Nnvr-a:7:7" the colons are at 6 and 8, which gives the edge "nvr-a", the channel "7"
      // and the type 7.
      nvr->set_video_edge_id(item.substr(1, first - 1));
      nvr->set_channel_id(item.substr(first + 1, second - first - 1));
      nvr->set_type(static_cast<decltype(nvr->type())>(std::stoi(item.substr(second + 1))));
      nvr->set_nvr_name("Recorder");
    } else if (item[0] == 'C') {
      auto* cloud = source->mutable_cloud_archive_source();
      cloud->set_video_edge_id("cam-edge");
      cloud->set_channel_id("cam-ch");
    }
  }
}

VideoWallChannel channelWith(const std::vector<std::string>& sources, const std::vector<std::string>& displayed,
                             bool withDisplayedList = true) {
  VideoWallChannel channel;
  channel.mutable_channel_space_reference()->set_space_id("space");
  channel.mutable_channel_space_reference()->mutable_channel_reference()->set_video_edge_id("edge");
  channel.mutable_channel_space_reference()->mutable_channel_reference()->set_channel_id("ch");
  channel.set_name("Porch");
  addAliases(*channel.mutable_video_wall_source_aliases(), sources);
  // The mutable call alone makes the field present, even with an empty list, so it has to be
  // skipped to get a channel whose displayed list is absent.
  if (withDisplayedList) {
    addAliases(*channel.mutable_displayed_wall_source_aliases(), displayed);
  }
  return channel;
}

TEST(VideoWallSources, OrderTypeNamesAndDisplayedMarks) {
  struct Row {
    const char* name;
    VideoWallChannel channel;
    std::vector<VideoWallSource> expected;
  };
  // A displayed primary or cloud archive marks sources by kind alone: P0 marks P14, and one "C"
  // marks both cloud archives. An NVR needs the same edge and channel ids, but its type is
  // ignored, so "Nnvr-a:2:9" marks "Nnvr-a:2:1". An empty source list yields the channel itself as
  // a displayed primary, whereas a list holding only kindless alternatives yields nothing.
  const std::vector<Row> rows{
      {"primary, NVR A, cloud archive; only the primary displayed",
       channelWith({"P2", "Nnvr-a:7:7", "C"}, {"P2"}),
       {{Kind::kCloudArchive, "edge", "ch", "TYPE_UNKNOWN", false},
        {Kind::kPrimary, "edge", "ch", "TURRET", true},
        {Kind::kNvr, "nvr-a", "7", "NVR_MODEL_7", false}}},
      {"no sources: the channel itself, displayed", channelWith({}, {}, false),
       {{Kind::kPrimary, "edge", "ch", "", true}}},
      {"kinds keep the cloud's order within their group",
       channelWith({"Nnvr-b:2:1", "C", "P3", "Nnvr-a:1:8", "C"}, {"C", "Nnvr-a:1:8"}),
       {{Kind::kCloudArchive, "edge", "ch", "TYPE_UNKNOWN", true},
        {Kind::kCloudArchive, "edge", "ch", "TYPE_UNKNOWN", true},
        {Kind::kPrimary, "edge", "ch", "BULLET", false},
        {Kind::kNvr, "nvr-b", "2", "NVR", false},
        {Kind::kNvr, "nvr-a", "1", "NVR_MODEL_8", true}}},
      {"an NVR source is displayed only with the same recorder ids",
       channelWith({"Nnvr-a:1:1", "Nnvr-a:2:1", "Nnvr-b:1:1"}, {"Nnvr-a:2:9", "Nnvr-c:1:1"}),
       {{Kind::kNvr, "nvr-a", "1", "NVR", false},
        {Kind::kNvr, "nvr-a", "2", "NVR", true},
        {Kind::kNvr, "nvr-b", "1", "NVR", false}}},
      {"absent displayed list: nothing displayed", channelWith({"P1", "C"}, {}, false),
       {{Kind::kCloudArchive, "edge", "ch", "TYPE_UNKNOWN", false}, {Kind::kPrimary, "edge", "ch", "NVR", false}}},
      {"undeclared types have empty names", channelWith({"P14", "Nnvr:3:99"}, {"P0", "Nnvr:3:0"}),
       {{Kind::kPrimary, "edge", "ch", "", true}, {Kind::kNvr, "nvr", "3", "", true}}},
      {"alternatives without a kind are skipped", channelWith({"-", "P4", "-"}, {"-"}),
       {{Kind::kPrimary, "edge", "ch", "DOME_MODEL_4", false}}},
      {"only alternatives without a kind: no source", channelWith({"-"}, {"P1"}), {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(videoWallSources(row.channel), row.expected);
  }
}

}  // namespace
}  // namespace desktop::videowall::model
