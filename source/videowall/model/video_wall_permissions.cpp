/*
 * Picks one channel's permission list out of an update that covers several channels, by a linear
 * search with sameChannel. The result is a copy, so it stays usable after the update is gone.
 */
#include "videowall/model/video_wall_permissions.h"

#include "videowall/model/cloud_models.h"

namespace desktop::videowall::model {

using systems::orvo::api::ecosystem::v3::hx27svc::service::stream_multi_space_video_wall::VideoWallChannelPermissions;
using systems::orvo::api::ecosystem::v3::hx27svc::service::stream_multi_space_video_wall::VideoWallChannelsPermissions;

google::protobuf::RepeatedField<int> updatedChannelPermissions(
    const VideoWallChannelsPermissions& update,
    const commonmodels::video::videoedge::channel::ChannelReference& channel) {
  for (const VideoWallChannelPermissions& entry : update.channel_permissions()) {
    if (sameChannel(entry.channel_reference(), channel)) {
      return entry.permissions();
    }
  }
  // An entry with an empty list and no entry at all look the same to the caller.
  return {};
}

}  // namespace desktop::videowall::model
