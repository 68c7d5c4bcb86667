#pragma once

#include <google/protobuf/repeated_field.h>

#include <vector>

namespace desktop::videowall::model {

// The five things a user may do with video. Outside a company context every right is held.
struct VideoRights {
  bool liveView = false;
  bool archiveView = false;
  bool archiveExport = false;
  bool sound = false;
  bool ptzControl = false;

  static VideoRights all() { return {true, true, true, true, true}; }
  bool operator==(const VideoRights&) const = default;
};

// Rights of a company employee from the cloud's list of EmployeeAccessRight values: a right is held
// exactly when its value occurs anywhere in the list; every other value is ignored.
VideoRights videoRightsFromEmployeeAccessRights(const google::protobuf::RepeatedField<int>& accessRights);

// Flags of one channel from its ChannelPermission list: a flag is on when the list holds its value
// and the member holds the matching right.
VideoRights channelVideoFlags(const google::protobuf::RepeatedField<int>& channelPermissions,
                              const VideoRights& heldRights);

// The ChannelPermission values an access request asks for, in the order the cloud expects:
// live view, archive view, sound, PTZ, archive export.
std::vector<int> requestedChannelPermissions(const VideoRights& wanted);

}  // namespace desktop::videowall::model
