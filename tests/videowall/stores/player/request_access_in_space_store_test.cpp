/*
 * Checks the store behind the popup in which a user asks for access to a space and its cameras.
 * The fake repository delivers cameras and role rights, the store turns them into a sorted,
 * filterable model with a selection, and sendRequest passes the outcome to the request service.
 * The usual order is makeStore, init, then load; the store has no cameras before load. Snackbars
 * and the closing of the popup go into one list of events, so tests can check their order. The
 * sending tests use a scripted cloud, the others work on the store alone.
 */
#include "../request_stores_test_kit.h"
#include "videowall/services/channel_preview_service/channel_preview_service.h"
#include "videowall/services/channel_preview_service/channel_preview_subscription_qml_proxy.h"
#include "videowall/services/request_services/request_access_in_space_service_impl.h"
#include "videowall/stores/player/request_access_in_space_store_impl.h"
#include "videowall/support/qt_message_capture.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include <algorithm>
#include <string>
#include <vector>

namespace desktop::videowall {
namespace {

using test::QtMessageCapture;
using test::ScriptedCloud;
using VideoEdge = RequestAccessRepository::VideoEdge;

// The name under which the fake cloud lists this call; the type and file below tell the decoder
// how to read its payload.
const QString kAccessMethod = "RequestAccessInSpaceService/execute";
const QString kAccessRequestType =
    "systems.orvo.api.ecosystem.v3.hx27svc.service.request_access_in_space.RequestAccessInSpaceRequest";
const QString kAccessRequestFile = "v3/hx27svc/service/request_access_in_space/request.proto";

// A repository that changes only when the test says so: init merely notes the space, and data
// appears with load. A test sets the rights and the two flags directly, and has to do so before
// load, because the store reads them while handling the update.
class FakeRepository : public RequestAccessRepository {
public:
  void init(const QString& spaceId) override { initialisedWith = spaceId; }
  bool isLoading() const override { return loading; }
  std::vector<VideoEdge> getVideoEdges() const override { return edges; }
  EmployeeAccessRights getEmployeeAccessRights() const override { return rights; }
  bool hasPrivacyOfficer() const override { return privacyOfficer; }
  bool hasSpacePermanentAccess() const override { return permanentAccess; }

  // Replaces the whole camera list instead of adding to it, so leaving a camera out means that it
  // left the space. The list and the loading flag are set before the signal, since a directly
  // connected slot reads them during the emit.
  void load(std::vector<VideoEdge> value) {
    edges = std::move(value);
    loading = false;
    Q_EMIT updated();
  }

  QString initialisedWith;
  bool loading = true;
  std::vector<VideoEdge> edges;
  EmployeeAccessRights rights;
  bool privacyOfficer = true;
  bool permanentAccess = false;
};

// Records what is asked of it; has no previews.
class RecordingPreviews : public ChannelPreviewService {
public:
  RecordingPreviews() : ChannelPreviewService(nullptr) {}
  std::shared_ptr<ChannelPreviewSubscription> subscribe(QString space, QString edge, QString channel) override {
    // Kept as "space/edge/channel", so one comparison covers all three ids and their order.
    asked.push_back((QStringList{space, edge, channel}).join('/').toStdString());
    return nullptr;
  }
  std::optional<Preview> getPreview(QString, QString, QString) override { return std::nullopt; }
  void updatePreview(const QString&, const QString&, const QString&, Preview) override {}

  std::vector<std::string> asked;
};

// The tests vary only the ids, the name and the room; the other values are the same for each
// camera.
VideoEdge camera(const QString& edge, const QString& channel, const QString& name, const QString& room) {
  return VideoEdge{edge, "white", "Camera", channel, name, true, room};
}

class RequestAccessInSpaceStoreTest : public test::RequestStoreTest {
protected:
  // The store takes ownership of the repository, and the fixture keeps a plain pointer to it. That
  // pointer is valid as long as the store lives, and the next makeStore call points it at the new
  // store's repository.
  RequestAccessInSpaceStoreImpl* makeStore(ChannelPreviewService* previews = nullptr) {
    auto owned = std::make_unique<FakeRepository>();
    repository = owned.get();
    auto* made = new RequestAccessInSpaceStoreImpl(previews, service, push, std::move(owned), &root);
    QObject::connect(made, &RequestAccessInSpaceStore::closeAccessRequestPopup, [this] { events.push_back("close"); });
    return made;
  }

