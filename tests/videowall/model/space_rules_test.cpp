#include "videowall/model/space_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace desktop::videowall::model {
namespace {

namespace space = systems::orvo::api::desktop::v2::common::space;
namespace member = space::member;
namespace common = systems::orvo::hx27::grpc::v2::common;
using space::CurrentMember;
using systems::orvo::api::desktop::v2::common::image::Images_Image;

enum class Shape { kNone, kKordel, kEmployee, kUser };

template <typename Member>
void setAccess(Member* m, int type, bool full) {
  m->mutable_access_rights()->set_access_type(static_cast<CurrentMember::AccessRights::AccessType>(type));
  m->mutable_access_rights()->set_full_permissions(full);
}

CloudSpace spaceWithAccess(Shape shape, int type, bool full) {
  CloudSpace s;
  switch (shape) {
    case Shape::kKordel: setAccess(s.mutable_current_member()->mutable_kordel_current_member(), type, full); break;
    case Shape::kEmployee: setAccess(s.mutable_current_member()->mutable_employee_current_member(), type, full); break;
    case Shape::kUser: s.mutable_current_member()->mutable_user_current_member(); break;
    case Shape::kNone: break;
  }
  return s;
}

TEST(SpaceRules, PermanentAccess) {
  constexpr int kPermanent = CurrentMember::AccessRights::ACCESS_TYPE_PERMANENT;
  constexpr int kTemporary = CurrentMember::AccessRights::ACCESS_TYPE_TEMPORARY;
  struct Row {
    const char* name;
    CloudSpace space;
    bool expected;
  };
  CloudSpace kordelWithoutRights;
  kordelWithoutRights.mutable_current_member()->mutable_kordel_current_member();
  const std::vector<Row> rows{
      {"kordel, permanent, full", spaceWithAccess(Shape::kKordel, kPermanent, true), true},
      {"employee, permanent, full", spaceWithAccess(Shape::kEmployee, kPermanent, true), true},
      {"kordel, permanent, not full", spaceWithAccess(Shape::kKordel, kPermanent, false), false},
      {"kordel, temporary, full", spaceWithAccess(Shape::kKordel, kTemporary, true), false},
      {"employee, expired, full", spaceWithAccess(Shape::kEmployee, 1, true), false},
      {"user member", spaceWithAccess(Shape::kUser, kPermanent, true), false},
      {"no current member", spaceWithAccess(Shape::kNone, kPermanent, true), false},
      {"no access rights", kordelWithoutRights, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(hasSpacePermanentAccess(row.space), row.expected);
  }
}

TEST(SpaceRules, PrivacyOfficer) {
  CloudSpace none;
  EXPECT_FALSE(hasPrivacyOfficer(none));
  CloudSpace other;
  other.mutable_space_capabilities()->add_space_member_capabilities(space::capability::SPACE_MEMBER_CAPABILITY_UNSPECIFIED);
  EXPECT_FALSE(hasPrivacyOfficer(other));
  CloudSpace present = other;
  present.mutable_space_capabilities()->add_space_member_capabilities(
      space::capability::SPACE_MEMBER_CAPABILITY_PRIVACY_OFFICER_PRESENT);
  EXPECT_TRUE(hasPrivacyOfficer(present));
}

template <typename Member>
void addPermissions(Member* m, const std::vector<int>& permissions) {
  auto* list = m->mutable_space_permissions();
  for (const int p : permissions) {
    list->add_permissions(static_cast<member::SpacePermission>(p));
  }
}

CloudSpace spaceWithPermissions(Shape shape, const std::vector<int>& permissions) {
  CloudSpace s;
  switch (shape) {
    case Shape::kKordel: addPermissions(s.mutable_current_member()->mutable_kordel_current_member(), permissions); break;
    case Shape::kEmployee:
      addPermissions(s.mutable_current_member()->mutable_employee_current_member(), permissions);
      break;
    case Shape::kUser: addPermissions(s.mutable_current_member()->mutable_user_current_member(), permissions); break;
    case Shape::kNone: break;
  }
  return s;
}

TEST(SpaceRules, ZombieAvailability) {
  constexpr int kPrivacy = member::PRIVACY_SETTINGS_ACCESS;
  CloudSpace userWithoutPermissions;
  userWithoutPermissions.mutable_current_member()->mutable_user_current_member();
  struct Row {
    const char* name;
    CloudSpace space;
    bool loading;
    bool expected;
  };
  const std::vector<Row> rows{
      {"user with privacy settings access", spaceWithPermissions(Shape::kUser, {kPrivacy}), false, true},
      {"repeats and unknown numbers", spaceWithPermissions(Shape::kUser, {99, 3, kPrivacy, kPrivacy}), false, true},
      {"still loading", spaceWithPermissions(Shape::kUser, {kPrivacy}), true, false},
      {"kordel member", spaceWithPermissions(Shape::kKordel, {kPrivacy}), false, false},
      {"employee member", spaceWithPermissions(Shape::kEmployee, {kPrivacy}), false, false},
      {"user without space permissions", userWithoutPermissions, false, false},
      {"user with other permissions", spaceWithPermissions(Shape::kUser, {member::ARM, member::DISARM}), false, false},
      {"no current member", CloudSpace(), false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(zombiesAvailable(row.space, row.loading), row.expected);
  }
}

template <typename Member>
void addHub(Member* m, const std::string& hubId, const std::vector<int>& permissions) {
  auto* hub = m->add_devices_permissions()->mutable_hub_permissions();
  hub->set_hub_id(hubId);
  for (const int p : permissions) {
    hub->add_hub_permissions(static_cast<member::HubStandaloneDevicePermission>(p));
  }
}

TEST(SpaceRules, SetStateCommandsAccessIsPerHub) {
  constexpr int kSet = member::SET_STATE_COMMANDS;
  CloudSpace user;
  addHub(user.mutable_current_member()->mutable_user_current_member(), "hub-1", {member::CAMERA_WATCH, kSet});
  CloudSpace kordel;
  addHub(kordel.mutable_current_member()->mutable_kordel_current_member(), "hub-1", {kSet});
  CloudSpace employee;
  addHub(employee.mutable_current_member()->mutable_employee_current_member(), "hub-2", {member::CAMERA_WATCH});
  addHub(employee.mutable_current_member()->mutable_employee_current_member(), "hub-1", {kSet});
  CloudSpace otherHubOnly;
  addHub(otherHubOnly.mutable_current_member()->mutable_user_current_member(), "hub-2", {kSet});
  CloudSpace videoEdgeOnly;
  videoEdgeOnly.mutable_current_member()
      ->mutable_user_current_member()
      ->add_devices_permissions()
      ->mutable_video_edge_permissions()
      ->set_device_id("hub-1");
  CloudSpace withoutSetState;
  addHub(withoutSetState.mutable_current_member()->mutable_user_current_member(), "hub-1", {member::HUB_ADV_PARAMS});
  struct Row {
    const char* name;
    CloudSpace space;
    bool expected;
  };
  const std::vector<Row> rows{
      {"user member", user, true},
      {"kordel member", kordel, true},
      {"employee member, second entry", employee, true},
      {"permission for another hub only", otherHubOnly, false},
      {"video-edge entries only", videoEdgeOnly, false},
      {"hub entry without the permission", withoutSetState, false},
      {"no current member", CloudSpace(), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(hasAccessToSetStateCommands(row.space, "hub-1"), row.expected);
  }
}

TEST(SpaceRules, SetStateCommandsAccessUpdates) {
  CloudSpace granted;
  addHub(granted.mutable_current_member()->mutable_user_current_member(), "hub-1", {member::SET_STATE_COMMANDS});
  struct Row {
    const char* name;
    bool kept;
    CloudSpace space;
    bool loading;
    bool changed;
    bool access;
  };
  const std::vector<Row> rows{
      {"granted now", false, granted, false, true, true},
      {"still granted", true, granted, false, false, true},
      {"withdrawn", true, CloudSpace(), false, true, false},
      {"loading keeps it granted", true, CloudSpace(), true, false, true},
      {"loading keeps it withheld", false, granted, true, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    bool access = row.kept;
    EXPECT_EQ(updateAccessToSetStateCommands(access, row.space, "hub-1", row.loading), row.changed);
    EXPECT_EQ(access, row.access);
  }
}

TEST(SpaceRules, AutomationOffer) {
  struct Row {
    bool spaceLoading;
    bool devicesLoading;
    bool access;
    int devices;
    bool offered;
  };
  const std::vector<Row> rows{{false, false, true, 1, true},  {true, false, true, 1, false},
                              {false, true, true, 1, false},  {false, false, false, 3, false},
                              {false, false, true, 0, false}};
  for (const Row& row : rows) {
    EXPECT_EQ(hasAutomation(row.spaceLoading, row.devicesLoading, row.access, row.devices), row.offered);
  }
}

TEST(SpaceRules, RoomName) {
  CloudSpace s;
  const std::vector<std::pair<std::string, std::string>> rooms{
      {"r1", "Hall"}, {"r2", "Кухня"}, {"r1", "Second hall"}, {"", "Nameless id"}};
  for (const auto& [id, name] : rooms) {
    auto* room = s.add_rooms();
    room->set_id(id);
    room->set_name(name);
  }
  EXPECT_EQ(roomName(s, "r1"), QString("Hall"));
  EXPECT_EQ(roomName(s, "r2"), QString::fromUtf8("Кухня"));
  EXPECT_EQ(roomName(s, "R1"), QString());
  EXPECT_EQ(roomName(s, "unknown"), QString());
  EXPECT_EQ(roomName(CloudSpace(), "r1"), QString());
}

TEST(SpaceRules, MigratedTabName) {
  const auto spaceNamed = [](const std::string& name) {
    CloudSpace s;
    s.mutable_profile()->set_name(name);
    return s;
  };
  struct Row {
    const char* name;
    std::string tabName;
    CloudSpace space;
    std::optional<std::string> expected;
  };
  const std::vector<Row> rows{
      {"tab and space name", "Entrance", spaceNamed("Office"), "Entrance (Office)"},
      {"UTF-8 names", "Вхід", spaceNamed("Офіс"), "Вхід (Офіс)"},
      {"profile without a name", "Entrance", spaceNamed(""), "Entrance ()"},
      {"empty tab name", "", spaceNamed("Office"), " (Office)"},
      {"no profile: left out", "Entrance", CloudSpace(), std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(migratedTabName(row.tabName, row.space), row.expected);
  }
}

TEST(SpaceRules, HubConnectionStatus) {
  struct Row {
    int received;
    common::ConnectionStatus kept;
    bool online;
  };
  const std::vector<Row> rows{
      {common::CONNECTION_STATUS_UNSPECIFIED, common::CONNECTION_STATUS_UNSPECIFIED, true},
      {common::CONNECTION_STATUS_ONLINE, common::CONNECTION_STATUS_ONLINE, true},
      {common::CONNECTION_STATUS_OFFLINE, common::CONNECTION_STATUS_OFFLINE, false},
      {3, common::CONNECTION_STATUS_UNSPECIFIED, true},
      {-1, common::CONNECTION_STATUS_UNSPECIFIED, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.received);
    EXPECT_EQ(normalizedHubConnectionStatus(row.received), row.kept);
    EXPECT_EQ(isHubShownOnline(normalizedHubConnectionStatus(row.received)), row.online);
  }
}

TEST(SpaceRules, SpaceListEntries) {
  auto addImage = [](space::LiteSpace& s, Images_Image::Resolution resolution, const std::string& url) {
    auto* image = s.mutable_profile()->mutable_images()->add_images();
    image->set_resolution(resolution);
    image->set_url(url);
  };
  space::LiteSpace full;
  full.set_id("space-1");
  full.mutable_profile()->set_name("Office");
  full.set_hub_id("00AB12");
  full.set_pagination_token("tok");
  full.set_hub_connection_status(common::CONNECTION_STATUS_OFFLINE);
  addImage(full, Images_Image::_64x64, "icon-1");
  addImage(full, Images_Image::_300x300, "preview-1");
  addImage(full, Images_Image::_64x64, "icon-2");
  addImage(full, Images_Image::_128x128, "other");

  space::LiteSpace bare;
  bare.set_id("space-2");
  addImage(bare, Images_Image::_128x128, "a");
  addImage(bare, Images_Image::_128x128, "b");
  bare.set_hub_connection_status(static_cast<common::ConnectionStatus>(7));

  struct Row {
    const char* name;
    space::LiteSpace liteSpace;
    SpaceListEntry expected;
  };
  SpaceListEntry fullEntry;
  fullEntry.spaceId = "space-1";
  fullEntry.spaceName = "Office";
  fullEntry.hubId = "00AB12";
  fullEntry.paginationToken = "tok";
  fullEntry.iconUrl = "icon-2";
  fullEntry.previewUrl = "preview-1";
  fullEntry.hubConnectionStatus = common::CONNECTION_STATUS_OFFLINE;
  SpaceListEntry bareEntry;
  bareEntry.spaceId = "space-2";
  const std::vector<Row> rows{{"full", full, fullEntry}, {"no hub id, no usable images", bare, bareEntry}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(spaceListEntryOf(row.liteSpace), row.expected);
  }
}

}  // namespace
}  // namespace desktop::videowall::model
