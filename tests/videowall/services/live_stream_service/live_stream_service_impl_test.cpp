/*
 * Drives the live stream service with recording fakes in place of its live stores, power
 * management and repositories. The fixture registers a store factory with the store context, so
 * subscribing creates a store the test can reach, and emitting that store's signals plays the
 * camera's part. The power fake hands out subscriptions whose sleep and wake-up signals the tests
 * send themselves. A test mostly subscribes, sends signals, then reads versions, images and
 * counters. Callers own subscriptions through shared pointers, so how long a test holds one
 * matters. A separate test runs the registered program stores over a recorded streaming service.
 */
#include "videowall/services/live_stream_service/live_stream_service_impl.h"

#include "videowall/repositories/player_data_repository/i_player_sources_repository.h"
#include "videowall/repositories/player_data_repository/player_sources_repository_factory.h"
#include "videowall/services/power_management_service/power_management_service.h"
#include "videowall/services/service_container.h"
#include "videowall/services/store_context_service/store_context_service_impl.h"
#include "videowall/stores/framework/store_context.h"
#include "videowall/stores/player/live_store.h"
#include "videowall/support/environment_value.h"
#include "videowall/support/fake_user_settings_service.h"
#include "videowall/support/gui_application_environment.h"
#include "videowall/support/qt_message_capture.h"
#include "videowall/support/spdlog_capture.h"
#include "videowall/support/stream_test_kit.h"

#include <orvo/video/v1/metadata/metadata.pb.h>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <thread>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace desktop::videowall {
namespace {

using test::EnvironmentValue;
using test::QtMessageCapture;

// Registered during static initialisation so that it is in place before the first test runs; gtest
// takes ownership of the object.
const auto* const kApp = ::testing::AddGlobalTestEnvironment(new test::GuiApplicationEnvironment);

// Records what its owner asks of it; the test emits its signals.
class RecordingLiveStore : public LiveStore {
  Q_OBJECT

public:
  using LiveStore::LiveStore;

  void play(QString spaceLocator, QString videoEdgeId, QString channelId, QString mediaDeviceId) override {
    // The arguments are kept in call order, so a test can compare the whole request at once.
    plays.push_back({spaceLocator, videoEdgeId, channelId, mediaDeviceId});
    playing = true;
  }
  void stop() override {
    // Counted apart from reset, which clears the playing flag without adding a stop.
    ++stops;
    playing = false;
  }
  void reset() override { playing = false; }
  bool isPlaying() const override { return playing; }
  bool isConnecting() const override { return false; }
  bool hasFailed() const override { return false; }

  std::vector<std::array<QString, 4>> plays;
  int stops = 0;
  bool playing = false;
};

// Counts the calls that schedule sleep and start the countdown, and ignores the locks. No timer
// runs: a subscription sleeps or wakes just when the test calls sendSleep or sendWakeUp, which
// keeps the tests independent of time.
class RecordingPowerSubscription : public PowerManagementSubscription {
  Q_OBJECT

public:
  using PowerManagementSubscription::PowerManagementSubscription;
  void scheduleSleeping() override { ++schedules; }
  void lockSleeping() override {}
  void unlockSleeping() override {}
  void startSleepCountdown() override { ++countdowns; }

  void sendSleep() { Q_EMIT sleep(); }
  void sendWakeUp() { Q_EMIT wakeUp(); }

  int schedules = 0;
  int countdowns = 0;
};

// Reports itself loaded from the start and lists no sources, so nothing waits for data; the one
// thing recorded is the id passed to init.
class RecordingRepository : public IPlayerSourcesRepository {
  Q_OBJECT

public:
  using IPlayerSourcesRepository::IPlayerSourcesRepository;
  void init(QString id) override { initialisedWith.push_back(id); }
  bool isLoading() const override { return false; }
  PlayerStateClass::PlayerState getState() const override { return PlayerStateClass::kLoaded; }
  QList<PlayerSourceData> listSources(QString, QString, QString) override { return {}; }
  std::vector<QString> initialisedWith;
};

// Notes each subscribe call and hands back a fresh fake subscription, without sharing or reuse, so
// the length of the list equals the number of calls since it was last cleared.
class RecordingPowerManagement : public PowerManagementService {
  Q_OBJECT

public:
  using PowerManagementService::PowerManagementService;

