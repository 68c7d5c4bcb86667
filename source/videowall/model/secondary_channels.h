#pragma once

#include "v3/hx27svc/commonmodels/video/videoedge/channel/channel_space_reference.pb.h"
#include "v3/hx27svc/service/stream_multi_space_video_wall/video_wall_channel.pb.h"

#include <functional>

namespace desktop::videowall::model {

namespace multispace = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_multi_space_video_wall;

// The key of the secondary channel through which a player reaches the camera via a recorder: the
// camera channel's space with the recorder's video edge and channel ids.
systems::orvo::api::ecosystem::v3::hx27svc::commonmodels::video::videoedge::channel::ChannelSpaceReference
secondaryChannelReference(const multispace::VideoWallChannel& camera, const multispace::VideoWallNvrSource& nvr);

// Creates or refreshes the secondary channel record of one NVR alternative: the recorder's identity,
// name, connection state, channel states and time zone; never a mono channel; the name, media flags,
// bit rates, permissions, detector types, PTZ abilities and resolution of the camera's channel (an
// empty message where the camera has none), and its power management only when it has one. The
// record's app settings and source lists stay as they were.
void refreshSecondaryChannel(multispace::VideoWallChannel& record, const multispace::VideoWallChannel& camera,
                             const multispace::VideoWallNvrSource& nvr);

// Refreshes the secondary channel of every NVR alternative of the camera's source list, in list
// order, in the record that recordFor files under the given key (creating it when new); a later
// alternative with the same key wins.
void refreshSecondaryChannels(
    const multispace::VideoWallChannel& camera,
    const std::function<multispace::VideoWallChannel&(
        const systems::orvo::api::ecosystem::v3::hx27svc::commonmodels::video::videoedge::channel::
            ChannelSpaceReference&)>& recordFor);

}  // namespace desktop::videowall::model
