/*
 * Checks how CamBarSubscriptionImpl turns cloud messages into the Cambar value model. A test
 * parses protobuf text into a message, hands it to the subscription, and compares getCambar with
 * an expected value or with its one-line form from describe. A snapshot builds the model, updates
 * change it, a failure empties it, and the session context decides whether employee rights apply.
 * The handlers are called directly, so signals are counted at once without an event loop; spies
 * are attached after the snapshot so that its own signal is not counted.
 */
#include "cambar_text.h"

#include <videowall/services/stream_cambar_service/cam_bar_subscription_impl.h>
#include <videowall/support/qt_message_capture.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <string>
#include <vector>

namespace desktop::videowall {
namespace {

using test::describe;
using test::parsed;
using CamBarResponse = CamBarSubscriptionImpl::Response;
using SessionContext = orvo::desktop::videowall::v1::types::SessionContext;

// c1 carries a room, a group and two flags, while c2 has just an id and a name, so a field set on
// c2 or lost from c1 shows in the result.
const std::string kCamBarSnapshot = R"(cambar {
  video_edges { id: "e1" name: "Gate" connection_state: ONLINE
    channels { id: "c1" name: "Door" room_id: "r1" group_id: "g1" is_online: true has_live_access: true }
    channels { id: "c2" name: "Yard" } }
  rooms { id: "r1" name: "Hall" } groups { id: "g1" name: "Team" } space_name: "Home" })";
const std::string kRest = "|rooms=r1:Hall|groups=g1:Team|mode=0|name=Home";
// An edge reads id:name:connection state, then its channels in braces as id:name:room:group:flags.
// The state is 0 when unset, 1 for ONLINE and 2 for OFFLINE; the flags are L for live access, O
// for online and Z for zombie. So c2:Yard::: is a channel without room, group or flags.
const std::string kEdge = "e1:Gate:1{c1:Door:r1:g1:LO;c2:Yard:::}";

// The warnings of the camera-bar category, one per line.
std::string warnings(const test::QtMessageCapture& capture) {
  std::string text;
  for (const auto& message : capture.messages()) {
    // Messages of other categories or levels are left out, so a case lists just the camera-bar
    // warnings of its own updates.
    if (message.category == "cambar_subscription" && message.type == QtWarningMsg) {
      text += message.text.toStdString() + "\n";
    }
  }
  return text;
}

// One batch and its outcome. The name becomes the end of the test's name, so it must be unique and
// free of spaces and punctuation.
struct CamBarUpdateCase {
  std::string name;
  std::string updates;   // text of CambarUpdates
  std::string expected;  // the model afterwards
  std::string warnings;
};

class CamBarUpdateTest : public ::testing::TestWithParam<CamBarUpdateCase> {};

TEST_P(CamBarUpdateTest, AppliesTheBatchInOrderAndTellsReadersOnce) {
  CamBarSubscriptionImpl subscription("s1");
  subscription.onSuccess(parsed<CamBarResponse::Success>(kCamBarSnapshot));
  QSignalSpy updated(&subscription, &CamBarSubscription::updated);
  test::QtMessageCapture capture;
  // Updates work on the model one after the other, so their order matters: a channel sent after
  // its edge e2 is kept, while the same channel sent before e2 is dropped with a warning and not
  // held back until the edge arrives. An update that cannot be applied leaves the model as it was,
  // and the rest of the batch still runs.
  subscription.updateCambar(parsed<CamBarSubscriptionImpl::Updates>(GetParam().updates));
  // An edge snapshot refreshes known entries and does not replace the edge. In EdgeSnapshot c1
  // goes from LO to LZ: it takes the new online and zombie flags but keeps its name, room, group
  // and live access. c2, which the snapshot omits, stays, and the unknown cX is not added. The
  // edge keeps its id even if the snapshot carries another.
  EXPECT_EQ(describe(subscription.getCambar()), GetParam().expected);
  // Lookups that fail are reported with the id in quotes. A channel or edge update that names its
  // target but no change warns as well, while an update with no kind at all passes silently.
  EXPECT_EQ(warnings(capture), GetParam().warnings);
  // One signal for the batch, however many updates it holds: the six of Rooms give one, and so
  // does a batch that is empty or changes nothing.
  EXPECT_EQ(updated.count(), 1);
}

