/*
 * Tests the rules that decide when an idle video source goes to sleep, and how consumers share the
 * object that applies them. A scripted repository supplies the pause length and announces changes,
 * while tests call the subscription's methods directly and watch its wakeUp and sleep signals. A
 * table of step sequences covers the countdown on real, short timers; separate tests cover missing
 * data, a missing repository and the service that hands subscriptions out.
 */
#include <main_thread_test.h>
#include <videowall/repositories/player_data_repository/i_player_sources_repository.h>
#include <videowall/services/power_management_service/power_management_service_impl.h>
#include <videowall/services/power_management_service/power_management_subscription_impl.h>
#include <videowall/support/qt_message_capture.h>
#include <videowall/support/spdlog_capture.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace desktop::videowall {
namespace {

using namespace std::chrono_literals;
using SleepState = PowerManagementSubscriptionImpl::SleepState;

// A repository whose state and sources the test sets.
class ScriptedRepository : public IPlayerSourcesRepository {
public:
  void init(QString) override {}
  bool isLoading() const override { return state == PlayerStateClass::kLoading; }
  PlayerStateClass::PlayerState getState() const override { return state; }
  QList<PlayerSourceData> listSources(QString spaceId, QString videoEdgeId, QString channelId) override {
    // Remembered so that a test can check that the subscription asks for its own source.
    asked = {spaceId, videoEdgeId, channelId};
    return sources;
  }

  // An NVR entry first, then the primary entry with that pause interval.
  void setPause(std::optional<std::chrono::milliseconds> pause) {
    PlayerSourceData nvr;
    nvr.sourceKind = 2;
    // Deliberately tiny and different from the primary's pause: picking the wrong entry would show
    // up in interval() or as a far too early sleep.
    nvr.pauseInterval = 1ms;
    PlayerSourceData primary;
    primary.sourceKind = 1;
    primary.pauseInterval = pause;
    sources = {nvr, primary};
    // Emitted whatever state is set, so a test can announce data while the repository still counts
    // as loading.
    Q_EMIT updated();
  }