  // Both snackbar signals are written to the same list as the popup's "close", because separate
  // records could not show which came first. The slots take just the first argument, the key or
  // title; the full argument lists are checked through the fixture's own records.
  RequestAccessInSpaceStoreTest() {
    QObject::connect(&push, &IPushService::buildSnackbar,
                     [this](const QString& key) { events.push_back("snackbar " + key.toStdString()); });
    QObject::connect(&push, &IPushService::showSnackbar,
                     [this](const QString& title) { events.push_back("snackbar " + title.toStdString()); });
  }

  // The rows of the model in order, as "room/name" with "*" for a picked camera.
  static std::vector<std::string> rows(const QAbstractItemModel& model) {
    std::vector<std::string> result;
    // Roles are looked up by the names that QML uses, not by number. A name that is missing yields
    // 0, the display role, so a renamed role shows up as wrong text in the rows rather than as an
    // error here.
    const QHash<int, QByteArray> roles = model.roleNames();
    for (int row = 0; row < model.rowCount(); ++row) {
      const QModelIndex index = model.index(row, 0);
      result.push_back(index.data(roles.key("roomName")).toString().toStdString() + "/" +
                       index.data(roles.key("channelName")).toString().toStdString() +
                       (index.data(roles.key("isCameraSelected")).toBool() ? "*" : ""));
    }
    return result;
  }

  static std::vector<std::string> sections(const RequestAccessInSpaceStore& store) {
    std::vector<std::string> result;
    for (const QVariant& section : store.getFullySelectedSections()) {
      result.push_back(section.toString().toStdString());
    }
    // Sorted so that the comparisons do not depend on the order in which the store returns the
    // rooms.
    std::ranges::sort(result);
    return result;
  }