// Adding differs by type: a channel with a known id replaces its entry in place, while an edge,
// room or group with a known id is refused with a warning. Unset and empty names differ too: r2
// keeps Attic when its update has no name, r1 loses Hall when its name is set to empty. A
// permissions update replaces live access as a whole: c1, not listed for e1, loses it, and an
// entry for c1 under e2 does not help, as both ids must match. c2, listed as true and then false,
// ends with access.
INSTANTIATE_TEST_SUITE_P(
    Updates, CamBarUpdateTest,
    ::testing::Values(
        CamBarUpdateCase{"NoUpdates", "", kEdge + kRest, ""},
        CamBarUpdateCase{"ChannelAdded", R"(updates { channel_added { video_edge_id: "e1" channel { id: "c3" name: "New" } } })",
                   "e1:Gate:1{c1:Door:r1:g1:LO;c2:Yard:::;c3:New:::}" + kRest, ""},
        CamBarUpdateCase{"ChannelAddedToUnknownEdge", R"(updates { channel_added { video_edge_id: "eX" channel { id: "c3" } } })",
                   kEdge + kRest, "Video edge not found for channel add: \"eX\"\n"},
        CamBarUpdateCase{"ChannelAddedAgainReplacesItsEntryInPlace",
                   R"(updates { channel_added { video_edge_id: "e1" channel { id: "c1" name: "Dup" } } })",
                   "e1:Gate:1{c1:Dup:::;c2:Yard:::}" + kRest, ""},
        CamBarUpdateCase{"ChannelAddedAgainThenRemovedLeavesNoEntry",
                   R"(updates { channel_added { video_edge_id: "e1" channel { id: "c1" name: "Dup" } } }
                      updates { channel_removed { channel_reference { video_edge_id: "e1" channel_id: "c1" } } })",
                   "e1:Gate:1{c2:Yard:::}" + kRest, ""},
        CamBarUpdateCase{"ChannelAddedWithoutChannel", R"(updates { channel_added { video_edge_id: "e1" } })",
                   "e1:Gate:1{c1:Door:r1:g1:LO;c2:Yard:::;::::}" + kRest, ""},
        CamBarUpdateCase{"ChannelRemovedUnknown",
                   R"(updates { channel_removed { channel_reference { video_edge_id: "e1" channel_id: "cX" } } })",
                   kEdge + kRest, "Channel to remove not found: \"cX\"\n"},
        CamBarUpdateCase{"ChannelRenamed",
                   R"(updates { channel_updated { channel_reference { video_edge_id: "e1" channel_id: "c2" } name: "Lawn" } })",
                   "e1:Gate:1{c1:Door:r1:g1:LO;c2:Lawn:::}" + kRest, ""},
        CamBarUpdateCase{"ChannelFields",
                   R"(updates { channel_updated { channel_reference { video_edge_id: "e1" channel_id: "c2" } zombie: true } }
                      updates { channel_updated { channel_reference { video_edge_id: "e1" channel_id: "c2" } room_id: "r9" } }
                      updates { channel_updated { channel_reference { video_edge_id: "e1" channel_id: "c2" } group_id: "g9" } }
                      updates { channel_updated { channel_reference { video_edge_id: "e1" channel_id: "c1" } is_online: false } })",
                   "e1:Gate:1{c1:Door:r1:g1:L;c2:Yard:r9:g9:Z}" + kRest, ""},
        CamBarUpdateCase{"ChannelUpdateWithoutKind",
                   R"(updates { channel_updated { channel_reference { video_edge_id: "e1" channel_id: "c2" } } })",
                   kEdge + kRest, "Unknown update kind for channel: \"c2\"\n"},
        CamBarUpdateCase{"ChannelUpdateOfUnknownChannel",
                   R"(updates { channel_updated { channel_reference { video_edge_id: "e1" channel_id: "cX" } name: "A" } })",
                   kEdge + kRest, "Channel to update not found: \"cX\"\n"},
        CamBarUpdateCase{"EdgeAddedWithExistingId", R"(updates { video_edge_added { video_edge { id: "e1" name: "Other" } } })",
                   kEdge + kRest, "Video edge already exists: \"e1\"\n"},
        CamBarUpdateCase{"EdgeThenChannel",
                   R"(updates { video_edge_added { video_edge { id: "e2" name: "NVR" } } }
                      updates { channel_added { video_edge_id: "e2" channel { id: "c9" } } })",
                   kEdge + " e2:NVR:0{c9::::}" + kRest, ""},
        CamBarUpdateCase{"ChannelThenEdgeDropsTheChannel",
                   R"(updates { channel_added { video_edge_id: "e2" channel { id: "c9" } } }
                      updates { video_edge_added { video_edge { id: "e2" name: "NVR" } } })",
                   kEdge + " e2:NVR:0{}" + kRest, "Video edge not found for channel add: \"e2\"\n"},
        CamBarUpdateCase{"EdgeRemoved", R"(updates { video_edge_removed { id: "e1" } })", kRest, ""},
        CamBarUpdateCase{"EdgeRemovedUnknown", R"(updates { video_edge_removed { id: "eX" } })", kEdge + kRest,
                   "Video edge to remove not found: \"eX\"\n"},
        CamBarUpdateCase{"EdgeNameEmptied", R"(updates { video_edge_updated { video_edge_id: "e1" name: "" } })",
                   "e1::1{c1:Door:r1:g1:LO;c2:Yard:::}" + kRest, ""},
        CamBarUpdateCase{"EdgeOffline", R"(updates { video_edge_updated { video_edge_id: "e1" connection_state: OFFLINE } })",
                   "e1:Gate:2{c1:Door:r1:g1:LO;c2:Yard:::}" + kRest, ""},
        CamBarUpdateCase{"EdgeSnapshot",
                   R"(updates { video_edge_updated { video_edge_id: "e1" snapshot {
                        id: "e1" connection_state: OFFLINE
                        channels { id: "c1" zombie: true }
                        channels { id: "cX" name: "Ghost" is_online: true } } } })",
                   "e1:Gate:2{c1:Door:r1:g1:LZ;c2:Yard:::}" + kRest, ""},
        CamBarUpdateCase{"EdgeSnapshotCarryingAnotherIdKeepsTheEdgesId",
                   R"(updates { video_edge_updated { video_edge_id: "e1" snapshot { id: "e9" connection_state: OFFLINE } } }
                      updates { video_edge_updated { video_edge_id: "e1" name: "Porch" } })",
                   "e1:Porch:2{c1:Door:r1:g1:LO;c2:Yard:::}" + kRest, ""},
        CamBarUpdateCase{"EdgeSnapshotWithoutIdKeepsTheEdgesId",
                   R"(updates { video_edge_updated { video_edge_id: "e1" snapshot { connection_state: OFFLINE } } })",
                   "e1:Gate:2{c1:Door:r1:g1:LO;c2:Yard:::}" + kRest, ""},
        CamBarUpdateCase{"EdgeUpdateWithoutKind", R"(updates { video_edge_updated { video_edge_id: "e1" } })",
                   kEdge + kRest, "Unknown update kind for video edge: \"e1\"\n"},
        CamBarUpdateCase{"EdgeUpdateOfUnknownEdge", R"(updates { video_edge_updated { video_edge_id: "eX" name: "A" } })",
                   kEdge + kRest, "Video edge to update not found: \"eX\"\n"},
        CamBarUpdateCase{"LiveAccessFromPermissions",
                   R"(updates { current_member_updated { permissions_updated { channels_permissions {
                        channel_permissions { channel_reference { video_edge_id: "e1" channel_id: "c2" } has_live_access: true }
                        channel_permissions { channel_reference { video_edge_id: "e1" channel_id: "c2" } has_live_access: false }
                        channel_permissions { channel_reference { video_edge_id: "e2" channel_id: "c1" } has_live_access: true }
                      } } } })",
                   "e1:Gate:1{c1:Door:r1:g1:O;c2:Yard:::L}" + kRest, ""},
        CamBarUpdateCase{"PermissionsWithoutListRevokeLiveAccess", R"(updates { current_member_updated { permissions_updated { } } })",
                   "e1:Gate:1{c1:Door:r1:g1:O;c2:Yard:::}" + kRest, ""},
        CamBarUpdateCase{"Rooms",
                   R"(updates { room_added { room { id: "r2" name: "Attic" } } }
                      updates { room_added { room { id: "r1" name: "Again" } } }
                      updates { room_updated { id: "r2" } }
                      updates { room_updated { id: "r1" name: "" } }
                      updates { room_updated { id: "rX" name: "A" } }
                      updates { room_removed { id: "rX" } })",
                   kEdge + "|rooms=r1: r2:Attic|groups=g1:Team|mode=0|name=Home",
                   "Room already exists: \"r1\"\nRoom to update not found: \"rX\"\nRoom to remove not found: \"rX\"\n"},
        CamBarUpdateCase{"RoomRemovedKeepsChannelRoomIds", R"(updates { room_removed { id: "r1" } })",
                   kEdge + "|rooms=|groups=g1:Team|mode=0|name=Home", ""},
        CamBarUpdateCase{"Groups",
                   R"(updates { group_added { group { id: "g1" } } }
                      updates { group_updated { id: "g1" name: "Crew" } }
                      updates { group_added { group { id: "g2" } } }
                      updates { group_removed { id: "gX" } }
                      updates { group_updated { id: "gX" } })",
                   kEdge + "|rooms=r1:Hall|groups=g1:Crew g2:|mode=0|name=Home",
                   "Group already exists: \"g1\"\nGroup to remove not found: \"gX\"\nGroup to update not found: \"gX\"\n"},
        CamBarUpdateCase{"SecurityMode",
                   R"(updates { security_mode_updated { security_mode: SPACE_SECURITY_ACTIVATED_MODE_GROUP } })",
                   kEdge + "|rooms=r1:Hall|groups=g1:Team|mode=2|name=Home", ""},
        CamBarUpdateCase{"UpdateWithoutKind", "updates { }", kEdge + kRest, ""}),
    [](const auto& info) { return info.param.name; });

