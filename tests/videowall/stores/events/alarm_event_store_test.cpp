#include "videowall/stores/events/alarm_event_store.h"

#include "../alarm_event_test_kit.h"
#include "videowall/stores/events/alarm_event_root_store.h"

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>
#include <QTime>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

namespace desktop::videowall {
namespace {

using test::AlarmEventKit;
using test::LanguageTranslator;
using test::alarmEvent;
using test::RecordingPlayerStore;
using test::sourceData;
using State = PlayerStateClass::PlayerState;

// The test program's application is made by the root store tests' environment.

Cambar cambarOf(const char* spaceName) {
  Cambar cambar;
  cambar.spaceName = QString::fromLatin1(spaceName);
  return cambar;
}

class AlarmEventStoreTest : public ::testing::Test, protected AlarmEventKit {
protected:
  AlarmEventStoreTest() { root.setCompanyID(QStringLiteral("company-1")); }
  void TearDown() override { runDeferredDeletes(); }

  // Opens the event through the root store, as the intake does.
  AlarmEventStore* open() {
    root.openEvent(alarmEvent());
    return eventStores.empty() ? nullptr : eventStores.back().data();
  }

  test::FakeCamBarSubscription* subscription() { return cambars.live(QStringLiteral("space-1")); }
  RecordingPlayerStore* player(size_t index) { return index < players.size() ? players[index].data() : nullptr; }

  // The retry timer, found as the store's child; it stays a single shot of its own interval.
  static QTimer* retryTimer(AlarmEventStore* store) { return store->findChild<QTimer*>(); }

