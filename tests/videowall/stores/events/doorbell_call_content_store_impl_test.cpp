/*
 * Exercises the content store behind a doorbell call: when its player appears and goes away, which
 * source playback starts from, and which signals accepting, rejecting, hanging up and expanding
 * give. The fixture swaps in a player factory that remembers what it made, a repository whose
 * state a test sets directly, and a clock read from a plain variable. A test either loads the
 * repository before making the store or changes its state afterwards, then checks the store, its
 * signal spies and the list of calls the player recorded.
 */
#include "videowall/stores/events/doorbell_call_content_store_impl.h"

#include "../fake_player_sources_repository.h"
#include "../recording_player_store.h"
#include "videowall/stores/gui_application.h"
#include "videowall/support/fake_user_settings_service.h"
#include "videowall/support/qt_message_capture.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace desktop::videowall {
namespace {

using namespace std::chrono_literals;
using test::FakePlayerSourcesRepository;
using test::FakeUserSettingsService;
using test::QtMessageCapture;
using test::RecordingPlayerStore;

// The two flags are the edge's state, then the channel's: source(2, "nvr", "nvr-channel", false,
// true) is a source whose edge is down while its channel still reports online.
PlayerSourceData source(int kind, const char* edge, const char* channel, bool edgeOnline, bool channelOnline) {
  PlayerSourceData data;
  data.sourceKind = kind;
  data.videoEdgeId = QString::fromLatin1(edge);
  data.channelId = QString::fromLatin1(channel);
  data.isEdgeOnline = edgeOnline;
  data.isChannelOnline = channelOnline;
  return data;
}

// Members are built before the constructor body runs, so context already exists when the factory
// is registered on it. settings is declared ahead of context, which holds its address, and is
// therefore destroyed after it.
class DoorbellCallContentStoreImplTest : public ::testing::Test {
protected:
  DoorbellCallContentStoreImplTest() {
    registerStoreFactory<IPlayerStore>(*context, [this](AbstractStore* parent) {
      auto* player = new RecordingPlayerStore(parent);
      players.emplace_back(player);
      return player;
    });
  }
  // Objects released with deleteLater die only when their DeferredDelete event is handled, and no
  // event loop runs after a test body. Flushing here destroys them while the fixture's members are
  // still alive.
  void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  std::unique_ptr<DoorbellCallContentStoreImpl> makeStore() {
    // The clock lambda reads now through this at every call, so a test moves the store's time by
    // assigning to now after the store is made.
    return std::make_unique<DoorbellCallContentStoreImpl>(repository, "space-1", QStringLiteral("bell-edge"),
                                                          QStringLiteral("bell-channel"), QStringLiteral("Front door"),
                                                          context, [this] { return now; });
  }

  // Gives the newest player. It is null when none was made and also once the newest one has been
  // deleted, because the vector holds QPointers.
  RecordingPlayerStore* player() const { return players.empty() ? nullptr : players.back().data(); }

