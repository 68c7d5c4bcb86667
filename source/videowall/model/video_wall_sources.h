#pragma once

#include "v3/hx27svc/service/stream_multi_space_video_wall/video_wall_channel.pb.h"

#include <string>
#include <vector>

namespace desktop::videowall::model {

// One source a multi-space video-wall player can choose for a camera channel. The kinds carry the
// numbers of the cloud's source alternatives.
struct VideoWallSource {
  enum class Kind { kPrimary = 1, kNvr = 2, kCloudArchive = 3 };

  Kind kind = Kind::kPrimary;
  // The channel that delivers the source: the camera's own channel for primary and cloud-archive
  // sources, the recorder's channel (its secondary channel) for NVR sources.
  std::string videoEdgeId;
  std::string channelId;
  std::string typeName;  // About.Type value name; "TYPE_UNKNOWN" for the cloud archive, which has no type
  bool displayed = true;

  bool operator==(const VideoWallSource&) const = default;
};

// The sources of a channel record: one per alternative of its source list, cloud archive first,
// then primary, then NVR, each group in the cloud's order; alternatives without a kind are skipped.
// A source is displayed when the displayed list holds an alternative of its kind (for NVR sources
// one with the same recorder ids). A record without sources offers the channel itself, displayed.
std::vector<VideoWallSource> videoWallSources(
    const systems::orvo::api::ecosystem::v3::hx27svc::service::stream_multi_space_video_wall::VideoWallChannel&
        channel);

}  // namespace desktop::videowall::model