  AlarmEventRootStore root{context, 5};
};

TEST_F(AlarmEventStoreTest, AnEventLoadsWithAPrefetchedMainVideoOnlyLiveStream) {
  AlarmEventStore* store = open();
  ASSERT_NE(store, nullptr);

  EXPECT_TRUE(store->isLoading());
  EXPECT_EQ(store->errorStore(), nullptr);
  EXPECT_TRUE(store->windowId().startsWith(u'{') && store->windowId().endsWith(u'}'));
  ASSERT_EQ(repositoryEvents.size(), 1u);
  EXPECT_EQ(repositoryEvents[0], alarmEvent());
  ASSERT_EQ(streaming.requests.size(), 1u);
  const auto& request = streaming.requests[0];
  EXPECT_EQ(request.id, "edge-1_channel-1-live-video");
  EXPECT_EQ(request.videoEdgeId, "edge-1");
  EXPECT_EQ(request.channelId, "channel-1");
  EXPECT_EQ(request.spaceId, "space-1");
  EXPECT_EQ(request.streamType, 1);
  EXPECT_TRUE(request.live);
  EXPECT_TRUE(request.video);
  EXPECT_FALSE(request.audio);
  EXPECT_FALSE(request.microphone);
  EXPECT_FALSE(request.statistics);
  EXPECT_EQ(request.metadata, 0u);
  EXPECT_EQ(request.requestId, 0u);
  EXPECT_TRUE(request.mediaDeviceGuid.empty());
  EXPECT_NE(streaming.stream(0), nullptr);
}

TEST_F(AlarmEventStoreTest, LoadedSourcesAndCameraBarBuildBothPlayersAndReleaseThePrefetch) {
  nextSources = {sourceData(1, "edge-1", "channel-1", false, true), sourceData(2, "nvr-1", "nvr-channel", true, true)};
  AlarmEventStore* store = open();
  ASSERT_NE(store, nullptr);

  // Sources first: the camera bar is still loading, so nothing is built yet.
  repository->changeState(PlayerStateClass::kLoaded);
  EXPECT_TRUE(store->isLoading());
  EXPECT_TRUE(players.empty());

  subscription()->deliver(cambarOf("Office"));

  EXPECT_FALSE(store->isLoading());
  EXPECT_EQ(store->spaceName(), QStringLiteral("Office"));
  EXPECT_EQ(store->cameraName(), QStringLiteral("Gate"));
  ASSERT_EQ(players.size(), 2u);
  RecordingPlayerStore* archive = player(0);
  RecordingPlayerStore* live = player(1);
  EXPECT_EQ(store->archiveStore(), archive);
  EXPECT_EQ(store->liveStore(), live);
  for (RecordingPlayerStore* made : {archive, live}) {
    EXPECT_EQ(made->parent(), store);
    EXPECT_FALSE(made->disableSourceSave());
    EXPECT_TRUE(made->muteAudio());
    EXPECT_TRUE(made->inActiveWindow());
    EXPECT_TRUE(made->disableSimultaneousPlayback());
    EXPECT_FALSE(made->isAccessRequestPossible());
    EXPECT_TRUE(made->disableAiReminder());
    EXPECT_EQ(made->visibility(), QStringLiteral("expanded"));
    EXPECT_EQ(made->windowId(), QString());
    EXPECT_EQ(made->initSpaceLocator, "space-1");
    EXPECT_EQ(made->initEdgeId, QStringLiteral("edge-1"));
    EXPECT_EQ(made->initChannelId, QStringLiteral("channel-1"));
    EXPECT_EQ(made->initRepository, repository);
  }
  // The online recorder with an archive plays the archive at the event's time.
  EXPECT_EQ(archive->initStartOptions,
            (IPlayerStore::PlayerStartOptions{QStringLiteral("nvr-1"), QStringLiteral("nvr-channel"), 2}));
  EXPECT_TRUE(archive->disableArchivePosSave());
  EXPECT_EQ(archive->calls, (std::vector<std::string>{"init", "openArchive(1700000000123)"}));
  EXPECT_EQ(live->initStartOptions,
            (IPlayerStore::PlayerStartOptions{QStringLiteral("edge-1"), QStringLiteral("channel-1"), 1}));
  EXPECT_EQ(live->calls, (std::vector<std::string>{"init", "openLive"}));
  EXPECT_EQ(streaming.stream(0), nullptr);
}

TEST_F(AlarmEventStoreTest, WithoutAnOnlineRecorderWithArchiveTheFirstSourceIsTheArchiveSource) {
  nextSources = {sourceData(1, "edge-1", "channel-1", false, true), sourceData(2, "nvr-1", "nvr-channel", true, false)};
  nextState = PlayerStateClass::kLoaded;
  open();
  subscription()->deliver(cambarOf("Office"));

  ASSERT_EQ(players.size(), 2u);
  EXPECT_EQ(player(0)->initStartOptions,
            (IPlayerStore::PlayerStartOptions{QStringLiteral("edge-1"), QStringLiteral("channel-1"), 1}));
}

TEST_F(AlarmEventStoreTest, APermissionErrorShowsError3ReleasesEverythingAndLoadsAgainLater) {
  nextSources = {sourceData(1, "edge-1", "channel-1", true, true)};
  AlarmEventStore* store = open();
  subscription()->deliver(cambarOf("Office"));
  repository->changeState(PlayerStateClass::kLoaded);
  ASSERT_EQ(players.size(), 2u);
  std::weak_ptr<test::FakeCamBarSubscription> heldSubscription = cambars.held[QStringLiteral("space-1")];
  std::weak_ptr<test::FakePlayerSourcesRepository> firstRepository = repository;

  Q_EMIT subscription()->errorOccurred(Server::kPermissionDenied);

  IAlarmEventErrorStore* error = store->errorStore();
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->errorTitle(), QStringLiteral("no_permissions_settings_title"));
  EXPECT_EQ(error->errorDesc(), QStringLiteral("no_permissions_video_link"));
  EXPECT_EQ(store->liveStore(), nullptr);
  EXPECT_EQ(store->archiveStore(), nullptr);
  runDeferredDeletes();
  EXPECT_EQ(player(0), nullptr);
  EXPECT_EQ(player(1), nullptr);
  // The subscription and the repository go on the next pass, never while they emit.
  repository.reset();
  EXPECT_FALSE(heldSubscription.expired());
  QCoreApplication::processEvents();
  EXPECT_TRUE(heldSubscription.expired());
  EXPECT_TRUE(firstRepository.expired());

