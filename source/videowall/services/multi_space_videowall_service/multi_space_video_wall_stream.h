#pragma once

#include <v3/hx27svc/service/stream_multi_space_video_wall/video_wall_channel.pb.h>
#include <v3/hx27svc/service/stream_multi_space_video_wall/video_wall_channels_permissions.pb.h>
#include <v3/hx27svc/service/stream_multi_space_video_wall/video_wall_employee_access_rights.pb.h>
#include <v3/hx27svc/service/stream_multi_space_video_wall/video_wall_limit_exceeded_channel.pb.h>
#include <v3/hx27svc/service/stream_multi_space_video_wall/video_wall_updates.pb.h>
#include <v3/hx27svc/service/stream_multi_space_video_wall/video_wall_zombie_channel.pb.h>

#include <google/protobuf/repeated_ptr_field.h>

#include <QObject>

#include <functional>
#include <memory>
#include <string>

namespace grpc {
class Channel;
}

namespace desktop::videowall {

namespace multispace = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_multi_space_video_wall;

// The one bidirectional cloud call over which the video wall subscribes channels of any space and
// hears about them. Subscriptions outlive the call: they are sent again whenever a new call opens.
class MultiSpaceVideoWallStream : public QObject {
  Q_OBJECT

public:
  struct SubscriptionChannel {
    std::string spaceId;
    std::string edgeId;
    std::string channelId;

    bool operator==(const SubscriptionChannel&) const = default;
  };

  using QObject::QObject;

  // A null channel stops the call until the next channel arrives.
  virtual void setChannel(const std::shared_ptr<grpc::Channel>& channel) = 0;
  // Both return at once; the change reaches the cloud with the next write, whenever a call is open.
  virtual void subscribe(const std::string& spaceId, const std::string& edgeId, const std::string& channelId) = 0;
  virtual void unsubscribe(const std::string& spaceId, const std::string& edgeId, const std::string& channelId) = 0;

Q_SIGNALS:
  void limitExceededValue(int value);
  void employeeAccessRights(const multispace::VideoWallEmployeeAccessRights& employeeAccessRights);
  void videoWallChannels(const google::protobuf::RepeatedPtrField<multispace::VideoWallChannel>& channels);
  void zombieChannels(const google::protobuf::RepeatedPtrField<multispace::VideoWallZombieChannel>& channels);
  void limitVideoWallChannels(
      const google::protobuf::RepeatedPtrField<multispace::VideoWallLimitExceededChannel>& channels);
  void videoWallChannelPermissionsUpdate(const std::string& spaceId,
                                         const multispace::VideoWallChannelsPermissions& permissions);
  void videoWallChannelUpdate(const std::string& spaceId, const multispace::VideoWallChannelUpdated& channelUpdate);
  void videoWallEdgeUpdate(const std::string& spaceId, const multispace::VideoWallVideoEdgeUpdated& edgeUpdate);
  void spaceSubscriptionRemoved(const std::string& spaceId);
  void edgeSubscriptionRemoved(const std::string& spaceId, const std::string& edgeId);
  void channelSubscriptionRemoved(const std::string& spaceId, const std::string& edgeId, const std::string& channelId);
};

}  // namespace desktop::videowall

template <>
struct std::hash<desktop::videowall::MultiSpaceVideoWallStream::SubscriptionChannel> {
  size_t operator()(const desktop::videowall::MultiSpaceVideoWallStream::SubscriptionChannel& channel) const noexcept {
    const std::hash<std::string> hash;
    return hash(channel.spaceId) ^ (hash(channel.edgeId) << 1) ^ (hash(channel.channelId) << 2);
  }
};
