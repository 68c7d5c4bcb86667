/*
 * Builds the list of sources a player can offer for a camera channel. videoWallSources turns each
 * alternative of the record into a VideoWallSource, then marks which ones are displayed, then
 * sorts by kind. The marking compares against a second list in the same record, and needs the kind
 * and ids to be filled in first.
 */
#include "videowall/model/video_wall_sources.h"

#include "videowall/model/device_names.h"

#include <algorithm>

namespace desktop::videowall::model {

using systems::orvo::api::ecosystem::v3::hx27svc::service::stream_multi_space_video_wall::VideoWallChannel;
using systems::orvo::api::ecosystem::v3::hx27svc::service::stream_multi_space_video_wall::VideoWallSourceAliases;
using systems::orvo::api::ecosystem::v3::hx27svc::service::stream_multi_space_video_wall::VideoWallVideoSource;
using Kind = VideoWallSource::Kind;

namespace {

// Primary and cloud archive match on kind alone, as they belong to the camera's own channel. A
// channel can have several NVR sources, so those also need equal video edge and channel ids.
bool isDisplayed(const VideoWallSource& source, const VideoWallSourceAliases& displayed) {
  return std::any_of(displayed.sources().begin(), displayed.sources().end(), [&](const VideoWallVideoSource& alias) {
    switch (alias.kind_case()) {
      case VideoWallVideoSource::kPrimarySource: return source.kind == Kind::kPrimary;
      case VideoWallVideoSource::kCloudArchiveSource: return source.kind == Kind::kCloudArchive;
      case VideoWallVideoSource::kNvrSource:
        return source.kind == Kind::kNvr && alias.nvr_source().video_edge_id() == source.videoEdgeId &&
               alias.nvr_source().channel_id() == source.channelId;
      // An alternative without a kind matches nothing; the search goes on with the next one.
      case VideoWallVideoSource::KIND_NOT_SET: break;
    }
    return false;
  });
}

// The display order is kept apart from the enum numbers, which follow the cloud: cloud archive is
// 3 there but ranks first here.
int rankOf(Kind kind) {
  switch (kind) {
    case Kind::kCloudArchive: return 0;
    case Kind::kPrimary: return 1;
    case Kind::kNvr: return 2;
  }
  // Reached only for a value outside the enum; such a source would sort last.
  return 3;
}

}  // namespace

std::vector<VideoWallSource> videoWallSources(const VideoWallChannel& channel) {
  const auto& own = channel.channel_space_reference().channel_reference();
  const auto& aliases = channel.video_wall_source_aliases().sources();
  // This single source has an empty type name and counts as displayed without a look at the
  // displayed list. The test is on the received list, so one that holds only alternatives without
  // a kind gives an empty result instead.
  if (aliases.empty()) {
    return {{Kind::kPrimary, own.video_edge_id(), own.channel_id(), std::string(), true}};
  }
  std::vector<VideoWallSource> sources;
  for (const VideoWallVideoSource& alias : aliases) {
    switch (alias.kind_case()) {
      case VideoWallVideoSource::kPrimarySource:
        // The displayed member keeps its default of true here and in the other cases until the
        // loop below sets it for every source.
        sources.push_back({Kind::kPrimary, own.video_edge_id(), own.channel_id(),
                           aboutTypeName(alias.primary_source().type())});
        break;
      case VideoWallVideoSource::kNvrSource:
        sources.push_back({Kind::kNvr, alias.nvr_source().video_edge_id(), alias.nvr_source().channel_id(),
                           aboutTypeName(alias.nvr_source().type())});
        break;
      case VideoWallVideoSource::kCloudArchiveSource:
        // The cloud archive alternative carries no type, so 0 is passed to get the name for an
        // unknown one.
        sources.push_back({Kind::kCloudArchive, own.video_edge_id(), own.channel_id(), aboutTypeName(0)});
        break;
      case VideoWallVideoSource::KIND_NOT_SET: break;
    }
  }
  for (VideoWallSource& source : sources) {
    source.displayed = isDisplayed(source, channel.displayed_wall_source_aliases());
  }
  // The sort must be stable to keep the cloud's order within a kind: NVR A, primary, NVR B, cloud
  // archive becomes cloud archive, primary, NVR A, NVR B.
  std::stable_sort(sources.begin(), sources.end(),
                   [](const VideoWallSource& a, const VideoWallSource& b) { return rankOf(a.kind) < rankOf(b.kind); });
  return sources;
}

}  // namespace desktop::videowall::model
