/*
 * Reduces the connection and state numbers of a video edge and its channels to an EdgeState and to
 * yes-or-no answers. The channel check builds on the edge check, while the archive check reads the
 * channel's states alone.
 */
#include "videowall/model/edge_state.h"

#include "v2/common/video/videoedge/channel/channel.pb.h"
#include "v2/common/video/videoedge/video_edge.pb.h"

#include <algorithm>

namespace desktop::videowall::model {

namespace videoedge = systems::orvo::api::desktop::v2::common::video::videoedge;

EdgeState edgeStateOf(int connectionState) {
  switch (connectionState) {
    case videoedge::ONLINE: return EdgeState::kOnline;
    case videoedge::OFFLINE: return EdgeState::kOffline;
    // An unlisted number reads as unknown, not as offline.
    default: return EdgeState::kUnknown;
  }
}

bool isVideoEdgeOnline(int connectionState) { return connectionState == videoedge::ONLINE; }

bool isChannelOnline(const google::protobuf::RepeatedField<int>& channelStates, int edgeConnectionState,
                     bool monoChannel) {
  // The edge is tested first, so an ONLINE left in the channel's states cannot make a channel of
  // an offline edge count as online.
  if (!isVideoEdgeOnline(edgeConnectionState)) {
    return false;
  }
  return monoChannel ||
         std::find(channelStates.begin(), channelStates.end(), videoedge::channel::ONLINE) != channelStates.end();
}

// The edge's connection plays no part here, so a channel can have an archive while its edge is
// offline.
bool hasArchive(const google::protobuf::RepeatedField<int>& channelStates) {
  return std::find(channelStates.begin(), channelStates.end(), videoedge::channel::HAVE_ARCHIVE) !=
         channelStates.end();
}

}  // namespace desktop::videowall::model