  QTimer* retry = retryTimer(store);
  ASSERT_NE(retry, nullptr);
  EXPECT_TRUE(retry->isActive());
  EXPECT_TRUE(retry->isSingleShot());
  EXPECT_EQ(retry->interval(), 5000);
  EXPECT_EQ(retry->timerType(), Qt::CoarseTimer);

  // The retry, without waiting its five seconds: loading again while the error stays.
  nextState = PlayerStateClass::kLoading;
  retry->start(0);
  QTRY_COMPARE_WITH_TIMEOUT(repositoryEvents.size(), 2u, 5000);
  EXPECT_TRUE(store->isLoading());
  EXPECT_EQ(store->errorStore(), error);
  EXPECT_EQ(streaming.requests.size(), 2u);

  // The load removes the error.
  QPointer<IAlarmEventErrorStore> shown = error;
  subscription()->deliver(cambarOf("Office"));
  repository->changeState(PlayerStateClass::kLoaded);
  EXPECT_EQ(store->errorStore(), nullptr);
  EXPECT_NE(store->liveStore(), nullptr);
  runDeferredDeletes();
  EXPECT_EQ(shown, nullptr);
}

struct ErrorCase {
  const char* name;
  std::function<void(AlarmEventKit&)> cause;
  const char* title;
  bool retried;
};

class AlarmEventErrorCaseTest : public AlarmEventStoreTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(AlarmEventErrorCaseTest, ShowsItsErrorAndRetriesOnlyServerAndPermissionErrors) {
  AlarmEventStore* store = open();
  GetParam().cause(*this);

