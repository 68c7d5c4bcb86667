// Push stores declared in QML inside the program's application: each finds the program's notice hub
// by itself and shows only what is addressed to its window, the video widget's included.
#include "../fake_multi_space_video_wall_service.h"
#include "../fake_player_sources_repository.h"
#include "../recording_player_store.h"
#include "videowall/application/application.h"
#include "videowall/application/service_roster.h"
#include "videowall/services/push_service/i_push_service.h"
#include "videowall/stores/events/push_store.h"
#include "videowall/stores/video_widget/video_widget_multi_space_content_store.h"
#include "videowall/support/fake_user_settings_service.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QSignalSpy>
#include <QVariantList>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

namespace desktop::videowall {
namespace {

// Kept at namespace scope so that the argument count and strings outlive each test's Application.
// The name is a writable array because a char* may not point at a string literal, and the list
// ends in a null pointer as it does in main.
int argc = 1;
char programName[] = "push_store_application_test";
char* argv[] = {programName, nullptr};

// The program's own row for the hub, so the stores meet the hub the program makes.
std::vector<ServiceRosterRow> hubRoster() {
  // Copies just the matching row, so init is given a roster without the program's other services.
  // If the class name in the roster changed, the result would be empty, which is why SetUp checks
  // the hub before going on.
  std::vector<ServiceRosterRow> rows;
  std::ranges::copy_if(serviceRoster(), std::back_inserter(rows),
                       [](const ServiceRosterRow& row) { return row.className == std::string_view("PushService"); });
  return rows;
}

// Two windows as the program declares them: the wall's with an id of its own, the video widget's
// bound to its content store's id.
constexpr char kDocument[] = R"(
import QtQuick
import videowall

Item {
    property alias wall: wallPush
    property alias widget: widgetPush

    PushStore {
        id: wallPush
        windowID: "window-1"
    }
    PushStore {
        id: widgetPush
        windowID: contentStore.windowId
    }
}
)";

// Declaration order carries the lifetimes. root comes after content, so the QML objects die before
// the content store their binding reads; content comes after the service and context it was given;
// app comes first and so outlives them all.
class PushStoreApplicationTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The roster has to be initialised before the container is asked for the hub, and the QML
    // stores are created only after both.
    app.init(roster);
    hub = app.serviceContainer().get<IPushService>();
    ASSERT_NE(hub, nullptr);

    // Registered before the content store can open anything. player keeps the latest one made and
    // turns null if that one is deleted.
    registerStoreFactory<IPlayerStore>(*context, [this](AbstractStore* parent) {
      auto* made = new test::RecordingPlayerStore(parent);
      player = made;
      return made;
    });
    content = std::make_unique<VideoWidgetMultiSpaceContentStore>(
        &service, context, [](MultiSpaceVideoWallService*, const QSourceId&) {
          // Handed out already loaded, so opening a source leads to a player without any later
          // state change.
          auto repository = std::make_shared<test::FakePlayerSourcesRepository>();
          repository->state = PlayerStateClass::kLoaded;
          return repository;
        });

    // Must precede create(), because the widget's windowID binding looks up contentStore while the
    // document is being built. The context does not take ownership, so content remains the owner.
    app.engine().rootContext()->setContextProperty(QStringLiteral("contentStore"), content.get());
    QQmlComponent component(&app.engine());
    component.setData(kDocument, QUrl());
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    // create() hands ownership to the caller. Both push stores belong to this object's tree, so
    // wall and widget are plain pointers that stay valid only as long as root does.
    root.reset(component.create());
    ASSERT_NE(root, nullptr) << component.errorString().toStdString();
    // The document's aliases expose the inner ids as properties of the root. The cast gives null
    // if a property is missing or holds another type, hence the checks below.
    wall = qvariant_cast<PushStore*>(root->property("wall"));
    widget = qvariant_cast<PushStore*>(root->property("widget"));
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(widget, nullptr);
  }

  Application app{argc, argv, Application::kVideoWallApp};
  std::vector<ServiceRosterRow> roster = hubRoster();
  IPushService* hub = nullptr;
  test::FakeUserSettingsService settings{nullptr};
  std::shared_ptr<StoreContext> context = std::make_shared<StoreContext>(&settings, Application::kVideoWallApp);
  test::FakeMultiSpaceVideoWallService service{nullptr};
  std::unique_ptr<VideoWidgetMultiSpaceContentStore> content;
  QPointer<test::RecordingPlayerStore> player;
  std::unique_ptr<QObject> root;
  PushStore* wall = nullptr;
  PushStore* widget = nullptr;
};

