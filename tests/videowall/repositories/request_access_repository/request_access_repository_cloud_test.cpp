/*
 * Runs RequestAccessRepositoryCloud against two local fakes, one for the space and one for its
 * cameras, and checks the lists and rights it reports. A test calls init with a space id, changes
 * the fake subscription kept under that id, then reads the getters. cambar.deliver makes the
 * repository emit updated, whereas a direct write to a space subscription is silent until the test
 * emits updated on it. The camera list stays empty until both streams have loaded.
 */
#include <videowall/repositories/cambar_fakes.h>
#include <videowall/repositories/request_access_repository/request_access_repository_cloud.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <string>
#include <vector>

namespace desktop::videowall {
namespace {

using Space = systems::orvo::api::desktop::v2::common::space::Space;
using SessionContext = orvo::desktop::videowall::v1::types::SessionContext;

// Channel 1 of nvr has cam1/c as its primary source, so it is listed under cam1/c and not nvr/1.
// Channel c of cam1 resolves to the same primary source and is dropped as a duplicate, which is
// why Gate and Hall win over "Gate again" and Yard. The zombie channel is left out. Channel d
// names its archive source first, so the primary one must be searched for, and its room rX matches
// no room.
const std::string kRequestAccessSpace = R"(cambar {
  video_edges { id: "nvr" name: "Recorder"
    channels { id: "1" name: "Gate" room_id: "r1" has_live_access: true
      source_aliases { sources { primary_source { video_edge_id: "cam1" channel_id: "c" type: BULLET color: BLACK } }
                       sources { nvr_source { video_edge_id: "nvr" channel_id: "1" } } } }
    channels { id: "2" name: "Ghost" zombie: true
      source_aliases { sources { primary_source { video_edge_id: "cam2" channel_id: "c" } } } } }
  video_edges { id: "cam1" name: "Gate camera"
    channels { id: "c" name: "Gate again" room_id: "r2"
      source_aliases { sources { primary_source { video_edge_id: "cam1" channel_id: "c" type: BULLET } } } }
    channels { id: "d" name: "Drive" room_id: "rX"
      source_aliases { sources { cloud_archive_source { video_edge_id: "cam1" channel_id: "d" } }
                       sources { primary_source { video_edge_id: "cam1" channel_id: "d" type: DOME_MODEL_4 color: GREY } } } } }
  rooms { id: "r1" name: "Hall" } rooms { id: "r2" name: "Yard" }
  employee_access_rights { access_rights: EMPLOYEE_ACCESS_RIGHT_VIDEO_SOUND } })";

// Flattens each edge to one line so that a whole list, order included, compares in one assertion.
// An empty room name leaves a trailing space, as in "Drive - ".
std::vector<std::string> describe(const std::vector<RequestAccessRepository::VideoEdge>& edges) {
  std::vector<std::string> lines;
  for (const auto& edge : edges) {
    lines.push_back(edge.edgeId.toStdString() + "/" + edge.channelGuid.toStdString() + " " +
                    edge.edgeColor.toStdString() + " " + edge.edgeType.toStdString() + " " +
                    edge.channelName.toStdString() + " " + (edge.hasAccessToLive ? "live" : "-") + " " +
                    edge.roomName.toStdString());
  }
  return lines;
}

class RequestAccessRepositoryCloudTest : public ::testing::Test {
protected:
  // The repository takes pointers to both fakes, so they are declared before it and destroyed
  // after it.
  test::LocalSpaceService spaces;
  test::LocalCambarService cambar;
  RequestAccessRepositoryCloud repository{&spaces, &cambar};
};

