#pragma once

#include "v3/hx27svc/commonmodels/video/videoedge/channel/channel_reference.pb.h"
#include "v3/hx27svc/service/stream_multi_space_video_wall/video_wall_channels_permissions.pb.h"

#include <google/protobuf/repeated_field.h>

namespace desktop::videowall::model {

// A held channel's new ChannelPermission list from an update of its space's channel permissions:
// the list of the first entry that names the channel (video edge and channel id); an empty list
// when no entry names it.
google::protobuf::RepeatedField<int> updatedChannelPermissions(
    const systems::orvo::api::ecosystem::v3::hx27svc::service::stream_multi_space_video_wall::
        VideoWallChannelsPermissions& update,
    const systems::orvo::api::ecosystem::v3::hx27svc::commonmodels::video::videoedge::channel::ChannelReference&
        channel);

}  // namespace desktop::videowall::model