  std::shared_ptr<PowerManagementSubscription> subscribe(
      const QSourceId& id, std::shared_ptr<IPlayerSourcesRepository> repository) override {
    auto subscription = std::make_shared<RecordingPowerSubscription>();
    // The cast gives null for a repository of another type, which the tests rule out by checking
    // the pointer. The subscription is stored in a weak pointer below, so this record does not
    // prolong its life.
    subscriptions.push_back({id, std::dynamic_pointer_cast<RecordingRepository>(repository), subscription});
    return subscription;
  }
  void wakeUpSubscription(const QSourceId& id) override { wokenUp.push_back(id); }

  struct Subscribed {
    QSourceId id;
    std::shared_ptr<RecordingRepository> repository;
    std::weak_ptr<RecordingPowerSubscription> subscription;
  };
  std::vector<Subscribed> subscriptions;
  std::vector<QSourceId> wokenUp;
};

// Makes the repository type that the power fake casts back to, which lets a test see what the
// service did with it.
class RepositoryFactory : public PlayerSourcesRepositoryFactory {
public:
  std::shared_ptr<IPlayerSourcesRepository> create() const override { return std::make_shared<RecordingRepository>(); }
};

std::shared_ptr<AVFrame> flatFrame(AVPixelFormat format, int width, int height) {
  std::shared_ptr<AVFrame> frame(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
  // These three fields must be set before the buffer is requested, because its layout follows from
  // them.
  frame->format = format;
  frame->width = width;
  frame->height = height;
  EXPECT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
  // The null check stops after the planes a format has: two for NV12, one for the packed 4:1:1
  // format.
  for (int plane = 0; plane < 3 && frame->data[plane]; ++plane) {
    // The luma plane and 4:2:2 chroma have full height; other chroma planes have half, rounded up,
    // so a height of 6 gives 3 rows.
    const int rows = plane == 0 || format == AV_PIX_FMT_YUV422P ? height : (height + 1) / 2;
    // One call fills the plane, padding included, as its rows lie one after another at linesize
    // distance. The value 128 everywhere gives a plain mid grey; these tests look at size and
    // format, not colour.
    std::memset(frame->data[plane], 128, static_cast<size_t>(frame->linesize[plane]) * static_cast<size_t>(rows));
  }
  return frame;
}

// The three parts differ from one another, so a mix-up of space, edge and channel shows in the
// comparisons.
const QSourceId kSource{QStringLiteral("space-1"), QStringLiteral("edge-1"), QStringLiteral("channel-1")};

// The order of the members matters: the context takes the address of the settings, and the service
// is built from the context and the power fake, so those come first and outlive it.
class LiveStreamServiceImplTest : public ::testing::Test {
protected:
  LiveStreamServiceImplTest()
      : context(std::make_shared<StoreContext>(&settings, Application::kVideoWallApp)),
        service(context, power, std::make_shared<RepositoryFactory>(), nullptr) {
    // The factory must be registered before the first subscribe, when the service asks the context
    // for a live store. The lambda captures the fixture and runs only after construction, when the
    // list of stores exists.
    context->registerFactory<LiveStore>([this](AbstractStore* parent) -> LiveStore* {
      auto* store = new RecordingLiveStore(parent);
      // Stored as a QPointer, which turns null once the store is deleted. The list keeps such
      // entries, so its size counts the stores ever created, not those still alive.
      stores.push_back(store);
      return store;
    });
  }

  // Gives null both when no store was created and when the newest one is already gone.
  RecordingLiveStore* lastStore() const { return stores.empty() ? nullptr : stores.back().data(); }

  // Starts each test with the switch unset, whatever the environment of the machine says; an unset
  // switch counts as on.
  EnvironmentValue powerSwitch{"video_wall_power_management", std::nullopt};
  test::FakeUserSettingsService settings{nullptr};
  std::shared_ptr<StoreContext> context;
  RecordingPowerManagement power{nullptr};
  LiveStreamServiceImpl service;
  std::vector<QPointer<RecordingLiveStore>> stores;
};

TEST_F(LiveStreamServiceImplTest, EqualRequestsShareOneSubscriptionWhateverTheSleepingFlag) {
  // The result is held for the whole test, because a later equal request can share it only while
  // somebody keeps it alive.
  auto first = service.subscribe(kSource, "device-1", false, detections::ObjectDetector, true, false);
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(stores.size(), 1u);
  EXPECT_EQ(lastStore()->plays,
            (std::vector<std::array<QString, 4>>{{"space-1", "edge-1", "channel-1", "device-1"}}));
  EXPECT_EQ(power.subscriptions.size(), 1u);

  // Only the flag that disables sleeping differs here, and the same object comes back with no new
  // store and no new power subscription.
  EXPECT_EQ(service.subscribe(kSource, "device-1", true, detections::ObjectDetector, true, false), first);
  EXPECT_EQ(stores.size(), 1u);
  EXPECT_EQ(power.subscriptions.size(), 1u);

  struct Variant {
    const char* name;
    QSourceId id;
    QString device;
    detections::Type detection;
    bool pir;
    bool radar;
  };
  const QSourceId otherChannel{"space-1", "edge-1", "channel-2"};
  // Keeps the variants alive next to the first one, so that they all exist side by side while the
  // next is requested.
  std::vector<std::shared_ptr<LiveStreamSubscription>> held;
  // Each variant changes a single part of the first request, so a part left out of the comparison
  // would show up under its own name.
  for (const Variant& variant : {Variant{"channel", otherChannel, "device-1", detections::ObjectDetector, true, false},
                                 Variant{"device", kSource, "", detections::ObjectDetector, true, false},
                                 Variant{"detection", kSource, "device-1", detections::MotionDetector, true, false},
                                 Variant{"PIR", kSource, "device-1", detections::ObjectDetector, false, false},
                                 Variant{"radar", kSource, "device-1", detections::ObjectDetector, true, true}}) {
    SCOPED_TRACE(variant.name);
    const size_t before = stores.size();
    auto other = service.subscribe(variant.id, variant.device, false, variant.detection, variant.pir, variant.radar);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first);
    // Exactly one more store shows that the variant got a live stream of its own and did not
    // borrow an earlier one.
    EXPECT_EQ(stores.size(), before + 1);
    held.push_back(other);
  }
}

TEST_F(LiveStreamServiceImplTest, SourceWithAnEmptyPartIsRefused) {
  for (const QSourceId& id : {QSourceId{"", "edge-1", "channel-1"}, QSourceId{"space-1", "", "channel-1"},
                              QSourceId{"space-1", "edge-1", ""}}) {
    // A new capture for each id makes the count of one message apply to that id alone.
    QtMessageCapture messages;
    EXPECT_EQ(service.subscribe(id, "", false, detections::None, false, false), nullptr);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0],
              (QtMessageCapture::Message{QtWarningMsg, "live_stream_service", "Invalid source ID for subscription"}));
  }
  // The refusal comes before any live store is made, so a bad id costs no stream.
  EXPECT_TRUE(stores.empty());
}

