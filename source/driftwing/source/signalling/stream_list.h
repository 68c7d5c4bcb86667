#pragma once

#include "stream_request_data.h"

#include "v2/common/video/webrtc/stream.pb.h"

#include <google/protobuf/repeated_ptr_field.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Orvo::Driftwing {

using SignallingStream = systems::orvo::api::desktop::v2::common::video::webrtc::Stream;

// The signalling description of one stream: its number (as text) or, for exports and for
// thumbnail and activity metadata, the request's own id; its source, type, data-channel tag, kind
// and the frames wanted. microphoneProvided: the client added its microphone track for this live
// stream in this pass. Nothing when the stream wants no frames, sends no microphone and is not a
// live stream asking for PTZ.
std::optional<SignallingStream> buildSignallingStream(const StreamRequestData& request, int32_t streamNumber,
                                                      uint32_t dcpTag, bool microphoneProvided);

// The ids of the requested streams that the edge's answer leaves out, in request order; an empty
// answer refuses every stream.
std::vector<std::string> refusedStreamIds(const std::vector<SignallingStream>& requested,
                                          const google::protobuf::RepeatedPtrField<SignallingStream>& answered);

// Track ids of a stream: the edge's video and audio, the client's microphone.
std::string videoTrackId(const std::string& streamId);
std::string audioTrackId(const std::string& streamId);
std::string microphoneTrackId(const std::string& streamId);

}  // namespace Orvo::Driftwing
