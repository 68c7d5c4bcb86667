#pragma once

#include "videowall/model/device_names.h"

#include "v2/common/video/videoedge/channel/channel.pb.h"

#include <string>
#include <vector>

namespace desktop::videowall::model {

// One source under which the camera bar offers a channel's video.
struct CameraBarSource {
  enum class Kind { kNone, kPrimary, kNvr, kCloudArchive };

  Kind kind = Kind::kNone;
  std::string videoEdgeId;
  std::string channelId;
  std::string typeName;   // primary sources only
  std::string colorName;  // primary sources only
  DeviceKind deviceKind = DeviceKind::kUnknown;

  bool operator==(const CameraBarSource&) const = default;
};

// The sources of a channel, one per entry and in list order.
std::vector<CameraBarSource> cameraBarSources(
    const systems::orvo::api::desktop::v2::common::video::videoedge::channel::SourceAliases& aliases);

}  // namespace desktop::videowall::model