TEST(CamBarSubscriptionTest, BuildsTheValueModelFromTheSnapshot) {
  CamBarSubscriptionImpl subscription("s1");
  EXPECT_TRUE(subscription.isLoading());
  EXPECT_EQ(subscription.spaceId(), "s1");
  // Before any message: nothing, and every right outside a company session.
  EXPECT_EQ(subscription.getCambar(), Cambar{});
  subscription.onSuccess(parsed<CamBarResponse::Success>(R"(cambar {
    video_edges { id: "e1" mono_channel: true connection_state: NONE
      power_management { pause_interval { seconds: 1 nanos: 500999999 } }
      channels { id: "c1" source_aliases { sources { primary_source { video_edge_id: "e1" channel_id: "c1" type: DOORBELL color: GRAPHITE } }
                                           sources { nvr_source { video_edge_id: "n1" channel_id: "7" type: NVR } }
                                           sources { cloud_archive_source { video_edge_id: "e1" channel_id: "c1" } }
                                           sources { primary_source { video_edge_id: "e1" channel_id: "c2" type: 14 color: 5 } }
                                           sources { primary_source { video_edge_id: "e1" channel_id: "c3" type: NVR_MODEL_7 } }
                                           sources { } } } }
    video_edges { id: "e2" power_management { } }
    video_edges { id: "e3" }
    rooms { id: "r1" }
    security_mode: SPACE_SECURITY_ACTIVATED_MODE_REGULAR })"));
  const Cambar model = subscription.getCambar();
  ASSERT_EQ(model.videoEdges.size(), 3u);
  EXPECT_TRUE(model.videoEdges[0].monoChannel);
  // Rounded down to whole milliseconds: 1 s is 1000 ms and 500999999 ns is 500.999999 ms, which
  // counts as 500.
  EXPECT_EQ(model.videoEdges[0].pauseInterval, std::chrono::milliseconds(1500));
  // Power management that is present without an interval means zero, while an edge without power
  // management, as in the next line, has no value at all.
  EXPECT_EQ(model.videoEdges[1].pauseInterval, std::chrono::milliseconds(0));
  EXPECT_EQ(model.videoEdges[2].pauseInterval, std::nullopt);
  EXPECT_EQ(model.securityMode, 1);
  EXPECT_EQ(model.rooms, (std::vector<Cambar::Room>{{"r1", ""}}));
  // One entry for each alias, in the order sent. The NVR type sent with the recorder's source does
  // not reach the model. Type 14 and color 5, given as bare numbers, come out as empty strings,
  // but a primary source's color that is not set reads COLOR_UNKNOWN.
  const std::vector<Cambar::Source> expected{
      {"e1", "c1", "GRAPHITE", "DOORBELL", Cambar::Primary, 5},
      {"n1", "7", "", "", Cambar::Nvr, 0},
      {"e1", "c1", "", "", Cambar::CloudArchive, 0},
      {"e1", "c2", "", "", Cambar::Primary, 0},
      {"e1", "c3", "COLOR_UNKNOWN", "NVR_MODEL_7", Cambar::Primary, 0},
      // An alias without a kind: empty, and never taken for a recorder's source.
      {"", "", "", "", Cambar::Primary, 0},
  };
  EXPECT_EQ(model.videoEdges[0].channels.at(0).sources, expected);
  EXPECT_EQ(model.employeeAccessRights, (EmployeeAccessRights{true, true, true, true, true}));
}