  ASSERT_NE(store->errorStore(), nullptr);
  EXPECT_EQ(store->errorStore()->errorTitle(), QString::fromLatin1(GetParam().title));
  EXPECT_EQ(retryTimer(store)->isActive(), GetParam().retried);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, AlarmEventErrorCaseTest,
    ::testing::Values(
        ErrorCase{"RemovedChannel",
                  [](AlarmEventKit& kit) { kit.repository->changeState(PlayerStateClass::kRemoved); },
                  "channel_not_found_title", false},
        ErrorCase{"NoSources",
                  [](AlarmEventKit& kit) {
                    kit.cambars.live(QStringLiteral("space-1"))->deliver(cambarOf("Office"));
                    kit.repository->changeState(PlayerStateClass::kLoaded);
                  },
                  "channel_not_found_title", false},
        ErrorCase{"SpaceNotFound",
                  [](AlarmEventKit& kit) { Q_EMIT kit.repository->errorOccurred(Server::kNotFound); },
                  "space_not_found_title", false},
        ErrorCase{"ServerError",
                  [](AlarmEventKit& kit) {
                    Q_EMIT kit.cambars.live(QStringLiteral("space-1"))->errorOccurred(Server::kUnknown);
                  },
                  "bad_request_error_title", true},
        ErrorCase{"RepositoryPermission",
                  [](AlarmEventKit& kit) { Q_EMIT kit.repository->errorOccurred(Server::kPermissionDenied); },
                  "no_permissions_settings_title", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlarmEventStoreTest, ShowEventOpensTheArchiveAtTheEventAgain) {
  nextSources = {sourceData(1, "edge-1", "channel-1", true, true)};
  nextState = PlayerStateClass::kLoaded;
  AlarmEventStore* store = open();
  subscription()->deliver(cambarOf("Office"));
  ASSERT_NE(player(0), nullptr);

  store->showEvent();

  EXPECT_EQ(player(0)->calls.back(), "openArchive(1700000000123)");
}

TEST_F(AlarmEventStoreTest, TriggerTextsByTheTable) {
  const std::vector<std::pair<int, const char*>> table{
      {1, "motion_detector_filter"},        {2, "human_detector_filter"},       {3, "animal_detector_filter"},
      {4, "vehicle_detector_filter"},       {5, "line_crossing_event_trigger"}, {6, "line_crossing_event_trigger"},
      {7, "line_crossing_event_trigger"},   {8, "line_crossing_event_trigger"}, {9, "unknown_error"},
      {0, "unknown_error"}};
  for (const auto& [trigger, text] : table) {
    EXPECT_STREQ(AlarmEventStore::triggerTextId(trigger), text) << trigger;
  }
  AlarmEventStore* store = open();
  EXPECT_EQ(store->trigger(), QStringLiteral("motion_detector_filter"));
  AlarmEvent unknown = alarmEvent();
  unknown.trigger = static_cast<AlarmEvent::Trigger>(9);
  store->init(unknown);
  EXPECT_EQ(store->trigger(), QStringLiteral("unknown_error"));
}

TEST_F(AlarmEventStoreTest, TheTriggerIsTranslatedAgainWhenTheLocaleChanges) {
  LanguageTranslator translator;
  QCoreApplication::installTranslator(&translator);
  AlarmEventStore* store = open();
  EXPECT_EQ(store->trigger(), QStringLiteral("en:motion_detector_filter"));

  translator.language = QStringLiteral("de");
  context->setLocale(QLocale(QStringLiteral("de_DE")));

  EXPECT_EQ(store->trigger(), QStringLiteral("de:motion_detector_filter"));
  QCoreApplication::removeTranslator(&translator);
}

// The event's time as the window shows it, for an event at 22:13:20 local time, by locale and clock.
TEST_F(AlarmEventStoreTest, EventTimeFollowsTheLocaleAndTheClock) {
  AlarmEvent event = alarmEvent();
  event.eventTime = QDateTime(QDate(2023, 11, 14), QTime(22, 13, 20)).toMSecsSinceEpoch();
  root.openEvent(event);
  ASSERT_FALSE(eventStores.empty());
  AlarmEventStore* store = eventStores.back().data();

  struct Row {
    const char* locale;
    bool amPm;
    const char* text;
  };
  for (const Row& row : {Row{"en_US", false, "November 14, 22:13:20"}, Row{"en_US", true, "November 14, 10:13:20 PM"},
                         Row{"de_DE", false, "14 November, 22:13:20"}}) {
    context->setLocale(QLocale(QString::fromUtf8(row.locale)));
    context->setAmPm(row.amPm);
    EXPECT_EQ(store->eventTime(), QString::fromUtf8(row.text)) << row.locale << " " << row.amPm;
  }
}

// QML sees changes of the bindable properties although they have no change signal.
TEST_F(AlarmEventStoreTest, QmlBindingsFollowPropertiesWithoutChangeSignals) {
  nextSources = {sourceData(1, "edge-1", "channel-1", true, true)};
  AlarmEventStore* store = open();
  QQmlEngine engine;
  engine.rootContext()->setContextProperty(QStringLiteral("eventStore"), store);
  QQmlComponent component(&engine);
  component.setData("import QtQml\nQtObject {\n"
                    "  property bool loading: eventStore.isLoading\n"
                    "  property string space: eventStore.spaceName\n"
                    "  property string title: eventStore.errorStore ? eventStore.errorStore.errorTitle : \"none\"\n"
                    "}\n",
                    QUrl());
  std::unique_ptr<QObject> object(component.create());
  ASSERT_NE(object, nullptr) << component.errorString().toStdString();
  EXPECT_TRUE(object->property("loading").toBool());
  EXPECT_EQ(object->property("title").toString(), QStringLiteral("none"));

  subscription()->deliver(cambarOf("Office"));
  repository->changeState(PlayerStateClass::kLoaded);
  EXPECT_FALSE(object->property("loading").toBool());
  EXPECT_EQ(object->property("space").toString(), QStringLiteral("Office"));

  Q_EMIT repository->errorOccurred(Server::kNotFound);
  EXPECT_EQ(object->property("title").toString(), QStringLiteral("space_not_found_title"));
}

}  // namespace
}  // namespace desktop::videowall
