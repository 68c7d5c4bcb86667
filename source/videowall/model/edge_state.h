#pragma once

#include <google/protobuf/repeated_field.h>

namespace desktop::videowall::model {

// A video edge's connection as the camera bar keeps it.
enum class EdgeState { kUnknown, kOnline, kOffline };
EdgeState edgeStateOf(int connectionState);

// Only ONLINE counts as online; OFFLINE, NONE and unlisted numbers do not.
bool isVideoEdgeOnline(int connectionState);

// A channel is online while its video edge is online and its states hold ONLINE; a channel of a
// mono-channel video edge whenever its video edge is online.
bool isChannelOnline(const google::protobuf::RepeatedField<int>& channelStates, int edgeConnectionState,
                     bool monoChannel);

// HAVE_ARCHIVE in the channel's states marks its player source as having an archive.
bool hasArchive(const google::protobuf::RepeatedField<int>& channelStates);

}  // namespace desktop::videowall::model