TEST_F(RequestAccessRepositoryCloudTest, ListsEachPrimaryCameraOnceOnceBothStreamsHaveLoaded) {
  QSignalSpy updated(&repository, &RequestAccessRepository::updated);
  repository.init("s1");
  // init emits updated by itself, before any data has come; the spy is attached earlier to count
  // it.
  EXPECT_EQ(updated.count(), 1);
  EXPECT_TRUE(repository.isLoading());
  cambar.deliver("s1", kRequestAccessSpace);
  EXPECT_EQ(updated.count(), 2);
  // The space itself is still loading.
  EXPECT_TRUE(repository.isLoading());
  // The cameras have arrived by now, but the list is withheld while the space is loading.
  EXPECT_TRUE(repository.getVideoEdges().empty());
  // Writing the flag emits nothing, so the signal is raised by hand, after the write, for the
  // repository to see the new state.
  spaces.subscriptions.value("s1")->loading = false;
  Q_EMIT spaces.subscriptions.value("s1")->updated();
  EXPECT_EQ(updated.count(), 3);
  EXPECT_FALSE(repository.isLoading());
  EXPECT_EQ(describe(repository.getVideoEdges()),
            (std::vector<std::string>{"cam1/c BLACK BULLET Gate live Hall", "cam1/d GREY DOME_MODEL_4 Drive - "}));
  // Outside a company session every right is held.
  EXPECT_EQ(repository.getEmployeeAccessRights(), (EmployeeAccessRights{true, true, true, true, true}));
  // In a company session the rights come from employee_access_rights, whose only entry, the video
  // sound right, leaves just the fourth flag set.
  cambar.subscriptions.value("s1")->setSessionContext(test::parsedMessage<SessionContext>("company_context { }"));
  EXPECT_EQ(repository.getEmployeeAccessRights(), (EmployeeAccessRights{false, false, false, true, false}));
  // Without the live right no camera is live.
  EXPECT_EQ(describe(repository.getVideoEdges()).front(), "cam1/c BLACK BULLET Gate - Hall");
}

// With no subscription yet, the getters must still answer. The rights are all false here, unlike
// after init outside a company session, where they are all true.
TEST_F(RequestAccessRepositoryCloudTest, BeforeInitNothingIsHeld) {
  EXPECT_FALSE(repository.isLoading());
  EXPECT_TRUE(repository.getVideoEdges().empty());
  EXPECT_EQ(repository.getEmployeeAccessRights(), (EmployeeAccessRights{false, false, false, false, false}));
  EXPECT_FALSE(repository.hasPrivacyOfficer());
  EXPECT_FALSE(repository.hasSpacePermanentAccess());
}

struct SpaceCase {
  // Becomes the suffix of the test's name, so it must be unique and free of spaces.
  std::string name;
  std::string space;
  bool privacyOfficer;
  bool permanentAccess;
};

class RequestAccessSpaceTest : public RequestAccessRepositoryCloudTest,
                               public ::testing::WithParamInterface<SpaceCase> {};

TEST_P(RequestAccessSpaceTest, TheSpaceTellsAboutItsOfficerAndTheMembersAccess) {
  repository.init("s1");
  // The space is swapped without a signal, so the getters must read the subscription when called
  // and not a copy taken at the last update.
  spaces.subscriptions.value("s1")->space = test::parsedMessage<Space>(GetParam().space);
  EXPECT_EQ(repository.hasPrivacyOfficer(), GetParam().privacyOfficer);
  EXPECT_EQ(repository.hasSpacePermanentAccess(), GetParam().permanentAccess);
}

// Permanent access needs both ACCESS_TYPE_PERMANENT and full_permissions: the partial and the
// temporary case each miss one of the two.
INSTANTIATE_TEST_SUITE_P(
    Spaces, RequestAccessSpaceTest,
    ::testing::Values(
        SpaceCase{"Empty", "", false, false},
        SpaceCase{"OfficerPresent",
                  "space_capabilities { space_member_capabilities: SPACE_MEMBER_CAPABILITY_PRIVACY_OFFICER_PRESENT }",
                  true, false},
        SpaceCase{"KordelPermanentFull",
                  "current_member { kordel_current_member { access_rights { access_type: ACCESS_TYPE_PERMANENT full_permissions: true } } }",
                  false, true},
        SpaceCase{"EmployeePermanentPartial",
                  "current_member { employee_current_member { access_rights { access_type: ACCESS_TYPE_PERMANENT } } }",
                  false, false},
        SpaceCase{"EmployeeTemporaryFull",
                  "current_member { employee_current_member { access_rights { access_type: ACCESS_TYPE_TEMPORARY full_permissions: true } } }",
                  false, false},
        SpaceCase{"UserMember", "current_member { user_current_member { } }", false, false}),
    [](const auto& info) { return info.param.name; });

TEST_F(RequestAccessRepositoryCloudTest, ASecondInitFollowsTheNewSpaceOnly) {
  repository.init("s1");
  repository.init("s2");
  // Attached after both init calls, so the updates they emit are not counted.
  QSignalSpy updated(&repository, &RequestAccessRepository::updated);
  // The fakes still hold the s1 subscriptions, so they can emit; the repository must have
  // disconnected from both of them.
  cambar.deliver("s1", kRequestAccessSpace);
  Q_EMIT spaces.subscriptions.value("s1")->updated();
  EXPECT_EQ(updated.count(), 0);
  cambar.deliver("s2", kRequestAccessSpace);
  EXPECT_EQ(updated.count(), 1);
}

}  // namespace
}  // namespace desktop::videowall