TEST(CamBarSubscriptionTest, EmployeeRightsCountOnlyInACompanySession) {
  CamBarSubscriptionImpl subscription("s1");
  subscription.onSuccess(parsed<CamBarResponse::Success>(R"(cambar {
    video_edges { id: "e1" channels { id: "c1" has_live_access: true } }
    employee_access_rights { access_rights: EMPLOYEE_ACCESS_RIGHT_VIDEO_VIEW_ARCHIVE access_rights: EMPLOYEE_ACCESS_RIGHT_VIDEO_PTZ } })"));
  QSignalSpy updated(&subscription, &CamBarSubscription::updated);
  // Setting the session works out the rights again from the list that came with the snapshot and
  // signals once, without a new message from the cloud.
  subscription.setSessionContext(parsed<SessionContext>(R"(company_context { company_id: "k" })"));
  EXPECT_EQ(updated.count(), 1);
  Cambar model = subscription.getCambar();
  EXPECT_EQ(model.employeeAccessRights, (EmployeeAccessRights{false, true, false, false, true}));
  // Live access needs both the channel's own permission and the employee's live right: true and
  // false give false.
  EXPECT_FALSE(model.videoEdges[0].channels[0].hasLiveAccess);

  // The new list replaces the old one and is not added to it, so archive and PTZ are lost while
  // live, sound and export are gained.
  subscription.updateCambar(parsed<CamBarSubscriptionImpl::Updates>(R"(updates { current_member_updated {
    employee_access_rights_updated { access_rights: EMPLOYEE_ACCESS_RIGHT_VIDEO_VIEW_LIVE_STREAM
      access_rights: EMPLOYEE_ACCESS_RIGHT_VIDEO_SOUND access_rights: EMPLOYEE_ACCESS_RIGHT_VIDEO_EXPORT_ARCHIVE } } })"));
  model = subscription.getCambar();
  EXPECT_EQ(model.employeeAccessRights, (EmployeeAccessRights{true, false, true, true, false}));
  // Access returns without a new permission for c1, so the channel's own flag must be kept apart
  // from the result and not overwritten by it.
  EXPECT_TRUE(model.videoEdges[0].channels[0].hasLiveAccess);

  // Outside a company session the stored list no longer counts, and every right is back.
  subscription.setSessionContext(parsed<SessionContext>(R"(kordel_context { })"));
  EXPECT_EQ(subscription.getCambar().employeeAccessRights, (EmployeeAccessRights{true, true, true, true, true}));
}