  // Loaded from the start, so a subscription can read its pause while it is being constructed.
  PlayerStateClass::PlayerState state = PlayerStateClass::kLoaded;
  QList<PlayerSourceData> sources;
  QSourceId asked;
};

const QSourceId kSource{"s1", "e1", "c1"};
constexpr auto kPause = 60ms;
// Leaves a 60 ms countdown, or the 80 ms one used below, ample room to fire on a busy machine.
constexpr auto kLongerThanPause = 400ms;

struct CountdownCase {
  // Becomes part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  std::string name;
  std::string steps;   // "schedule", "frame", "lock", "unlock", "wait", "pause:N" (ms, "-" absent), "loading"
  std::string events;  // "wakeUp", "sleep", in order
  SleepState state;
};

class PowerManagementCountdownTest : public MainThreadTest, public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(PowerManagementCountdownTest, FollowsTheSteps) {
  auto repository = std::make_shared<ScriptedRepository>();
  // Set before the subscription exists, so this pause is read at construction and not through the
  // updated signal.
  repository->setPause(kPause);
  PowerManagementSubscriptionImpl subscription(kSource, repository);
  EXPECT_EQ(repository->asked, kSource);
  // Each event is added with a leading space, so two of them read " wakeUp sleep" until the
  // comparison below drops the first character.
  std::string events;
  QObject::connect(&subscription, &PowerManagementSubscription::wakeUp, [&] { events += " wakeUp"; });
  QObject::connect(&subscription, &PowerManagementSubscription::sleep, [&] { events += " sleep"; });
  std::istringstream steps(GetParam().steps);
  for (std::string step; steps >> step;) {
    if (step == "schedule") {
      subscription.scheduleSleeping();
    } else if (step == "frame") {
      subscription.startSleepCountdown();
    } else if (step == "lock") {
      subscription.lockSleeping();
    } else if (step == "unlock") {
      subscription.unlockSleeping();
    } else if (step == "wait") {
      spin(kLongerThanPause);
    } else if (step == "loading") {
      // Changes the state without a signal; it takes effect with the next "pause:" step, which
      // announces new data from a repository that is still loading.
      repository->state = PlayerStateClass::kLoading;
    } else if (step.starts_with("pause:")) {
      // Skips the six characters of "pause:", so "pause:80" leaves "80". A "-" stands for an entry
      // without a pause, and stoll is needed for the value above the int range.
      const std::string value = step.substr(6);
      repository->setPause(value == "-" ? std::nullopt
                                        : std::optional(std::chrono::milliseconds(std::stoll(value))));
    } else {
      // Ends the test, so a misspelt step cannot pass as one that does nothing.
      FAIL() << "unknown step " << step;
    }
  }
  // The empty case is kept apart because substr(1) throws on an empty string.
  EXPECT_EQ(events.empty() ? events : events.substr(1), GetParam().events);
  EXPECT_EQ(subscription.state(), GetParam().state);
}

// In "schedule frame wait", schedule emits wakeUp and leaves the state pending, frame starts the
// 60 ms countdown, and the 400 ms wait lets it end in sleep. kScheduled appears both while a
// countdown runs, as after "schedule frame pause:60", and when no sleep will come, as with a pause
// of 0. In the loading case the announced 0 is ignored, so the old 60 ms still lead to sleep.
INSTANTIATE_TEST_SUITE_P(
    Steps, PowerManagementCountdownTest,
    ::testing::Values(
        CountdownCase{"SleepsAfterThePauseSinceTheFirstFrame", "schedule frame wait", "wakeUp sleep", SleepState::kSleeping},
        CountdownCase{"NoFrameNoCountdown", "schedule wait", "wakeUp", SleepState::kPending},
        CountdownCase{"FrameWithoutActivationDoesNothing", "frame wait", "", SleepState::kIdle},
        CountdownCase{"ActivationDuringTheCountdownStopsIt", "schedule frame schedule wait", "wakeUp wakeUp",
                      SleepState::kPending},
        CountdownCase{"ActivationAfterSleepWakesAndCountsAgain", "schedule frame wait schedule frame wait",
                      "wakeUp sleep wakeUp sleep", SleepState::kSleeping},
        CountdownCase{"PauseZeroNeverSleeps", "pause:0 schedule frame wait", "wakeUp", SleepState::kScheduled},
        CountdownCase{"NoPauseNeverSleeps", "pause:- schedule frame wait", "wakeUp", SleepState::kScheduled},
        CountdownCase{"LockedActivationAndFramesDoNothing", "lock schedule frame wait", "", SleepState::kLocked},
        CountdownCase{"LockStopsTheCountdown", "schedule frame lock wait", "wakeUp", SleepState::kLocked},
        CountdownCase{"LocksDoNotNest", "lock lock unlock frame wait", "", SleepState::kIdle},
        CountdownCase{"UnlockedSourceCountsAfterTheNextActivation", "lock unlock schedule frame wait",
                      "wakeUp sleep", SleepState::kSleeping},
        CountdownCase{"LockWhileSleepingWakesNothing", "schedule frame wait lock", "wakeUp sleep", SleepState::kLocked},
        CountdownCase{"NewPauseWhileCountingRestartsAndWakes", "schedule frame pause:80 wait",
                      "wakeUp wakeUp sleep", SleepState::kSleeping},
        CountdownCase{"NewPauseWhilePendingIsOnlyStored", "schedule pause:80", "wakeUp", SleepState::kPending},
        CountdownCase{"NewPauseWhileSleepingIsOnlyStored", "schedule frame wait pause:80", "wakeUp sleep",
                      SleepState::kSleeping},
        // 2^32 + 60 ms: a Qt timer's int milliseconds would keep 60 of them.
        CountdownCase{"APauseBeyondATimersRangeIsNotCutShort", "pause:4294967356 schedule frame wait", "wakeUp",
                      SleepState::kScheduled},
        CountdownCase{"SamePauseChangesNothing", "schedule frame pause:60", "wakeUp", SleepState::kScheduled},
        CountdownCase{"AnUnloadedRepositoryIsNotRead", "loading pause:0 schedule frame wait", "wakeUp sleep",
                      SleepState::kSleeping}),
    [](const auto& info) { return info.param.name; });

TEST_F(MainThreadTest, ARepositoryWithoutPrimarySourceKeepsThePause) {
  auto repository = std::make_shared<ScriptedRepository>();
  repository->setPause(kPause);
  PowerManagementSubscriptionImpl subscription(kSource, repository);
  // Installed after construction, so the messages seen come from the update below.
  test::QtMessageCapture capture;
  PlayerSourceData nvr;
  nvr.sourceKind = 2;
  // Replaces the list directly, because setPause would add a primary entry again. The pause must
  // stay at 60 ms and not turn into the NVR entry's unset one.
  repository->sources = {nvr};
  Q_EMIT repository->updated();
  ASSERT_FALSE(capture.messages().empty());
  EXPECT_EQ(capture.messages().back().text,
            "No primary source found QSourceId(spaceId=s1,videoEdgeId=e1,channelId=c1)");
  EXPECT_EQ(capture.messages().back().category, "power_management_service");
  EXPECT_EQ(subscription.interval(), kPause);
}

TEST_F(MainThreadTest, ASubscriptionWithoutRepositoryStaysInert) {
  // Has to exist before the subscription, whose constructor writes the line.
  const test::SpdlogCapture capture;
  PowerManagementSubscriptionImpl subscription(kSource, nullptr);
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_TRUE(capture.lines().front().starts_with("critical: Check failed: !(_repository) - Invalid data repository at "))
      << capture.lines().front();
  bool slept = false;
  QObject::connect(&subscription, &PowerManagementSubscription::sleep, [&] { slept = true; });
  // The failed check does not stop the program, so these calls still have to work. They must start
  // no countdown, and the interval stays 0.
  subscription.scheduleSleeping();
  subscription.startSleepCountdown();
  spin(100ms);
  EXPECT_FALSE(slept);
  EXPECT_EQ(subscription.interval(), 0ms);
}

TEST_F(MainThreadTest, ConsumersOfASourceShareOneSubscription) {
  PowerManagementServiceImpl service(nullptr);
  test::QtMessageCapture capture;
  auto first = std::make_shared<ScriptedRepository>();
  first->setPause(kPause);
  auto second = std::make_shared<ScriptedRepository>();
  second->setPause(5000ms);
  auto a = service.subscribe(kSource, first);
  auto b = service.subscribe(kSource, second);
  EXPECT_EQ(a, b);
  // The second subscribe call reuses the object and its repository, so the 5000 ms offered by the
  // other repository have no effect.
  EXPECT_EQ(dynamic_cast<PowerManagementSubscriptionImpl&>(*a).interval(), kPause);
  auto other = service.subscribe({"s1", "e1", "c2"}, second);
  EXPECT_NE(other, a);

  int wakeUps = 0;
  QObject::connect(a.get(), &PowerManagementSubscription::wakeUp, [&] { ++wakeUps; });
  service.wakeUpSubscription(kSource);
  // Nobody subscribed to this source, so the call must pass without effect; the counter stays at
  // 1.
  service.wakeUpSubscription({"s9", "e1", "c1"});
  EXPECT_EQ(wakeUps, 1);
  // Waking through the service emits the signal but schedules nothing: the state remains idle.
  EXPECT_EQ(dynamic_cast<PowerManagementSubscriptionImpl&>(*a).state(), SleepState::kIdle);

  // Both handles must go before the subscription is destroyed; the service must not keep it alive
  // itself.
  a.reset();
  b.reset();
  // The service still has to cope with the id of a subscription that is gone.
  service.wakeUpSubscription(kSource);
  auto again = service.subscribe(kSource, second);
  // The new object reads the repository passed with this call, so no pause is carried over from
  // the destroyed one.
  EXPECT_EQ(dynamic_cast<PowerManagementSubscriptionImpl&>(*again).interval(), 5000ms);

  std::vector<std::string> lines;
  for (const auto& message : capture.messages()) {
    // Narrows the capture to lifecycle lines, so other messages of the category do not disturb the
    // comparison.
    if (message.category == "power_management_service" && message.text.contains("subscription for")) {
      lines.push_back(message.text.toStdString());
    }
  }
  const std::string id = "QSourceId(spaceId=s1,videoEdgeId=e1,channelId=c1)";
  // The order proves that destruction came before the second creation. The last two subscriptions
  // are still held when the lines are collected, so no destroying line for them is expected.
  EXPECT_EQ(lines, (std::vector<std::string>{"creating subscription for " + id, "reusing subscription for " + id,
                                             "creating subscription for QSourceId(spaceId=s1,videoEdgeId=e1,channelId=c2)",
                                             "destroying subscription for " + id, "creating subscription for " + id}));
}

}  // namespace
}  // namespace desktop::videowall
