#pragma once

#include "videowall/model/video_rights.h"

#include "orvo/desktop/videowall/v1/types/session_context.pb.h"
#include "v2/common/user/context_role.pb.h"

#include <string>

namespace desktop::videowall::model {

// What the video wall saves for a user (tabs, slideshows, window arrangement) belongs to the pair
// of the user id and, in a company context, the company id (empty in every other context).
struct UserKey {
  std::string userId;
  std::string companyId;

  bool operator==(const UserKey&) const = default;
};

UserKey userKeyOf(const orvo::desktop::videowall::v1::types::SessionContext& context);

// Key of the saved window arrangement per monitor: user id, "_", company id.
std::string windowKeyOf(const UserKey& key);

// The context role the spaces list asks with. No context set gives the company role; the caller
// logs that case (hasContext below).
systems::orvo::api::desktop::v2::common::user::ContextRole spaceListContextRole(
    const orvo::desktop::videowall::v1::types::SessionContext& context);

bool hasContext(const orvo::desktop::videowall::v1::types::SessionContext& context);

// Whether a player may offer to request access to a camera: always in the Kordel context; in a
// company context only for (head) installers of a company that provides installation.
bool canRequestAccess(const orvo::desktop::videowall::v1::types::SessionContext& context);

// The video rights of the session: the employee's list counts only in a company context.
VideoRights sessionVideoRights(const orvo::desktop::videowall::v1::types::SessionContext& context,
                               const google::protobuf::RepeatedField<int>& employeeAccessRights);

// Company id of the alarm-event windows: the cluster company in a company context, else empty.
std::string alarmCompanyId(const orvo::desktop::videowall::v1::types::SessionContext& context);

}  // namespace desktop::videowall::model
