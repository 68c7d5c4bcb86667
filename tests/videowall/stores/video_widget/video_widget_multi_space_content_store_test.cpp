/*
 * Checks the content store behind the multi-space video widget against fakes for the service, the
 * sources repository and the player. An open call asks the injected factory for a repository of
 * the primary source. The repository's state then decides whether the store holds a player, and
 * the signal spies record what reaches the window. Tests steer this through shared fixture fields:
 * nextState and nextSources have to be set before the open, because the factory copies them into
 * the fake at that moment. Objects released with deleteLater() disappear only when the tests flush
 * deferred deletes themselves.
 */
#include "videowall/stores/video_widget/video_widget_multi_space_content_store.h"

#include "../fake_multi_space_video_wall_service.h"
#include "../fake_player_sources_repository.h"
#include "../recording_player_store.h"
#include "videowall/support/fake_user_settings_service.h"
#include "videowall/support/qt_message_capture.h"
#include "videowall/support/spdlog_capture.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QPointer>
#include <QSignalSpy>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace desktop::videowall {
namespace {

using test::FakeMultiSpaceVideoWallService;
using test::FakePlayerSourcesRepository;
using test::FakeUserSettingsService;
using test::QtMessageCapture;
using test::RecordingPlayerStore;
using test::SpdlogCapture;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using State = PlayerStateClass::PlayerState;

// The test program's application is made by the outside-camera tests' environment.


const QSourceId kPrimary{QStringLiteral("space-1"), QStringLiteral("edge-1"), QStringLiteral("channel-1")};
// Default-constructed id passed as the start source when a test wants no particular one; the
// player then gets no start options.
const QSourceId kNoStart;

// Sets only the kind and the two ids, which is enough for the start source lookup; other fields
// keep their defaults.
PlayerSourceData source(int kind, const char* edge, const char* channel) {
  PlayerSourceData data;
  data.sourceKind = kind;
  data.videoEdgeId = QString::fromUtf8(edge);
  data.channelId = QString::fromUtf8(channel);
  return data;
}

// Unpacks the first argument of each recorded emission, oldest first, so a test can compare the
// whole sequence at once. The spied signal must carry a State as its first argument.
std::vector<State> states(const QSignalSpy& spy) {
  std::vector<State> result;
  for (const auto& arguments : spy) {
    result.push_back(arguments.at(0).value<State>());
  }
  return result;
}

// Holds the fakes and records what the store asks for. The store itself is made by each test
// through makeStore(), so a test can change the limit, the context or the next repository
// beforehand.
class VideoWidgetMultiSpaceContentStoreTest : public ::testing::Test {
protected:
  // Registers the player factory in the shared context, so each player the store creates is also
  // noted in players. The lambda keeps a pointer to the fixture, so it must not be called after
  // the fixture is gone.
  VideoWidgetMultiSpaceContentStoreTest() {
    registerStoreFactory<IPlayerStore>(*context, [this](AbstractStore* parent) {
      auto* player = new RecordingPlayerStore(parent);
      // A QPointer does not own the player and turns null when the player is deleted, which is how
      // tests see that one has gone.
      players.emplace_back(player);
      return player;
    });
  }

  // Delivers deletions still queued when the test body ends, so that none spills over into the
  // next test.
  void TearDown() override { runDeferredDeletes(); }

  // The tests run no event loop, so a deleteLater() stays pending until it is pushed through. The
  // null receiver means the deletions of all objects are handled.
  static void runDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  // The content store under test, with sources the test controls.
  std::unique_ptr<VideoWidgetMultiSpaceContentStore> makeStore() {
    // The lambda runs when sources are requested, not when the store is built. It therefore sees
    // the values nextState and nextSources have at the open, and each request produces a new fake.
    return std::make_unique<VideoWidgetMultiSpaceContentStore>(
        &service, context, [this](MultiSpaceVideoWallService* given, const QSourceId& primary) {
          EXPECT_EQ(given, &service);
          repositoryRequests.push_back(primary);
          repository = std::make_shared<FakePlayerSourcesRepository>();
          repository->state = nextState;
          repository->sources = nextSources;
          return repository;
        });
  }