struct FailureCase {
  std::string name;
  std::string response;  // text of StreamCambarResponse
  Server::Error error;
};

class CamBarFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(CamBarFailureTest, ReportsTheErrorAndEmptiesTheCambar) {
  CamBarSubscriptionImpl subscription("s1");
  subscription.onSuccess(parsed<CamBarResponse::Success>(kCamBarSnapshot));
  // Both signals write to one list, so their order is checked and not just their number.
  std::vector<std::string> order;
  QObject::connect(&subscription, &CamBarSubscription::errorOccurred,
                   [&](Server::Error error) { order.push_back("error " + std::to_string(error)); });
  // The model is read inside the handler, so it must be emptied before updated is emitted.
  QObject::connect(&subscription, &CamBarSubscription::updated,
                   [&] { order.push_back("updated " + describe(subscription.getCambar())); });
  // Parsed as a whole response so that an empty failure can be written: "failure { }" sets the
  // field even with nothing inside, and has_failure is true.
  const auto response = parsed<CamBarResponse>(GetParam().response);
  if (response.has_failure()) {
    subscription.onFailure(response.failure());
  } else {
    subscription.onSuccess(response.success());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"error " + std::to_string(GetParam().error),
                                              "updated |rooms=|groups=|mode=0|name="}));
}

INSTANTIATE_TEST_SUITE_P(Failures, CamBarFailureTest,
                         ::testing::Values(FailureCase{"BadRequest", "failure { bad_request { } }", Server::kBadRequest},
                                           FailureCase{"PermissionsDenied", "failure { permissions_denied { } }",
                                                       Server::kPermissionDenied},
                                           FailureCase{"NoErrorKind", "failure { }", Server::kUnknown}),
                         [](const auto& info) { return info.param.name; });

TEST(CamBarSubscriptionTest, SuccessWithoutContentIsIgnored) {
  CamBarSubscriptionImpl subscription("s1");
  subscription.onSuccess(parsed<CamBarResponse::Success>(kCamBarSnapshot));
  QSignalSpy updated(&subscription, &CamBarSubscription::updated);
  QSignalSpy errors(&subscription, &CamBarSubscription::errorOccurred);
  // Holds neither a snapshot nor updates. That differs from an empty batch given to updateCambar,
  // which signals once. The reference from success() points into the parsed temporary, which lives
  // until the call returns.
  subscription.onSuccess(parsed<CamBarResponse>("success { }").success());
  EXPECT_EQ(updated.count(), 0);
  EXPECT_EQ(errors.count(), 0);
  EXPECT_EQ(describe(subscription.getCambar()), kEdge + kRest);
}

}  // namespace
}  // namespace desktop::videowall
