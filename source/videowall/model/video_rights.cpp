/*
 * Translates between the cloud's numeric permission lists and the VideoRights flags. An employee's
 * access rights become the rights held; channelVideoFlags then narrows such rights to what one
 * channel permits. In the opposite direction, requestedChannelPermissions turns wanted flags back
 * into a list of values. The employee list and the channel list use different enums, so their
 * numbers must not be mixed.
 */
#include "videowall/model/video_rights.h"

#include "v2/common/video/privacy/channel_permission.pb.h"
#include "v3/hx27svc/commonmodels/company/employee_access_right.pb.h"

#include <algorithm>

namespace desktop::videowall::model {

namespace company = systems::orvo::api::ecosystem::v3::hx27svc::commonmodels::company;
namespace privacy = systems::orvo::api::desktop::v2::common::video::privacy;

namespace {

// Protobuf stores repeated enum fields as plain ints, so values are compared as numbers and
// unknown ones do no harm.
bool contains(const google::protobuf::RepeatedField<int>& values, int value) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

}  // namespace

VideoRights videoRightsFromEmployeeAccessRights(const google::protobuf::RepeatedField<int>& accessRights) {
  // Designated initializers must follow the order in which VideoRights declares its fields; a new
  // right has to be added at the matching place.
  return {
      .liveView = contains(accessRights, company::EMPLOYEE_ACCESS_RIGHT_VIDEO_VIEW_LIVE_STREAM),
      .archiveView = contains(accessRights, company::EMPLOYEE_ACCESS_RIGHT_VIDEO_VIEW_ARCHIVE),
      .archiveExport = contains(accessRights, company::EMPLOYEE_ACCESS_RIGHT_VIDEO_EXPORT_ARCHIVE),
      .sound = contains(accessRights, company::EMPLOYEE_ACCESS_RIGHT_VIDEO_SOUND),
      .ptzControl = contains(accessRights, company::EMPLOYEE_ACCESS_RIGHT_VIDEO_PTZ),
  };
}

// Flags start out false and each listed permission copies the held right, so the result is the
// intersection of both. A channel that lists live view and PTZ, for a user who holds live view and
// sound, gives live view only. Repeated values change nothing.
VideoRights channelVideoFlags(const google::protobuf::RepeatedField<int>& channelPermissions,
                              const VideoRights& heldRights) {
  VideoRights flags;
  for (const int permission : channelPermissions) {
    switch (permission) {
      case privacy::VIEW_LIVE_STREAM: flags.liveView = heldRights.liveView; break;
      case privacy::VIEW_ARCHIVE: flags.archiveView = heldRights.archiveView; break;
      case privacy::PTZ: flags.ptzControl = heldRights.ptzControl; break;
      case privacy::SOUND: flags.sound = heldRights.sound; break;
      case privacy::EXPORT_ARCHIVE: flags.archiveExport = heldRights.archiveExport; break;
      // Values without a flag here are skipped, so a list with additional permissions still works.
      default: break;
    }
  }
  return flags;
}

// The order of these lines is the order of the list sent, and it differs from the field order of
// VideoRights: sound and PTZ come before archive export.
std::vector<int> requestedChannelPermissions(const VideoRights& wanted) {
  std::vector<int> permissions;
  if (wanted.liveView) permissions.push_back(privacy::VIEW_LIVE_STREAM);
  if (wanted.archiveView) permissions.push_back(privacy::VIEW_ARCHIVE);
  if (wanted.sound) permissions.push_back(privacy::SOUND);
  if (wanted.ptzControl) permissions.push_back(privacy::PTZ);
  if (wanted.archiveExport) permissions.push_back(privacy::EXPORT_ARCHIVE);
  return permissions;
}

}  // namespace desktop::videowall::model