  // The latest player made, or null if there was none or it has since been deleted. Tests assert
  // that it is not null before using it where creation itself is in question.
  RecordingPlayerStore* player() const { return players.empty() ? nullptr : players.back().data(); }

  // Must stay above context, whose initializer takes its address; reverse destruction also
  // releases the fixture's context reference first.
  FakeUserSettingsService settings{nullptr};
  std::shared_ptr<StoreContext> context = std::make_shared<StoreContext>(&settings, Application::kVideoWallApp);
  FakeMultiSpaceVideoWallService service{nullptr};
  // Only the fake from the latest request; a reopen replaces it and so drops the fixture's
  // reference to the earlier one.
  std::shared_ptr<FakePlayerSourcesRepository> repository;
  // With the default kLoading an open makes no player until the test calls changeState().
  State nextState = PlayerStateClass::kLoading;
  QList<PlayerSourceData> nextSources;
  std::vector<QSourceId> repositoryRequests;
  // Entries are never removed, so the size counts every player made, while deleted ones remain as
  // null entries.
  std::vector<QPointer<RecordingPlayerStore>> players;
};

TEST_F(VideoWidgetMultiSpaceContentStoreTest, StartsWithItsViewTheServicesLimitAndNoPlayer) {
  // Set before the store exists, so the store has to pick up the current value at construction and
  // not only follow later changes.
  service.setLimit(12);
  const auto store = makeStore();

  EXPECT_EQ(store->componentUrl(), QUrl(QStringLiteral("qrc:/qt/qml/videowall/views/VideoWidgetMultiSpace.qml")));
  EXPECT_EQ(store->titleKey(), QStringLiteral("video_widget_title"));
  EXPECT_EQ(store->windowId(), QStringLiteral("videoWidget"));
  // Reads through Qt's property system, which checks that the property is declared under this name
  // and not just that the getter works.
  EXPECT_EQ(store->property("windowId").toString(), QStringLiteral("videoWidget"));
  EXPECT_EQ(store->limitExceededValue(), 12);
  EXPECT_EQ(store->getVideoWidgetState(), PlayerStateClass::kLoading);
  EXPECT_EQ(store->playerStore(), nullptr);
  // Construction alone requests no sources; that waits for an open call.
  EXPECT_TRUE(repositoryRequests.empty());
}

TEST_F(VideoWidgetMultiSpaceContentStoreTest, TheLimitFollowsTheService) {
  const auto store = makeStore();
  QSignalSpy limits(store.get(), &VideoWidgetMultiSpaceContentStore::limitExceededValueChanged);

  service.setLimit(25);
  // The repeated 25 must not be reported again: three calls give two signals, 25 and then 30.
  service.setLimit(25);
  service.setLimit(30);

  EXPECT_EQ(store->limitExceededValue(), 30);
  ASSERT_EQ(limits.size(), 2);
  EXPECT_EQ(limits.at(0).at(0).toInt(), 25);
  EXPECT_EQ(limits.at(1).at(0).toInt(), 30);
}

// QML handlers can reach signal arguments by their declared names, so renaming a parameter in the
// header can break them although the C++ still compiles.
TEST_F(VideoWidgetMultiSpaceContentStoreTest, TheStateSignalNamesItsArgumentState) {
  const QMetaMethod signal = QMetaMethod::fromSignal(&VideoWidgetMultiSpaceContentStore::videoWidgetStateChanged);
  EXPECT_EQ(signal.parameterNames(), QList<QByteArray>{"state"});
  const QMetaMethod players = QMetaMethod::fromSignal(&VideoWidgetMultiSpaceContentStore::playerStoreChanged);
  EXPECT_EQ(players.parameterNames(), QList<QByteArray>{"value"});
}

// The repository's state as it reaches the window: a player only while the sources are loaded.
struct StateCase {
  const char* name;
  // States the repository moves through after the open, in order.
  std::vector<State> changes;
  // Includes the kLoading that the open itself reports, so it is never empty and its last entry is
  // also the state expected at the end.
  std::vector<State> emitted;
  // Players created in total, including those already deleted.
  int playersMade;
  bool hasPlayer;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of a byte
// dump.
void PrintTo(const StateCase& c, std::ostream* os) {
  *os << c.name;
}

class StateHandlerTest : public VideoWidgetMultiSpaceContentStoreTest,
                         public ::testing::WithParamInterface<StateCase> {};

TEST_P(StateHandlerTest, KeepsAPlayerExactlyWhileLoaded) {
  const auto store = makeStore();
  // Attached before the open, because the first kLoading is emitted during that call.
  QSignalSpy emitted(store.get(), &VideoWidgetMultiSpaceContentStore::videoWidgetStateChanged);
  store->openLive(kPrimary, kNoStart);

  for (const State state : GetParam().changes) {
    repository->changeState(state);
  }
  // A player released with deleteLater() would otherwise still be alive and fail the checks below.
  runDeferredDeletes();

  EXPECT_EQ(states(emitted), GetParam().emitted);
  EXPECT_EQ(static_cast<int>(players.size()), GetParam().playersMade);
  EXPECT_EQ(store->playerStore() != nullptr, GetParam().hasPlayer);
  // Every player but the shown one is gone.
  for (const auto& made : players) {
    // For a deleted player both sides are false. For a live one the right side is true only if the
    // store shows it, so a leftover live player gives true against false and fails.
    EXPECT_EQ(made.data() != nullptr, made.data() == store->playerStore() && made.data() != nullptr);
  }
  EXPECT_EQ(store->getVideoWidgetState(), GetParam().emitted.back());
}

// In BackFromTheLimit the first kLoaded makes one player, kLimit drops it and the second kLoaded
// makes another, hence two made and one shown. LimitFirst never loads, so nothing is made. The
// case names become part of the test names and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Repository, StateHandlerTest,
    ::testing::Values(
        StateCase{"StillLoading", {}, {PlayerStateClass::kLoading}, 0, false},
        StateCase{"Loaded", {PlayerStateClass::kLoaded}, {PlayerStateClass::kLoading, PlayerStateClass::kLoaded}, 1,
                  true},
        StateCase{"LoadedThenLimit",
                  {PlayerStateClass::kLoaded, PlayerStateClass::kLimit},
                  {PlayerStateClass::kLoading, PlayerStateClass::kLoaded, PlayerStateClass::kLimit},
                  1,
                  false},
        StateCase{"LoadedThenRemoved",
                  {PlayerStateClass::kLoaded, PlayerStateClass::kRemoved},
                  {PlayerStateClass::kLoading, PlayerStateClass::kLoaded, PlayerStateClass::kRemoved},
                  1,
                  false},
        StateCase{"BackFromTheLimit",
                  {PlayerStateClass::kLoaded, PlayerStateClass::kLimit, PlayerStateClass::kLoaded},
                  {PlayerStateClass::kLoading, PlayerStateClass::kLoaded, PlayerStateClass::kLimit,
                   PlayerStateClass::kLoaded},
                  2,
                  true},
        StateCase{"LimitFirst", {PlayerStateClass::kLimit}, {PlayerStateClass::kLoading, PlayerStateClass::kLimit},
                  0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VideoWidgetMultiSpaceContentStoreTest, OpenLiveAsksForThePrimarysSourcesOnce) {
  const auto store = makeStore();

  store->openLive(kPrimary, kNoStart);

  ASSERT_EQ(repositoryRequests.size(), 1u);
  EXPECT_EQ(repositoryRequests[0], kPrimary);
}

TEST_F(VideoWidgetMultiSpaceContentStoreTest, ALoadedLivePlayerIsSetUpForTheWindowAndPlaysLive) {
  // The repository is already loaded when the store receives it, so the player has to appear
  // within openLive() without any later state change.
  nextState = PlayerStateClass::kLoaded;
  const auto store = makeStore();
  QSignalSpy playerChanges(store.get(), &VideoWidgetMultiSpaceContentStore::playerStoreChanged);

  store->openLive(kPrimary, kNoStart);

  RecordingPlayerStore* made = player();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(store->playerStore(), made);
  EXPECT_EQ(made->parent(), store.get());
  ASSERT_EQ(playerChanges.size(), 1);
  EXPECT_EQ(playerChanges.at(0).at(0).value<IPlayerStore*>(), made);
  EXPECT_FALSE(made->disableSourceSave());
  EXPECT_TRUE(made->inActiveWindow());
  EXPECT_TRUE(made->disableSimultaneousPlayback());
  EXPECT_FALSE(made->muteAudio());
  EXPECT_FALSE(made->disableArchivePosSave());
  EXPECT_EQ(made->windowId(), QStringLiteral("videoWidget"));
  EXPECT_EQ(made->visibility(), QStringLiteral("expanded"));
  EXPECT_EQ(made->initSpaceLocator, "space-1");
  EXPECT_EQ(made->initEdgeId, kPrimary.videoEdgeId);
  EXPECT_EQ(made->initChannelId, kPrimary.channelId);
  EXPECT_EQ(made->initRepository, repository);
  EXPECT_EQ(made->initStartOptions, std::nullopt);
  // The order matters: the player is given its source and repository by init before it is told to
  // play.
  EXPECT_THAT(made->calls, ElementsAre("init", "openLive"));
}

TEST_F(VideoWidgetMultiSpaceContentStoreTest, AnArchiveRequestOpensTheArchiveAtItsTime) {
  nextState = PlayerStateClass::kLoaded;
  const auto store = makeStore();

  // The time does not fit in 32 bits, so a narrowing on its way to the player would change the
  // recorded call.
  store->openArchive(kPrimary, kNoStart, 1700000000123);

  ASSERT_NE(player(), nullptr);
  EXPECT_TRUE(player()->disableArchivePosSave());
  EXPECT_THAT(player()->calls, ElementsAre("init", "openArchive(1700000000123)"));
}

TEST_F(VideoWidgetMultiSpaceContentStoreTest, TheNextPlayerStartsWithTheVisibilityTheLastOneHad) {
  const auto store = makeStore();
  store->openLive(kPrimary, kNoStart);
  repository->changeState(PlayerStateClass::kLoaded);
  // kLimit leaves the store without a player, so this value has to outlast the one it was set on.
  // The second player then starts as "fullscreen" instead of the initial "expanded".
  player()->setVisibility(QStringLiteral("fullscreen"));

  repository->changeState(PlayerStateClass::kLimit);
  repository->changeState(PlayerStateClass::kLoaded);

  ASSERT_EQ(players.size(), 2u);
  EXPECT_EQ(player()->visibility(), QStringLiteral("fullscreen"));
}

// Which source a player starts on.
struct StartCase {
  const char* name;
  QSourceId start;
  QList<PlayerSourceData> sources;
  // Empty when the player should start without a chosen source.
  std::optional<IPlayerStore::PlayerStartOptions> expected;
  // Whether the store should query the repository's source list at all; without a usable start id
  // it has nothing to look up.
  bool listsSources;
};

void PrintTo(const StartCase& c, std::ostream* os) {
  *os << c.name;
}

class StartOptionsTest : public VideoWidgetMultiSpaceContentStoreTest,
                         public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartOptionsTest, TheStartSourceCountsOnlyWhenItIsAmongThePrimarysSources) {
  nextState = PlayerStateClass::kLoaded;
  nextSources = GetParam().sources;
  const auto store = makeStore();

  store->openLive(kPrimary, GetParam().start);

  ASSERT_NE(player(), nullptr);
  EXPECT_EQ(player()->initStartOptions, GetParam().expected);
  if (GetParam().listsSources) {
    // The list is requested for the primary's ids, not for those of the start source.
    EXPECT_EQ(repository->lastListed, (std::array{kPrimary.spaceId, kPrimary.videoEdgeId, kPrimary.channelId}));
  } else {
    // Three empty strings are the untouched default, meaning no list was requested.
    EXPECT_EQ(repository->lastListed, (std::array<QString, 3>{}));
  }
}

// The first two entries share edge and channel and differ only in kind, so a lookup by ids alone
// would stop at the wrong one.
const QList<PlayerSourceData> kSources{source(3, "edge-1", "channel-1"), source(1, "edge-1", "channel-1"),
                                       source(2, "nvr-1", "nvr-channel-4")};

// TheRecorder matches the third entry by edge and channel and takes its kind, 2. Unknown does
// query the list but finds no match, so the player is still made, only without start options.
// StartWithoutChannel has an edge but an empty channel and counts as no start.
INSTANTIATE_TEST_SUITE_P(
    Start, StartOptionsTest,
    ::testing::Values(
        StartCase{"NoStart", {}, kSources, std::nullopt, false},
        StartCase{"StartWithoutChannel",
                  {QStringLiteral("space-1"), QStringLiteral("nvr-1"), QString()},
                  kSources,
                  std::nullopt,
                  false},
        StartCase{"TheRecorder",
                  {QStringLiteral("space-1"), QStringLiteral("nvr-1"), QStringLiteral("nvr-channel-4")},
                  kSources,
                  IPlayerStore::PlayerStartOptions{QStringLiteral("nvr-1"), QStringLiteral("nvr-channel-4"), 2},
                  true},
        // The cloud archive comes first in the list but is never a start source.
        StartCase{"TheCameraNotItsCloudArchive",
                  kPrimary,
                  kSources,
                  IPlayerStore::PlayerStartOptions{kPrimary.videoEdgeId, kPrimary.channelId, 1},
                  true},
        StartCase{"OnlyTheCloudArchive", kPrimary, {source(3, "edge-1", "channel-1")}, std::nullopt, true},
        StartCase{"Unknown",
                  {QStringLiteral("space-1"), QStringLiteral("nvr-9"), QStringLiteral("nvr-channel-9")},
                  kSources,
                  std::nullopt,
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VideoWidgetMultiSpaceContentStoreTest, AStartSourceOfAnotherSpaceFailsTheCheckAndChangesNothing) {
  nextState = PlayerStateClass::kLoaded;
  const auto store = makeStore();
  QSignalSpy emitted(store.get(), &VideoWidgetMultiSpaceContentStore::videoWidgetStateChanged);
  SpdlogCapture log;

  // Edge and channel equal the primary's, so only the space differs. With nextState at kLoaded a
  // player would appear if the open went ahead.
  store->openLive(kPrimary, {QStringLiteral("space-2"), QStringLiteral("edge-1"), QStringLiteral("channel-1")});

  EXPECT_TRUE(players.empty());
  EXPECT_EQ(store->playerStore(), nullptr);
  EXPECT_EQ(emitted.size(), 0);
  ASSERT_EQ(log.lines().size(), 1u);
  // The expected text stops at the colon after the path, so the line number of the check may
  // change freely.
  EXPECT_THAT(log.lines()[0],
              HasSubstr("critical: Check failed: !(sameSpace) - startSourceId and primarySourceId must belong to "
                        "the same space at source/videowall/stores/video_widget/video_widget_multi_space_content_store.cpp:"));
}

TEST_F(VideoWidgetMultiSpaceContentStoreTest, RepositoryErrorsAreForwarded) {
  const auto store = makeStore();
  QSignalSpy errors(store.get(), &VideoWidgetMultiSpaceContentStore::errorOccurred);
  store->openLive(kPrimary, kNoStart);

  Q_EMIT repository->errorOccurred(Server::Error::kNotFound);

  EXPECT_EQ(errors.size(), 1);
}

TEST_F(VideoWidgetMultiSpaceContentStoreTest, AReopenLetsTheEarlierSourcesAndPlayerGo) {
  nextState = PlayerStateClass::kLoaded;
  const auto store = makeStore();
  QSignalSpy errors(store.get(), &VideoWidgetMultiSpaceContentStore::errorOccurred);
  store->openLive(kPrimary, kNoStart);
  // A weak pointer, so the test does not itself keep the first repository alive. The second open
  // reassigns the fixture's pointer, and expiry then shows that the store has let go as well.
  const std::weak_ptr<FakePlayerSourcesRepository> first = repository;
  QPointer<RecordingPlayerStore> firstPlayer = player();

  const QSourceId other{QStringLiteral("space-1"), QStringLiteral("edge-2"), QStringLiteral("channel-2")};
  store->openArchive(other, kNoStart, 42);
  runDeferredDeletes();

  EXPECT_EQ(firstPlayer, nullptr);
  EXPECT_TRUE(first.expired());
  ASSERT_EQ(players.size(), 2u);
  EXPECT_EQ(store->playerStore(), player());
  EXPECT_EQ(player()->initEdgeId, other.videoEdgeId);
  EXPECT_THAT(player()->calls, ElementsAre("init", "openArchive(42)"));
  EXPECT_EQ(repositoryRequests.back(), other);
  EXPECT_EQ(errors.size(), 0);
}

TEST_F(VideoWidgetMultiSpaceContentStoreTest, WithoutAPlayerFactoryTheContentReportsAnError) {
  FakeUserSettingsService otherSettings(nullptr);
  // Replaces the context before the store is made; the player factory was registered only in the
  // old one.
  context = std::make_shared<StoreContext>(&otherSettings, Application::kVideoWallApp);
  nextState = PlayerStateClass::kLoaded;
  const auto store = makeStore();
  QSignalSpy errors(store.get(), &VideoWidgetMultiSpaceContentStore::errorOccurred);
  QSignalSpy emitted(store.get(), &VideoWidgetMultiSpaceContentStore::videoWidgetStateChanged);
  QtMessageCapture capture;

  store->openLive(kPrimary, kNoStart);

  EXPECT_EQ(store->playerStore(), nullptr);
  EXPECT_EQ(errors.size(), 1);
  // The repository is loaded, yet no state is reported: a failed player creation produces the
  // error signal alone.
  EXPECT_EQ(emitted.size(), 0);
  EXPECT_THAT(capture.messages(),
              ElementsAre(QtMessageCapture::Message{QtWarningMsg, QStringLiteral("default"),
                                                    QStringLiteral("Failed to create store desktop::videowall::IPlayerStore")},
                          QtMessageCapture::Message{
                              QtWarningMsg, QStringLiteral("default"),
                              QStringLiteral("Failed to create player store: Store factory not found in container")}));
}

// The real sources of a video-wall channel, through the service's subscription.
TEST_F(VideoWidgetMultiSpaceContentStoreTest, ByDefaultTheSourcesComeFromTheVideoWallService) {
  // Built without a sources factory, unlike the stores from makeStore(), so the store uses its
  // default sources.
  VideoWidgetMultiSpaceContentStore store(&service, context);
  QSignalSpy emitted(&store, &VideoWidgetMultiSpaceContentStore::videoWidgetStateChanged);

  store.openLive(kPrimary, kNoStart);
  ASSERT_EQ(service.subscriptions.size(), 1u);
  const auto& subscription = service.subscriptions.begin()->second;
  EXPECT_EQ(service.subscriptions.begin()->first,
            (FakeMultiSpaceVideoWallService::Key{kPrimary.spaceId, kPrimary.videoEdgeId, kPrimary.channelId}));
  subscription->setState(PlayerStateClass::kLoaded);
  ASSERT_NE(store.playerStore(), nullptr);
  subscription->setState(PlayerStateClass::kRemoved);

  // Holds without flushing deferred deletes, so the store clears its pointer at once, whenever the
  // player object itself is destroyed.
  EXPECT_EQ(store.playerStore(), nullptr);
  EXPECT_EQ(states(emitted),
            (std::vector<State>{PlayerStateClass::kLoading, PlayerStateClass::kLoaded, PlayerStateClass::kRemoved}));
}

}  // namespace
}  // namespace desktop::videowall