TEST_F(LiveStreamServiceImplTest, PowerManagementOnlyWhenSwitchedOnAndSleepingAllowed) {
  struct Case {
    std::optional<QByteArray> value;
    bool disableSleeping;
    bool managed;
  };
  // The switch is compared by exact spelling: unset and "True" turn management on, while "true"
  // and "1" leave it off. With "True" and sleeping disabled, the request's flag wins.
  for (const Case& c : {Case{std::nullopt, false, true}, Case{"True", false, true}, Case{"True", true, false},
                        Case{"False", false, false}, Case{"true", false, false}, Case{"1", false, false}}) {
    SCOPED_TRACE(c.value.value_or("unset").toStdString() + (c.disableSleeping ? " sleeping disabled" : ""));
    // Overrides the fixture's unset value for the length of this iteration.
    EnvironmentValue value("video_wall_power_management", c.value);
    // The power fake belongs to the fixture and keeps entries from earlier iterations, so it is
    // emptied before counting.
    power.subscriptions.clear();
    // Dropped at the end of the iteration. If it lived on, the next case would get this same
    // subscription back, since the sleeping flag does not tell requests apart, and no power
    // subscription would be made.
    auto subscription = service.subscribe(kSource, "", c.disableSleeping, detections::None, false, false);
    ASSERT_NE(subscription, nullptr);
    ASSERT_EQ(power.subscriptions.size(), c.managed ? 1u : 0u);
    if (c.managed) {
      const auto& subscribed = power.subscriptions[0];
      EXPECT_EQ(subscribed.id, kSource);
      ASSERT_NE(subscribed.repository, nullptr);
      // The repository has to be initialised with the space id, once, as part of subscribing.
      EXPECT_EQ(subscribed.repository->initialisedWith, std::vector<QString>{"space-1"});
      auto powerSubscription = subscribed.subscription.lock();
      ASSERT_NE(powerSubscription, nullptr);
      // Sleep is scheduled right at the subscription, before any frame has arrived.
      EXPECT_EQ(powerSubscription->schedules, 1);
    }
  }
}