  FakeUserSettingsService settings{nullptr};
  std::shared_ptr<StoreContext> context = std::make_shared<StoreContext>(&settings, Application::kVideoWallApp);
  std::shared_ptr<FakePlayerSourcesRepository> repository = std::make_shared<FakePlayerSourcesRepository>();
  // Starts away from the epoch, so a duration measured from a default time point would show as an
  // hour too long.
  std::chrono::steady_clock::time_point now{1h};
  std::vector<QPointer<RecordingPlayerStore>> players;
};

TEST_F(DoorbellCallContentStoreImplTest, OnALoadedRepositoryItPlaysLiveAtOnceMuted) {
  // The state is set before the store exists and no change is signalled afterwards, so the store
  // has to read the current state while it is being constructed.
  repository->state = PlayerStateClass::kLoaded;
  repository->sources = {source(1, "bell-edge", "bell-channel", true, true)};

  const auto store = makeStore();

  ASSERT_NE(player(), nullptr);
  EXPECT_EQ(store->playerStore(), player());
  EXPECT_EQ(player()->parent(), store.get());
  EXPECT_TRUE(player()->disableSimultaneousPlayback());
  EXPECT_TRUE(player()->disableSourceSave());
  EXPECT_TRUE(player()->muteAudio());
  EXPECT_TRUE(player()->inActiveWindow());
  EXPECT_EQ(player()->windowId(), QString());
  EXPECT_EQ(player()->initSpaceLocator, "space-1");
  EXPECT_EQ(player()->initEdgeId, QStringLiteral("bell-edge"));
  EXPECT_EQ(player()->initChannelId, QStringLiteral("bell-channel"));
  // Comparing the whole list checks the order, init before openLive, and also that nothing else
  // was recorded.
  EXPECT_EQ(player()->calls, (std::vector<std::string>{"init", "openLive"}));
  EXPECT_EQ(store->deviceName(), QStringLiteral("Front door"));
  EXPECT_EQ(store->property("deviceName").toString(), QStringLiteral("Front door"));
  EXPECT_FALSE(store->isCallAccepted());
  EXPECT_EQ(store->callDuration(), QString());
}

// One row of the start-source table. name becomes the suffix of the test's name, so it must be
// unique and free of spaces and punctuation.
struct StartCase {
  const char* name;
  QList<PlayerSourceData> sources;
  IPlayerStore::PlayerStartOptions expected;
};

class DoorbellStartSourceTest : public DoorbellCallContentStoreImplTest,
                                public ::testing::WithParamInterface<StartCase> {};

TEST_P(DoorbellStartSourceTest, AnOnlineRecorderComesFirst) {
  repository->sources = GetParam().sources;
  const auto store = makeStore();
  // Here the store is made first and the player comes from the state change, the other route to
  // the one where the repository is already loaded.
  repository->changeState(PlayerStateClass::kLoaded);

  ASSERT_NE(player(), nullptr);
  // Must be a fatal check, since the next line dereferences the optional.
  ASSERT_TRUE(player()->initStartOptions.has_value());
  EXPECT_EQ(*player()->initStartOptions, GetParam().expected);
  // The repository is asked with the doorbell's own ids even in the row where the recorder's ids
  // end up in the start options.
  EXPECT_EQ(repository->lastListed,
            (std::array<QString, 3>{QStringLiteral("space-1"), QStringLiteral("bell-edge"),
                                    QStringLiteral("bell-channel")}));
}

// The fallback: the ids makeStore passes in, with kind 1. It is expected even when the repository
// lists nothing, so it cannot depend on finding a matching row.
const IPlayerStore::PlayerStartOptions kPrimary{QStringLiteral("bell-edge"), QStringLiteral("bell-channel"), 1};

// In the first row the recorder is listed second and still wins, so list order does not decide.
// The next two rows each switch off one flag, which shows that both edge and channel must be
// online. An online source of kind 3 is not picked either.
INSTANTIATE_TEST_SUITE_P(
    Sources, DoorbellStartSourceTest,
    ::testing::Values(
        StartCase{"OnlineRecorder",
                  {source(1, "bell-edge", "bell-channel", true, true), source(2, "nvr", "nvr-channel", true, true)},
                  {QStringLiteral("nvr"), QStringLiteral("nvr-channel"), 2}},
        StartCase{"RecorderOffline",
                  {source(1, "bell-edge", "bell-channel", true, true), source(2, "nvr", "nvr-channel", false, true)},
                  kPrimary},
        StartCase{"RecorderChannelOffline",
                  {source(1, "bell-edge", "bell-channel", true, true), source(2, "nvr", "nvr-channel", true, false)},
                  kPrimary},
        StartCase{"OnlyCloudArchive", {source(3, "cloud", "cloud-channel", true, true)}, kPrimary},
        StartCase{"NoSources", {}, kPrimary}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DoorbellCallContentStoreImplTest, DurationCountsMinutesAndSecondsFromTheAcceptance) {
  const auto store = makeStore();
  QSignalSpy accepted(store.get(), &DoorbellCallContentStore::callAccepted);

  store->acceptCall();
  EXPECT_EQ(store->callDuration(), QStringLiteral("00:00"));
  EXPECT_TRUE(store->isCallAccepted());
  EXPECT_EQ(accepted.size(), 1);

  // Fractions of a second are dropped: 61500ms is 61 whole seconds, hence 01:01. Minutes do not
  // roll over into hours, so 3600s gives 60:00, and 100 minutes widens the field to three digits.
  const struct {
    std::chrono::milliseconds elapsed;
    const char* text;
  } table[] = {{999ms, "00:00"}, {61500ms, "01:01"}, {75s, "01:15"}, {3600s, "60:00"}, {100min, "100:00"}};
  const auto start = now;
  // Each row is measured from start, the moment of acceptance, not from the row before. The slot
  // is invoked by its name as a string, so renaming it would still compile and fail only when the
  // test runs.
  for (const auto& row : table) {
    now = start + row.elapsed;
    // The duration timer's tick, without waiting for it.
    QMetaObject::invokeMethod(store.get(), "updateCallDuration");
    EXPECT_EQ(store->callDuration(), QString::fromLatin1(row.text)) << row.elapsed.count();
  }
}

TEST_F(DoorbellCallContentStoreImplTest, TheDurationTimerTicksEverySecondWhileTheCallRuns) {
  const auto store = makeStore();
  // Finds the timer through the object tree, so it has to stay a descendant of the store. A second
  // QTimer there would make the result ambiguous.
  auto* timer = store->findChild<QTimer*>();
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->interval(), 1000);
  EXPECT_FALSE(timer->isActive());

  store->acceptCall();
  EXPECT_TRUE(timer->isActive());
  // The timer runs in real time but the text comes from the fake clock, so the first real tick,
  // after about one second, already shows 00:02. The macro spins the event loop until then, for at
  // most five seconds.
  now += 2s;
  QTRY_COMPARE_WITH_TIMEOUT(store->callDuration(), QStringLiteral("00:02"), 5000);

  store->hangUp();
  EXPECT_FALSE(timer->isActive());
}

// A rejection closes the call for good: the repeat is swallowed, and the later hang-up does not
// count as the end of a call.
TEST_F(DoorbellCallContentStoreImplTest, RejectTwiceEmitsOnceAndAHangUpAfterItEmitsNothing) {
  const auto store = makeStore();
  QSignalSpy rejected(store.get(), &DoorbellCallContentStore::callRejected);
  QSignalSpy ended(store.get(), &DoorbellCallContentStore::callEnded);

  store->rejectCall();
  store->rejectCall();
  store->hangUp();

  EXPECT_EQ(rejected.size(), 1);
  EXPECT_EQ(ended.size(), 0);
}

// The mirror case: whichever ending comes first wins, and the other signal stays silent.
TEST_F(DoorbellCallContentStoreImplTest, HangUpEndsTheCallOnceAndARejectAfterItEmitsNothing) {
  const auto store = makeStore();
  QSignalSpy rejected(store.get(), &DoorbellCallContentStore::callRejected);
  QSignalSpy ended(store.get(), &DoorbellCallContentStore::callEnded);

  store->acceptCall();
  store->hangUp();
  store->hangUp();
  store->rejectCall();

  EXPECT_EQ(ended.size(), 1);
  EXPECT_EQ(rejected.size(), 0);
}

// Unlike the two endings, expansion keeps no memory, so two requests give two signals.
TEST_F(DoorbellCallContentStoreImplTest, EveryExpansionIsAsked) {
  const auto store = makeStore();
  QSignalSpy expansions(store.get(), &DoorbellCallContentStore::windowExpansionRequested);
  store->expandCallWindow();
  store->expandCallWindow();
  EXPECT_EQ(expansions.size(), 2);
}

TEST_F(DoorbellCallContentStoreImplTest, AcceptanceUnmutesThePlayerOrTheOneMadeLater) {
  repository->state = PlayerStateClass::kLoaded;
  const auto playing = makeStore();
  ASSERT_TRUE(player()->muteAudio());
  playing->acceptCall();
  EXPECT_FALSE(player()->muteAudio());

  // A fresh repository, not yet loaded, is given only to the second store. That store has no
  // player to unmute at acceptance, so it must remember the acceptance and apply it when the
  // player is made.
  repository = std::make_shared<FakePlayerSourcesRepository>();
  const auto waiting = makeStore();
  waiting->acceptCall();
  EXPECT_EQ(waiting->playerStore(), nullptr);
  repository->changeState(PlayerStateClass::kLoaded);
  ASSERT_NE(waiting->playerStore(), nullptr);
  EXPECT_FALSE(waiting->playerStore()->muteAudio());
}

TEST_F(DoorbellCallContentStoreImplTest, LeavingLoadedDropsThePlayerAndASecondLoadedKeepsIt) {
  const auto store = makeStore();
  QtMessageCapture messages;
  repository->changeState(PlayerStateClass::kLoaded);
  // A QPointer turns null when its object is deleted, which lets the test tell a dropped player
  // from one that is merely no longer exposed.
  QPointer<RecordingPlayerStore> first = player();
  repository->changeState(PlayerStateClass::kLoaded);
  EXPECT_EQ(store->playerStore(), first);
  EXPECT_EQ(players.size(), 1u);

  repository->changeState(PlayerStateClass::kLimit);
  EXPECT_EQ(store->playerStore(), nullptr);
  // The store stops exposing the player at once, but the object itself goes only when the deferred
  // deletion is flushed.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(first, nullptr);

  repository->changeState(PlayerStateClass::kLoaded);
  EXPECT_NE(store->playerStore(), nullptr);
  EXPECT_EQ(players.size(), 2u);

  // Only this category's warnings are kept, so other captured messages do not matter. The first
  // comes from the repeated kLoaded and the second from kLimit; the last kLoaded adds none because
  // no player existed by then.
  std::vector<QString> warnings;
  for (const auto& message : messages.messages()) {
    if (message.category == QStringLiteral("doorbell_call_content_store") && message.type == QtWarningMsg) {
      warnings.push_back(message.text);
    }
  }
  EXPECT_EQ(warnings, (std::vector<QString>{QStringLiteral("Player store already exists"),
                                            QStringLiteral("Destroying player store due to new state kLimit")}));
}

TEST_F(DoorbellCallContentStoreImplTest, ARepositoryErrorOnlyLogs) {
  repository->state = PlayerStateClass::kLoaded;
  const auto store = makeStore();
  QtMessageCapture messages;

  Q_EMIT repository->errorOccurred(Server::kPermissionDenied);

  EXPECT_NE(store->playerStore(), nullptr);
  // Guards the back() calls below, which are undefined on an empty list.
  ASSERT_FALSE(messages.messages().empty());
  EXPECT_EQ(messages.messages().back().type, QtCriticalMsg);
  // The error is logged as its number, so kPermissionDenied appears as 3. The player survives it,
  // because only a state change drops it.
  EXPECT_EQ(messages.messages().back().text, QStringLiteral("Player repository error 3"));
}

TEST_F(DoorbellCallContentStoreImplTest, ResetVideoSinkReleasesThePlayersOutputWhenThereIsOne) {
  const auto store = makeStore();
  // No player exists yet, so this call must do nothing. The final list confirms it: one release,
  // after openLive.
  store->resetVideoSink();
  repository->changeState(PlayerStateClass::kLoaded);
  store->resetVideoSink();
  EXPECT_EQ(player()->calls, (std::vector<std::string>{"init", "openLive", "releaseVideoSinkRhiResources"}));
}

}  // namespace
}  // namespace desktop::videowall
