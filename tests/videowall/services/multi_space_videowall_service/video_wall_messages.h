/*
 * Builds the protobuf messages that a fake cloud sends and turns requests back into text, so that
 * tests can name a channel as "space/edge/channel" on both sides. The builders rest on one parser
 * for such paths, and the text forms on its counterpart.
 */
#pragma once

#include <v3/hx27svc/service/stream_multi_space_video_wall/request.pb.h>
#include <v3/hx27svc/service/stream_multi_space_video_wall/response.pb.h>

#include <string>

// Builders and text forms of the video-wall stream's messages, shared by the tests of the stream,
// the service and the player-source repository.
namespace desktop::videowall::test {

namespace multispace = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_multi_space_video_wall;
using ChannelSpaceReference =
    systems::orvo::api::ecosystem::v3::hx27svc::commonmodels::video::videoedge::channel::ChannelSpaceReference;
using VideoWallResponse = multispace::StreamMultiSpaceVideoWallResponse;
using VideoWallRequest = multispace::StreamMultiSpaceVideoWallRequest;

// "space/edge/channel".
inline ChannelSpaceReference reference(const std::string& path) {
  // For "s1/e1/c1" the slashes are at 2 and 5, so the edge is the two characters from 3 and the
  // channel starts at 6. The path must contain both slashes, as the positions aren't checked; a
  // third one would become part of the channel id.
  const size_t first = path.find('/');
  const size_t second = path.find('/', first + 1);
  ChannelSpaceReference result;
  result.set_space_id(path.substr(0, first));
  result.mutable_channel_reference()->set_video_edge_id(path.substr(first + 1, second - first - 1));
  result.mutable_channel_reference()->set_channel_id(path.substr(second + 1));
  return result;
}

// Ids that were not set come out empty, so a reference with just the channel c1 reads "//c1".
inline std::string pathOf(const ChannelSpaceReference& reference) {
  return reference.space_id() + "/" + reference.channel_reference().video_edge_id() + "/" +
         reference.channel_reference().channel_id();
}

// "subscribe a/b/c d/e/f" or "unsubscribe a/b/c".
inline std::string textOf(const VideoWallRequest& request) {
  // Stays empty for a request that is neither of the two kinds, so it can't be mistaken for one
  // without channels.
  std::string text;
  const auto add = [&text](const auto& references) {
    for (const ChannelSpaceReference& item : references) {
      text += " " + pathOf(item);
    }
  };
  if (request.has_subscribe_request()) {
    text = "subscribe";
    add(request.subscribe_request().channel_space_references());
  } else if (request.has_unsubscribe_request()) {
    text = "unsubscribe";
    add(request.unsubscribe_request().channel_space_references());
  }
  return text;
}

inline multispace::VideoWallChannel channelRecord(const std::string& path, const std::string& name) {
  multispace::VideoWallChannel channel;
  *channel.mutable_channel_space_reference() = reference(path);
  channel.set_name(name);
  return channel;
}

inline VideoWallResponse subscribeResponse(const multispace::VideoWall& videoWall) {
  // The chained accessors also select success and the subscribe response, even when the video wall
  // itself is empty.
  VideoWallResponse response;
  *response.mutable_success()->mutable_subscribe_response()->mutable_video_wall() = videoWall;
  return response;
}

inline VideoWallResponse channelsResponse(std::initializer_list<multispace::VideoWallChannel> channels) {
  // The limit, the rights and the other channel lists stay unset.
  multispace::VideoWall videoWall;
  for (const multispace::VideoWallChannel& channel : channels) {
    *videoWall.add_channels() = channel;
  }
  return subscribeResponse(videoWall);
}

inline VideoWallResponse updatesResponse(const std::string& spaceId,
                                         std::initializer_list<multispace::Update> updates) {
  VideoWallResponse response;
  multispace::VideoWallUpdates& message = *response.mutable_success()->mutable_updates();
  // The space applies to the whole message, so updates for two spaces need two responses.
  message.set_space_id(spaceId);
  for (const multispace::Update& update : updates) {
    *message.add_updates() = update;
  }
  return response;
}

}  // namespace desktop::videowall::test