TEST_F(LiveStreamServiceImplTest, LiveStoreIsSetUpForTheRequest) {
  struct Case {
    detections::Type detection;
    bool pir;
    bool radar;
  };
  for (const Case& c : {Case{detections::None, false, false}, Case{detections::ObjectDetector, true, false},
                        Case{detections::MotionDetector, false, true}}) {
    SCOPED_TRACE(static_cast<int>(c.detection));
    // Sleeping is disabled so that power management plays no part in this test.
    auto subscription = service.subscribe(kSource, "", true, c.detection, c.pir, c.radar);
    RecordingLiveStore* store = lastStore();
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->muteAudio());
    EXPECT_FALSE(store->muteVideo());
    EXPECT_EQ(store->quality(), "AQ");
    EXPECT_FALSE(store->hasAudio());
    // Either detector turns detection on in the store; which of the two was asked for is sorted
    // out later, when figures arrive.
    EXPECT_EQ(store->hasObjectDetection(), c.detection != detections::None);
    EXPECT_EQ(store->muteFigures(), c.detection == detections::None);
    // The store takes mute flags, so what the request asks for arrives inverted.
    EXPECT_EQ(store->mutePirMotion(), !c.pir);
    EXPECT_EQ(store->muteRadarMotion(), !c.radar);
    EXPECT_FALSE(store->hasStatistics());
    EXPECT_FALSE(store->hasAccessToSound());

    // Only what was asked for reaches the subscription.
    orvo::video::v1::metadata::Figures objects;
    // The figures sent are always of the object detector, so the motion case has to drop them even
    // though its store is not muted for figures.
    objects.set_type(orvo::video::v1::metadata::Figures::OBJECT_DETECTOR);
    objects.add_items()->mutable_rect()->mutable_size()->set_x(0.5f);
    orvo::video::v1::metadata::PirMotion pir;
    pir.set_detected(true);
    orvo::video::v1::metadata::RadarMotion radar;
    radar.set_detected(true);
    // The signals are emitted directly, past the store's mute flags, so this checks the
    // subscription's own filter. Results are read right after, without running the event loop.
    Q_EMIT store->figuresData(objects);
    Q_EMIT store->pirMotionData(pir);
    Q_EMIT store->radarMotionData(radar);
    // The version rises by one for accepted data and stays 0 for data that was not asked for, so a
    // reader can tell "nothing yet" from "empty".
    EXPECT_EQ(subscription->figuresVersion(), c.detection == detections::ObjectDetector ? 1u : 0u);
    EXPECT_EQ(subscription->figures().size(), c.detection == detections::ObjectDetector ? 1u : 0u);
    EXPECT_EQ(subscription->pirMotionVersion(), c.pir ? 1u : 0u);
    EXPECT_EQ(subscription->pirMotion().detected, c.pir);
    EXPECT_EQ(subscription->radarMotionVersion(), c.radar ? 1u : 0u);
    EXPECT_EQ(subscription->radarMotion().detected, c.radar);
  }
}