  RequestAccessInSpaceServiceImpl service{cloud.context(), nullptr};
  // Not owned; null until makeStore has run.
  FakeRepository* repository = nullptr;
  std::vector<std::string> events;
};

// Follows a request from picking cameras to the closed popup. The channels are sent in model
// order, Hall before Yard, although the Yard camera was picked first, and the permissions come in
// a fixed order whatever order they were switched on in.
TEST_F(RequestAccessInSpaceStoreTest, TheRequestCarriesEveryRightInItsOrderAndIsConfirmed) {
  ScriptedCloud fake({"--answer", "RequestAccessInSpaceService=success {}"});
  service.setChannel(fake.channel());
  RequestAccessInSpaceStoreImpl* store = makeStore();
  store->init("window-1", "space-1", "edge-2", "7");
  EXPECT_TRUE(store->isLoading());
  EXPECT_EQ(repository->initialisedWith, "space-1");
  repository->load({camera("edge-2", "7", "Gate", "Yard"), camera("edge-1", "1", "Door", "Hall")});
  EXPECT_FALSE(store->isLoading());
  // The player's own camera is picked at once; the user picks the other.
  EXPECT_EQ(rows(*store->getChannels()), (std::vector<std::string>{"Hall/Door", "Yard/Gate*"}));
  // Row 0 is Hall/Door after sorting, although it was loaded second.
  store->selectCamera(0);
  EXPECT_TRUE(store->accessLive());
  // Switched on in another order than the request lists them.
  store->setAccessArchiveExport(false);
  store->setAccessPtz(true);
  store->setAccessArchive(true);
  store->setAccessArchiveExport(true);
  store->setAccessSound(true);
  // Durations are given as positions in a list: here 2 becomes 4 hours, and for the space below 4
  // becomes permanent access.
  store->setCamerasAccessDuration(2);
  store->setAccessSpace(true);
  store->setSpaceAccessDuration(4);
  store->sendRequest();
  // Closing the popup is the last step, so once it is seen the snackbar has been recorded too.
  ASSERT_TRUE(waitFor([&] { return !events.empty() && events.back() == "close"; }));

  ASSERT_EQ(fake.events("call", kAccessMethod).size(), 1u);
  EXPECT_EQ(test::decoded(fake.events("call", kAccessMethod).front(), kAccessRequestType, kAccessRequestFile),
            "space_id: \"space-1\"\n"
            "space_permissions {\n  permanent {\n  }\n}\n"
            "video_permissions {\n"
            "  channels {\n    video_edge_id: \"edge-1\"\n    channel_id: \"1\"\n  }\n"
            "  channels {\n    video_edge_id: \"edge-2\"\n    channel_id: \"7\"\n  }\n"
            "  permissions: VIEW_LIVE_STREAM\n"
            "  permissions: VIEW_ARCHIVE\n"
            "  permissions: SOUND\n"
            "  permissions: PTZ\n"
            "  permissions: EXPORT_ARCHIVE\n"
            "  duration: TEMPORARY_PERMISSIONS_DURATION_4_HOURS\n"
            "}\n");
  ASSERT_EQ(showSnackbar.size(), 1);
  EXPECT_EQ(showSnackbar.front(), (QVariantList{"request_sent", "wait_request_review", true, "window-1"}));
  EXPECT_EQ(events, (std::vector<std::string>{"snackbar request_sent", "close"}));
}

// The popup closes after a failure as well, so the message has to come first.
TEST_F(RequestAccessInSpaceStoreTest, AFailureIsShownBeforeThePopupCloses) {
  struct Case {
    QStringList arguments;
    std::string key;
    bool logged;
  };
  // The last flag tells whether an error is logged. A refusal is a regular answer and stays out of
  // the log; a call that failed in transport is logged.
  const std::vector<Case> cases = {
      {{"--answer", "RequestAccessInSpaceService=failure { permission_denied {} }"}, "kPermissionDenied", false},
      {{"--answer", "RequestAccessInSpaceService=failure { privacy_manager_not_found {} }"}, "kPrivacyManagerNotFound",
       false},
      {{"--answer", "RequestAccessInSpaceService=failure { }"}, "ERROR_NOT_SET", false},
      // The call itself failed: no silent success.
      {{"--answer", "RequestAccessInSpaceService=status:UNAVAILABLE"}, "kBadRequest", true},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.key);
    ScriptedCloud fake(entry.arguments);
    service.setChannel(fake.channel());
    QtMessageCapture capture;
    // Without this the "close" of the round before would still be the last event, and the wait
    // below would end before the new answer arrives.
    events.clear();
    RequestAccessInSpaceStoreImpl* store = makeStore();
    store->init("window-1", "space-1", "edge-1", "1");
    repository->load({camera("edge-1", "1", "Door", "Hall")});
    store->sendRequest();
    ASSERT_TRUE(waitFor([&] { return !events.empty() && events.back() == "close"; }));
    EXPECT_EQ(events, (std::vector<std::string>{"snackbar " + entry.key, "close"}));
    // This record is not cleared between rounds, so only its newest entry belongs to the current
    // case.
    EXPECT_EQ(buildSnackbar.back(), (QVariantList{QString::fromStdString(entry.key), false, "window-1"}));
    const bool logged = std::ranges::any_of(capture.messages(), [](const QtMessageCapture::Message& message) {
      return message.type == QtCriticalMsg && message.text.startsWith("Access request failed");
    });
    EXPECT_EQ(logged, entry.logged);
    delete store;
  }
}

// The delayed answer holds the first request open while the second send is tried. One call, one
// snackbar and one closing must remain.
TEST_F(RequestAccessInSpaceStoreTest, ASecondSendWhileOneIsOnItsWayAsksNothingMore) {
  ScriptedCloud fake(
      {"--delay", "RequestAccessInSpaceService=300", "--answer", "RequestAccessInSpaceService=success {}"});
  service.setChannel(fake.channel());
  RequestAccessInSpaceStoreImpl* store = makeStore();
  store->init("window-1", "space-1", "edge-1", "1");
  repository->load({camera("edge-1", "1", "Door", "Hall")});
  EXPECT_FALSE(store->isRequestInProgress());
  store->sendRequest();
  ASSERT_TRUE(waitFor([&] { return fake.events("call", kAccessMethod).size() == 1; }));
  EXPECT_TRUE(store->isRequestInProgress());
  store->sendRequest();
  ASSERT_TRUE(waitFor([&] { return !events.empty() && events.back() == "close"; }));
  EXPECT_FALSE(store->isRequestInProgress());
  // Leaves time for a wrongly sent second request to reach the cloud before the calls are counted.
  spin(std::chrono::milliseconds(300));
  EXPECT_EQ(fake.events("call", kAccessMethod).size(), 1u);
  EXPECT_EQ(events, (std::vector<std::string>{"snackbar request_sent", "close"}));
}

// Picking a single camera works on the rows that the filter shows, while picking a room works on
// all its cameras. A room counts as fully selected only when each of its cameras is picked.
TEST_F(RequestAccessInSpaceStoreTest, RoomsAreOrderedAndPickedWholeWhateverTheFilterShows) {
  RequestAccessInSpaceStoreImpl* store = makeStore();
  // The testers check the models on each change signal and abort the test at the first
  // inconsistency, so wrong row or reset signals are caught even where no line here looks at them.
  QAbstractItemModelTester proxyTester(store->getChannels(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  // These ids match no camera, so nothing is picked on load and the counts below start from 0.
  store->init("window-1", "space-1", "none", "none");
  repository->load({camera("e", "1", "b1", "B"), camera("e", "2", "a1", "a"), camera("e", "3", "A1", "A"),
                    camera("e", "4", "B2", "B")});
  // The proxy filters, and its source holds all cameras; both are watched, because an error in the
  // source could be hidden by the filter.
  QAbstractItemModel* source = qobject_cast<QSortFilterProxyModel*>(store->getChannels())->sourceModel();
  QAbstractItemModelTester sourceTester(source, QAbstractItemModelTester::FailureReportingMode::Fatal);
  // Case-sensitive: capitals first.
  const std::vector<std::string> ordered = rows(*store->getChannels());
  // Only the room is checked for the two middle rows, so the order of cameras within a room is
  // left open.
  ASSERT_EQ(ordered.size(), 4u);
  EXPECT_EQ(ordered[0], "A/A1");
  EXPECT_EQ(ordered[1].substr(0, 2), "B/");
  EXPECT_EQ(ordered[2].substr(0, 2), "B/");
  EXPECT_EQ(ordered[3], "a/a1");
  EXPECT_EQ(store->getSelectedCamerasAmount(), 0);

  // Case-insensitive filter on the name: "b" shows b1 and B2.
  store->setFilter("b");
  EXPECT_EQ(store->getChannels()->rowCount(), 2);
  store->setFilter("B2");
  ASSERT_EQ(rows(*store->getChannels()), (std::vector<std::string>{"B/B2"}));
  // The row is the one in the filtered view: with "B2" as filter, row 0 is B2 and not the first
  // camera of the whole list.
  store->selectCamera(0);
  EXPECT_EQ(rows(*store->getChannels()), (std::vector<std::string>{"B/B2*"}));
  // Room B is not listed yet, because b1 is still unpicked even though the filter hides it.
  EXPECT_EQ(sections(*store), std::vector<std::string>{});
  // The whole room, also the camera the filter hides.
  store->sectionCamerasSelection("B", true);
  EXPECT_EQ(store->getSelectedCamerasAmount(), 2);
  EXPECT_EQ(sections(*store), (std::vector<std::string>{"B"}));
  store->setFilter("");
  // With the filter off, row 0 is A/A1. It is the sole camera of room A, so one pick fills the
  // room and the selection grows to three.
  store->selectCamera(0);
  EXPECT_EQ(sections(*store), (std::vector<std::string>{"A", "B"}));
  // This filter shows no camera of room B, yet both are unpicked: three selected cameras become
  // one, the A1 picked before.
  store->setFilter("a1");
  store->sectionCamerasSelection("B", false);
  EXPECT_EQ(store->getSelectedCamerasAmount(), 1);
  EXPECT_EQ(sections(*store), (std::vector<std::string>{"A"}));
  // Unpicking one camera of a full room takes the room out.
  store->setFilter("");
  store->selectCamera(0);
  EXPECT_EQ(sections(*store), std::vector<std::string>{});
}

// The store keeps a saved copy of the selection next to the live one. Saving copies the live
// selection, discarding puts the copy back.
TEST_F(RequestAccessInSpaceStoreTest, LeavingThePickerWithoutSavingRestoresTheSelection) {
  RequestAccessInSpaceStoreImpl* store = makeStore();
  store->init("window-1", "space-1", "e", "1");
  repository->load({camera("e", "1", "Door", "Hall"), camera("e", "2", "Gate", "Yard")});
  EXPECT_EQ(store->getSelectedCamerasAmount(), 1);
  // The result is true when the live selection differs from the saved one. Nothing has been saved
  // yet, so the camera picked on load already counts as a difference.
  EXPECT_TRUE(store->compareSelectedCameras());

  store->saveSelectedCameras();
  EXPECT_FALSE(store->compareSelectedCameras());
  store->setFilter("gate");
  // With "gate" as filter the only row is Yard/Gate, so row 0 adds the second camera.
  store->selectCamera(0);
  EXPECT_TRUE(store->compareSelectedCameras());
  // Also clears the filter, so the picker opens on the full list next time.
  store->discardRecentlySelectedCameras();
  EXPECT_EQ(store->filter(), "");
  EXPECT_EQ(rows(*store->getChannels()), (std::vector<std::string>{"Hall/Door*", "Yard/Gate"}));
  EXPECT_EQ(sections(*store), (std::vector<std::string>{"Hall"}));

  // Saved first: the new selection stays.
  store->saveSelectedCameras();
  // The filter is empty again, so Yard/Gate is now row 1.
  store->selectCamera(1);
  store->saveSelectedCameras();
  store->discardRecentlySelectedCameras();
  EXPECT_EQ(rows(*store->getChannels()), (std::vector<std::string>{"Hall/Door*", "Yard/Gate*"}));
  EXPECT_EQ(store->getSelectedCamerasAmount(), 2);
}

// A camera that vanishes has to leave the selection too, or the request would name a camera that
// the space no longer has.
TEST_F(RequestAccessInSpaceStoreTest, UpdatesDropCamerasThatLeftTheSpace) {
  RequestAccessInSpaceStoreImpl* store = makeStore();
  store->init("window-1", "space-1", "e", "1");
  repository->load({camera("e", "1", "Door", "Hall"), camera("e", "2", "Gate", "Yard")});
  store->selectCamera(1);
  EXPECT_EQ(store->getSelectedCamerasAmount(), 2);
  // Created after the picks, so it sees only what the updates cause.
  QSignalSpy amount(store, &RequestAccessInSpaceStore::selectedCamerasAmountChanged);
  repository->load({camera("e", "1", "Door", "Hall")});
  EXPECT_EQ(store->getSelectedCamerasAmount(), 1);
  EXPECT_EQ(sections(*store), (std::vector<std::string>{"Hall"}));
  // At least one signal is needed for the display to follow; how many an update sends is left
  // open.
  EXPECT_GE(amount.size(), 1);
  // An empty update must clear the rows, the selection and the full rooms alike.
  repository->load({});
  EXPECT_EQ(store->getSelectedCamerasAmount(), 0);
  EXPECT_EQ(sections(*store), std::vector<std::string>{});
  EXPECT_EQ(store->getChannels()->rowCount(), 0);
}

// The live toggle needs both the role's right to live video and a privacy officer; if either is
// missing, the toggle is disabled and live access starts switched off.
TEST_F(RequestAccessInSpaceStoreTest, TheFirstUpdateReadsTheRolesRights) {
  struct Case {
    const char* name;
    EmployeeAccessRights rights;
    bool privacyOfficer;
    bool liveToggle;
  };
  const std::vector<Case> cases = {
      {"all rights", EmployeeAccessRights{}, true, true},
      {"no privacy manager", EmployeeAccessRights{}, false, false},
      {"no live", EmployeeAccessRights{false, true, true, true, true}, true, false},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.name);
    RequestAccessInSpaceStoreImpl* store = makeStore();
    // Set between makeStore and load: before makeStore there is no repository for this round, and
    // after load the store has already read the values.
    repository->rights = entry.rights;
    repository->privacyOfficer = entry.privacyOfficer;
    repository->permanentAccess = true;
    store->init("window-1", "space-1", "e", "1");
    repository->load({camera("e", "1", "Door", "Hall")});
    EXPECT_EQ(store->isPrivacyManagerAbsent(), !entry.privacyOfficer);
    EXPECT_EQ(store->isAccessLiveToggleEnabled(), entry.liveToggle);
    EXPECT_EQ(store->accessLive(), entry.liveToggle);
    EXPECT_TRUE(store->roleHasSpacePermanentAccess());
    // Later updates leave the flags as first read.
    repository->rights = EmployeeAccessRights::none();
    repository->load({camera("e", "1", "Door", "Hall"), camera("e", "2", "Gate", "Hall")});
    // Still the value of the first update, though the repository now grants nothing. In the case
    // without a privacy officer it is true while the toggle is off, so the right and the toggle
    // are separate.
    EXPECT_EQ(store->roleHasAccessToLive(), entry.rights.viewLiveStream);
    delete store;
  }
}

// Switching one right off takes along those that depend on it: archive takes export, and live
// takes archive, export, sound and PTZ. Losing a role right switches off the access that it
// allowed.
TEST_F(RequestAccessInSpaceStoreTest, RightsFollowTheRoleAndLiveAccess) {
  RequestAccessInSpaceStoreImpl* store = makeStore();
  store->init("window-1", "space-1", "e", "1");
  repository->load({camera("e", "1", "Door", "Hall")});
  store->setAccessArchive(true);
  store->setAccessArchiveExport(true);
  store->setAccessSound(true);
  store->setAccessPtz(true);
  store->setAccessArchive(false);
  EXPECT_FALSE(store->accessArchiveExport());
  // Switched on again, so that the next step shows live access clearing all four at once.
  store->setAccessArchive(true);
  store->setAccessArchiveExport(true);
  store->setAccessLive(false);
  EXPECT_FALSE(store->accessArchive() || store->accessArchiveExport() || store->accessSound() || store->accessPtz());
  // With live access off the request has no video part at all, even though a camera is still
  // picked. Position 0 is one hour.
  store->setAccessSpace(true);
  store->setSpaceAccessDuration(0);
  EXPECT_EQ(store->createRequest().ShortDebugString(),
            "space_id: \"space-1\" space_permissions { temporary { "
            "duration: TEMPORARY_PERMISSIONS_DURATION_1_HOUR } }");
  // A position outside the list does not fail; the access stays temporary and is sent without a
  // duration.
  store->setSpaceAccessDuration(7);
  EXPECT_EQ(store->createRequest().ShortDebugString(), "space_id: \"space-1\" space_permissions { temporary { } }");

  // The right is false at the start, so it is raised first; that makes the second call a real
  // change, which then switches space access off.
  store->setRoleHasSpacePermanentAccess(true);
  store->setRoleHasSpacePermanentAccess(false);
  EXPECT_FALSE(store->accessSpace());
  store->setAccessLive(true);
  store->setAccessSound(true);
  // Raised and lowered in the same way, so that the loss of the right is what turns the sound off.
  store->setRoleHasAccessToSound(true);
  store->setRoleHasAccessToSound(false);
  EXPECT_FALSE(store->accessSound());
  // Again outside the list, so the duration is missing. Live is the only permission left: archive,
  // export and PTZ stay off when live access returns, and the space part is gone with its right.
  store->setCamerasAccessDuration(9);
  EXPECT_EQ(store->createRequest().ShortDebugString(),
            "space_id: \"space-1\" video_permissions { channels { video_edge_id: \"e\" channel_id: \"1\" } "
            "permissions: VIEW_LIVE_STREAM }");
}

// The caller passes an edge and a channel; the space comes from init, which must therefore run
// first.
TEST_F(RequestAccessInSpaceStoreTest, APreviewIsANewObjectOfTheCallersForTheStoresSpace) {
  RecordingPreviews previews;
  RequestAccessInSpaceStoreImpl* store = makeStore(&previews);
  store->init("window-1", "space-1", "e", "1");
  // The object has no parent, so the caller has to delete it, here through the unique_ptr. The
  // service returned no subscription, and the store still hands out a proxy.
  std::unique_ptr<QObject> preview(store->subscribeToPreview("e", "2"));
  ASSERT_NE(qobject_cast<ChannelPreviewSubscriptionQmlProxy*>(preview.get()), nullptr);
  EXPECT_EQ(preview->parent(), nullptr);
  EXPECT_EQ(previews.asked, (std::vector<std::string>{"space-1/e/2"}));
}

}  // namespace
}  // namespace desktop::videowall