// Four notices go out on one hub: one for the wall, one for a window nobody has, and two for the
// widget. Counts of exactly one show that nothing leaks across. The widget already answers to
// "videoWidget" although no source has been opened.
TEST_F(PushStoreApplicationTest, EachDeclaredStoreShowsOnlyItsWindowsNotices) {
  QSignalSpy wallSnackbars(wall, &PushStore::showSnackbar);
  QSignalSpy widgetSnackbars(widget, &PushStore::showSnackbar);
  QSignalSpy widgetPopups(widget, &PushStore::showPopup);

  Q_EMIT hub->showSnackbar(QStringLiteral("title"), QStringLiteral("text"), true, QStringLiteral("window-1"));
  Q_EMIT hub->showSnackbar(QStringLiteral("title"), QStringLiteral("text"), true, QStringLiteral("window-9"));
  Q_EMIT hub->buildSnackbar(QStringLiteral("kPtzOperationFailed"), false, QStringLiteral("videoWidget"));
  Q_EMIT hub->buildPopup(QStringLiteral("kPrivacyManagerNotFound"), true, QStringLiteral("videoWidget"));

  ASSERT_EQ(wallSnackbars.count(), 1);
  // Three arguments arrive where the hub sent four: the window id serves only for routing and is
  // not passed on.
  EXPECT_EQ(wallSnackbars.at(0), (QVariantList{QStringLiteral("title"), QStringLiteral("text"), true}));
  ASSERT_EQ(widgetSnackbars.count(), 1);
  // A built notice carries a key, which the store turns into a title id and a description id,
  // while the flag passes through as sent.
  EXPECT_EQ(widgetSnackbars.at(0), (QVariantList{QStringLiteral("video_edge_not_found_descr"),
                                                 QStringLiteral("ptz_operation_failed"), false}));
  ASSERT_EQ(widgetPopups.count(), 1);
  // This key has a title only, so its description arrives empty.
  EXPECT_EQ(widgetPopups.at(0), (QVariantList{QStringLiteral("no_privacy_manager_space"), QString(), true}));
}

// A notice sent with the id the video widget gives its player reaches the widget's push store.
TEST_F(PushStoreApplicationTest, ANoticeForTheVideoWidgetsPlayerReachesTheWidgetsStore) {
  content->openLive(QSourceId{QStringLiteral("space-1"), QStringLiteral("edge-1"), QStringLiteral("channel-1")},
                    QSourceId{});
  // The notices below take their id from this player, so it has to exist first. Using its
  // windowId() instead of a literal makes the test fail if the player's id and the one bound in
  // QML drift apart.
  ASSERT_NE(player, nullptr);
  QSignalSpy wallSnackbars(wall, &PushStore::showSnackbar);
  QSignalSpy widgetSnackbars(widget, &PushStore::showSnackbar);
  // One shared list records both signals, which shows their relative order; two separate spies
  // would give only counts.
  QStringList order;
  QObject::connect(widget, &PushStore::showBlockingPopup, [&order] { order << QStringLiteral("show"); });
  QObject::connect(widget, &PushStore::hideBlockingPopup, [&order] { order << QStringLiteral("hide"); });

  Q_EMIT hub->buildSnackbar(QStringLiteral("kNoSuchKey"), false, player->windowId());
  Q_EMIT hub->showBlockingPopup(player->windowId());
  Q_EMIT hub->hideBlockingPopup(player->windowId());

  EXPECT_EQ(wallSnackbars.count(), 0);
  ASSERT_EQ(widgetSnackbars.count(), 1);
  // An unknown key is still shown, with the general bad-request texts, so the notice is not lost.
  EXPECT_EQ(widgetSnackbars.at(0), (QVariantList{QStringLiteral("bad_request_error_title"),
                                                 QStringLiteral("bad_request_error_descr"), false}));
  EXPECT_EQ(order, (QStringList{QStringLiteral("show"), QStringLiteral("hide")}));
}

}  // namespace
}  // namespace desktop::videowall