TEST_F(LiveStreamServiceImplTest, FramesBecomeRgbaImagesOfTheirOwnSize) {
  auto subscription = service.subscribe(kSource, "", true, detections::None, false, false);
  RecordingLiveStore* store = lastStore();
  ASSERT_NE(store, nullptr);
  // The frame is converted while the signal is being emitted; the version and picture below are
  // read without processing events.
  Q_EMIT store->videoFrame(flatFrame(AV_PIX_FMT_YUV420P, 4, 4), true);
  EXPECT_EQ(subscription->frameVersion(), 1u);
  EXPECT_EQ(subscription->currentFrame().size(), QSize(4, 4));
  EXPECT_EQ(subscription->currentFrame().format(), QImage::Format_RGBA8888);

  // A change of resolution mid-stream.
  Q_EMIT store->videoFrame(flatFrame(AV_PIX_FMT_NV12, 8, 6), std::nullopt);
  EXPECT_EQ(subscription->frameVersion(), 2u);
  EXPECT_EQ(subscription->currentFrame().size(), QSize(8, 6));

  // A camera that switches to 4:2:2 goes on reaching the link.
  Q_EMIT store->videoFrame(flatFrame(AV_PIX_FMT_YUV422P, 8, 6), false);
  EXPECT_EQ(subscription->frameVersion(), 3u);
  EXPECT_EQ(subscription->currentFrame().size(), QSize(8, 6));

  // A format nothing converts keeps the last picture and is said once, as a warning.
  QtMessageCapture messages;
  Q_EMIT store->videoFrame(flatFrame(AV_PIX_FMT_UYYVYY411, 8, 6), false);
  Q_EMIT store->videoFrame(flatFrame(AV_PIX_FMT_UYYVYY411, 8, 6), false);
  // The refused frames are as large as the last good one, so the unchanged version is what shows
  // that they did not replace the picture.
  EXPECT_EQ(subscription->frameVersion(), 3u);
  // Two refused frames and one message in total, so nothing else is logged for them either.
  ASSERT_EQ(messages.messages().size(), 1u);
  EXPECT_EQ(messages.messages()[0].type, QtWarningMsg);
  EXPECT_EQ(messages.messages()[0].category, "live_stream_service");
  EXPECT_TRUE(messages.messages()[0].text.startsWith("Unsupported pixel format!"));
  EXPECT_EQ(subscription->currentFrame().size(), QSize(8, 6));
}

