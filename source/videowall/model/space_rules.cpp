/*
 * Reads the cloud's space messages for the user interface: what the current member may do, when
 * the automation bar is offered, and how rooms, imported tabs and hubs are presented. The
 * permission checks start from current_member, where the kind of member that is set decides which
 * permissions are read. The access to automation devices is kept in a flag owned by the caller,
 * which updateAccessToSetStateCommands refreshes and hasAutomation takes as input. Entries of the
 * spaces list come from the LiteSpace message instead of the full space.
 */
#include "videowall/model/space_rules.h"

#include <algorithm>
#include <utility>

namespace desktop::videowall::model {

namespace space = systems::orvo::api::desktop::v2::common::space;
namespace member = space::member;
namespace common = systems::orvo::hx27::grpc::v2::common;
using space::CurrentMember;
using systems::orvo::api::desktop::v2::common::image::Images_Image;

namespace {

// Takes a plain int because protobuf stores repeated enum fields as ints; this also admits numbers
// the enumeration does not declare.
template <typename Values>
bool contains(const Values& values, int value) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

// The result points into the given member, so it is valid only while that message lives and stays
// unchanged. It is null when no member kind is set.
const google::protobuf::RepeatedPtrField<member::StandaloneDevicePermissions>* devicesPermissions(
    const CurrentMember& current) {
  switch (current.member_case()) {
    case CurrentMember::kKordelCurrentMember: return &current.kordel_current_member().devices_permissions();
    case CurrentMember::kEmployeeCurrentMember: return &current.employee_current_member().devices_permissions();
    case CurrentMember::kUserCurrentMember: return &current.user_current_member().devices_permissions();
    case CurrentMember::MEMBER_NOT_SET: break;
  }
  return nullptr;
}

}  // namespace

bool hasSpacePermanentAccess(const CloudSpace& cloudSpace) {
  const CurrentMember& current = cloudSpace.current_member();
  // Stays null for a plain user member and for a member without access rights; both give false
  // below.
  const CurrentMember::AccessRights* rights = nullptr;
  if (current.has_kordel_current_member() && current.kordel_current_member().has_access_rights()) {
    rights = &current.kordel_current_member().access_rights();
  } else if (current.has_employee_current_member() && current.employee_current_member().has_access_rights()) {
    rights = &current.employee_current_member().access_rights();
  }
  // The null test must come first, as the other two conditions read through the pointer.
  return rights != nullptr && rights->access_type() == CurrentMember::AccessRights::ACCESS_TYPE_PERMANENT &&
         rights->full_permissions();
}

bool hasPrivacyOfficer(const CloudSpace& cloudSpace) {
  return contains(cloudSpace.space_capabilities().space_member_capabilities(),
                  space::capability::SPACE_MEMBER_CAPABILITY_PRIVACY_OFFICER_PRESENT);
}

bool zombiesAvailable(const CloudSpace& cloudSpace, bool spaceLoading) {
  // While the space is loading its permissions are not consulted, so the answer is no until
  // loading ends.
  if (spaceLoading || !cloudSpace.current_member().has_user_current_member()) {
    return false;
  }
  const auto& user = cloudSpace.current_member().user_current_member();
  return user.has_space_permissions() &&
         contains(user.space_permissions().permissions(), member::PRIVACY_SETTINGS_ACCESS);
}

bool hasAccessToSetStateCommands(const CloudSpace& cloudSpace, const std::string& hubId) {
  const auto* entries = devicesPermissions(cloudSpace.current_member());
  if (entries == nullptr) {
    return false;
  }
  // The hub id and the permission must be in the same entry: SET_STATE_COMMANDS held for another
  // hub does not count. An empty list gives false.
  return std::any_of(entries->begin(), entries->end(), [&](const member::StandaloneDevicePermissions& entry) {
    return entry.has_hub_permissions() && entry.hub_permissions().hub_id() == hubId &&
           contains(entry.hub_permissions().hub_permissions(), member::SET_STATE_COMMANDS);
  });
}

bool updateAccessToSetStateCommands(bool& access, const CloudSpace& cloudSpace, const std::string& hubId,
                                    bool spaceLoading) {
  // Returning before the re-evaluation keeps a reload from briefly withdrawing access that was
  // already established.
  if (spaceLoading) {
    return false;
  }
  // exchange stores the new value and hands back the old one, so the comparison reports a real
  // change and not merely a re-evaluation.
  const bool previous = std::exchange(access, hasAccessToSetStateCommands(cloudSpace, hubId));
  return previous != access;
}

// While either part is loading the bar is withheld, even if the kept access flag is still true
// from before.
bool hasAutomation(bool spaceLoading, bool devicesLoading, bool accessToSetStateCommands, int deviceCount) {
  return !spaceLoading && !devicesLoading && accessToSetStateCommands && deviceCount > 0;
}

QString roomName(const CloudSpace& cloudSpace, const std::string& roomId) {
  const auto& rooms = cloudSpace.rooms();
  const auto found = std::find_if(rooms.begin(), rooms.end(), [&](const auto& room) { return room.id() == roomId; });
  // A missing room and a room with an empty name both give empty text, so callers cannot use this
  // to test whether a room exists.
  return found == rooms.end() ? QString() : QString::fromStdString(found->name());
}

std::optional<std::string> migratedTabName(const std::string& tabName, const CloudSpace& cloudSpace) {
  if (!cloudSpace.has_profile()) {
    return std::nullopt;
  }
  // Tab "Entrance" of space "Office" becomes "Entrance (Office)".
  return tabName + " (" + cloudSpace.profile().name() + ")";
}

// Takes an int so that undeclared numbers can be passed in; they fall to the default case.
common::ConnectionStatus normalizedHubConnectionStatus(int status) {
  switch (status) {
    case common::CONNECTION_STATUS_ONLINE: return common::CONNECTION_STATUS_ONLINE;
    case common::CONNECTION_STATUS_OFFLINE: return common::CONNECTION_STATUS_OFFLINE;
    default: return common::CONNECTION_STATUS_UNSPECIFIED;
  }
}

// Unspecified counts as online here, whereas isVideoEdgeOnline accepts nothing but ONLINE. A raw
// status and its normalized form give the same answer, because normalizing keeps offline apart
// from all the rest.
bool isHubShownOnline(int status) { return status != common::CONNECTION_STATUS_OFFLINE; }

SpaceListEntry spaceListEntryOf(const space::LiteSpace& liteSpace) {
  SpaceListEntry entry;
  entry.spaceId = liteSpace.id();
  entry.spaceName = liteSpace.profile().name();
  entry.hubId = liteSpace.has_hub_id() ? liteSpace.hub_id() : std::string();
  entry.paginationToken = liteSpace.pagination_token();
  // Normalizing before storing lets two entries compare equal when their statuses differ only in
  // ways the list ignores.
  entry.hubConnectionStatus = normalizedHubConnectionStatus(liteSpace.hub_connection_status());
  // Each match overwrites the one before it, and other resolutions are skipped; a URL stays empty
  // when its size is not present.
  for (const auto& image : liteSpace.profile().images().images()) {
    if (image.resolution() == Images_Image::_64x64) {
      entry.iconUrl = image.url();
    } else if (image.resolution() == Images_Image::_300x300) {
      entry.previewUrl = image.url();
    }
  }
  return entry;
}

}  // namespace desktop::videowall::model