TEST_F(LiveStreamServiceImplTest, SleepReleasesTheLiveStoreAndWakingUpPlaysAgain) {
  // With the switch unset and sleeping allowed, the service takes out a power subscription, which
  // this test needs for its signals.
  auto subscription = service.subscribe(kSource, "", false, detections::None, false, false);
  ASSERT_EQ(power.subscriptions.size(), 1u);
  // Locking the weak pointer gives the test a hold on the fake, so that it can keep sending
  // signals.
  auto powerSubscription = power.subscriptions[0].subscription.lock();
  ASSERT_NE(powerSubscription, nullptr);
  QPointer<RecordingLiveStore> first = lastStore();
  QSignalSpy updated(subscription.get(), &LiveStreamSubscription::updated);

  Q_EMIT first->videoFrame(flatFrame(AV_PIX_FMT_YUV420P, 4, 4), true);
  // The sleep countdown starts once a frame has arrived, so time spent connecting does not count
  // towards it.
  EXPECT_EQ(powerSubscription->countdowns, 1);
  EXPECT_EQ(updated.count(), 1);

  // Already awake: the wake-up that scheduling announces changes nothing.
  powerSubscription->sendWakeUp();
  EXPECT_EQ(stores.size(), 1u);
  EXPECT_EQ(updated.count(), 1);

  powerSubscription->sendSleep();
  EXPECT_TRUE(subscription->isEdgeSleeping());
  EXPECT_EQ(updated.count(), 2);
  // The store is stopped before it is released, and just once.
  EXPECT_EQ(first->stops, 1);
  // The store goes through deleteLater, and no event loop runs here, so its deferred deletion has
  // to be delivered by hand before the pointer can turn null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(subscription->currentFrame().size(), QSize(4, 4)) << "the last frame stays readable";

  powerSubscription->sendWakeUp();
  EXPECT_FALSE(subscription->isEdgeSleeping());
  EXPECT_EQ(updated.count(), 3);
  // Waking creates a second store instead of reviving the first, which is already deleted.
  ASSERT_EQ(stores.size(), 2u);
  EXPECT_TRUE(lastStore()->playing);
  // One scheduling came from subscribing and one from waking, so a woken stream can fall asleep
  // again.
  EXPECT_EQ(powerSubscription->schedules, 2);

  // A repeated subscribe wakes a sleeping subscription too.
  powerSubscription->sendSleep();
  // The call disables sleeping this time, yet it finds the same subscription and has to wake it,
  // otherwise the caller would receive a stream that shows an old picture.
  EXPECT_EQ(service.subscribe(kSource, "", true, detections::None, false, false), subscription);
  EXPECT_FALSE(subscription->isEdgeSleeping());
  // The third store is the one made by this wake-up; the two released ones still count in the
  // list.
  EXPECT_EQ(stores.size(), 3u);
}

TEST_F(LiveStreamServiceImplTest, WakeUpGoesToPowerManagement) {
  QtMessageCapture messages;
  // No subscription exists here, so the call depends on nothing but the id: it is passed on to
  // power management and logged once.
  service.wakeUpSubscription(kSource);
  EXPECT_EQ(power.wokenUp, std::vector<QSourceId>{kSource});
  ASSERT_EQ(messages.messages().size(), 1u);
  EXPECT_EQ(messages.messages()[0],
            (QtMessageCapture::Message{
                QtInfoMsg, "live_stream_service",
                "Waking up subscription QSourceId(spaceId=space-1,videoEdgeId=edge-1,channelId=channel-1)"}));
}

TEST_F(LiveStreamServiceImplTest, DroppingTheLastHolderEndsTheSubscriptionAndItsLiveStore) {
  auto subscription = service.subscribe(kSource, "", true, detections::None, false, false);
  QPointer<RecordingLiveStore> store = lastStore();
  // This is the last owner, so the service itself must not keep a strong reference. The store is
  // gone at once, with no deferred deletion to deliver, unlike when going to sleep.
  subscription.reset();
  EXPECT_TRUE(store.isNull());
  auto again = service.subscribe(kSource, "", true, detections::None, false, false);
  ASSERT_NE(again, nullptr);
  // An equal request after that builds a new subscription with its own store instead of finding a
  // remnant of the old one.
  EXPECT_EQ(stores.size(), 2u);
}

// The program's way: live stores of the global store context, over the streaming service.
TEST(LiveStreamServiceImplProgramTest, FramesOfTheStreamingServiceReachTheSubscription) {
  EnvironmentValue powerSwitch("video_wall_power_management", std::nullopt);
  // Parent of the two services below, which it deletes. Declared first, it is destroyed last,
  // after the objects that use them.
  QObject application;
  ServiceContainer container;
  auto* settings = new test::FakeUserSettingsService(&application);
  container.registerService(settings);
  auto* streaming = new test::RecordingDriftwingService(&application);
  container.registerService(streaming);
  // The context is built after the services are registered in the container, from which the stores
  // are to get them.
  StoreContextServiceImpl storeContext(container, Application::kVideoWallApp, nullptr);
  RecordingPowerManagement power(nullptr);
  LiveStreamServiceImpl service(storeContext.getStoreContext(), power, std::make_shared<RepositoryFactory>(), nullptr);

  auto subscription = service.subscribe(kSource, "", false, detections::MotionDetector, false, true);
  ASSERT_NE(subscription, nullptr);
  // One play makes two requests, audio first and then video, even though neither sound nor
  // microphone is wanted.
  ASSERT_EQ(streaming->requests.size(), 2u);
  const auto& audio = streaming->requests[0];
  EXPECT_EQ(audio.id, "edge-1_channel-1-live-audio");
  EXPECT_FALSE(audio.audio);
  EXPECT_FALSE(audio.microphone);
  const auto& video = streaming->requests[1];
  EXPECT_EQ(video.streamType, 1) << "automatic quality starts on the main stream";
  EXPECT_EQ(video.metadata, 4u | 16u);
  auto stream = streaming->newest("-live-video");
  ASSERT_NE(stream, nullptr);

  // Past the moment after a start when frames are dropped.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  stream->fireFrames({flatFrame(AV_PIX_FMT_YUV420P, 6, 4)});
  orvo::video::v1::metadata::Figures motion;
  motion.set_type(orvo::video::v1::metadata::Figures::MOTION_DETECTOR);
  motion.add_items()->mutable_rect()->mutable_size()->set_x(0.25f);
  stream->fireFigures(motion);
  // Unlike the fixture tests, this one lets the event loop run before it checks anything, because
  // data from the stream is not taken to arrive within the firing call.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(subscription->frameVersion(), 1u);
  EXPECT_EQ(subscription->currentFrame().size(), QSize(6, 4));
  // Motion figures pass because the request named the motion detector.
  EXPECT_EQ(subscription->figuresVersion(), 1u);
  ASSERT_EQ(subscription->figures().size(), 1u);
  EXPECT_FLOAT_EQ(subscription->figures()[0].width, 0.25f);

  // Asleep, the live store stops its streams and goes; awake, a new one plays.
  auto powerSubscription = power.subscriptions.at(0).subscription.lock();
  ASSERT_NE(powerSubscription, nullptr);
  powerSubscription->sendSleep();
  // Going to sleep sends the running stream an update with an empty space id, which is how the
  // stop is seen at this level.
  EXPECT_EQ(stream->updates().size(), 1u);
  EXPECT_EQ(stream->updates()[0].spaceId, "");
  // Delivers the store's deferred deletion, after which the stream's callbacks must have been
  // cleared, once, so that it cannot call into a deleted store.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(stream->count(test::StreamCall::Kind::kNullifyCallbacks), 1);
  powerSubscription->sendWakeUp();
  // The new store asks for audio and video again: two requests from the start plus two from waking
  // make four.
  EXPECT_EQ(streaming->requests.size(), 4u);
  // The subscription goes first, while the service and streaming are still alive, and the events
  // this leaves behind are processed before they are destroyed.
  subscription.reset();
  QCoreApplication::processEvents();
}

TEST(LiveStreamServiceImplConstructionTest, MissingRepositoryFactoryIsAFailedCheck) {
  test::FakeUserSettingsService settings(nullptr);
  RecordingPowerManagement power(nullptr);
  // The check runs inside the constructor, so the log must be captured before the service is
  // built.
  test::SpdlogCapture log;
  // The third argument is the missing factory and the fourth the parent, for which null is
  // ordinary. The constructor returns in spite of the failed check, which reports one critical
  // line instead of ending the program.
  LiveStreamServiceImpl service(std::make_shared<StoreContext>(&settings, Application::kVideoWallApp), power, nullptr,
                                nullptr);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.lines()[0].starts_with("critical: Check failed: !(_repositoryFactory) - Invalid repository factory"))
      << log.lines()[0];
}

}  // namespace
}  // namespace desktop::videowall

#include "live_stream_service_impl_test.moc"
