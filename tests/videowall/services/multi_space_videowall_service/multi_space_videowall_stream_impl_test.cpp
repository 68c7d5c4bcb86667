/*
 * Runs the video wall stream against a fake cloud and compares both of its sides: the requests
 * that reach the cloud and the Qt signals that come out of the stream. A test usually subscribes
 * first and then gives the stream a channel, which opens the first call. Requests and signals are
 * turned into text, so content and order are checked as plain strings. Calls are counted from 0,
 * so a reopened stream appears as call 1 or 2. Where nothing more may happen, a test spins for a
 * fixed time, because the absence of an event can't be waited for.
 */
#include "fake_video_wall_cloud.h"
#include "video_wall_messages.h"

#include <main_thread_test.h>
#include <videowall/checks/check_violation.h>
#include <videowall/services/cloud_service/cloud_service_impl.h>
#include <videowall/services/multi_space_videowall_service/multi_space_video_wall_stream_factory_impl.h>
#include <videowall/services/multi_space_videowall_service/multi_space_videowall_stream_impl.h>
#include <videowall/support/qt_message_capture.h>

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace desktop::videowall {
namespace {

using test::FakeVideoWallCloud;
using test::QtMessageCapture;
using test::reference;
using test::textOf;

// The leading space lets the result follow a label directly: two items give " s1/e1/c1 s1/e1/c2",
// and an empty list adds nothing to the label.
std::string pathsOf(const auto& items) {
  std::string text;
  for (const auto& item : items) {
    text += " " + test::pathOf(item.channel_space_reference());
  }
  return text;
}

// Protobuf stores repeated enum fields as integers, so access rights appear by number: a single
// right with value 7 reads " 7".
std::string numbersOf(const auto& values) {
  std::string text;
  for (const int value : values) {
    text += " " + std::to_string(value);
  }
  return text;
}

// Every signal of the stream, in order, as text.
struct StreamLog {
  // The lambdas hold this and are tied to the stream alone, so the log has to stay where it was
  // built, and the stream must not emit once the log is gone.
  explicit StreamLog(MultiSpaceVideoWallStream& stream) {
    using S = MultiSpaceVideoWallStream;
    QObject::connect(&stream, &S::limitExceededValue, [this](int value) { add("limit " + std::to_string(value)); });
    QObject::connect(&stream, &S::employeeAccessRights, [this](const multispace::VideoWallEmployeeAccessRights& r) {
      add("rights" + numbersOf(r.access_rights()));
    });
    QObject::connect(&stream, &S::videoWallChannels, [this](const auto& channels) { add("channels" + pathsOf(channels)); });
    QObject::connect(&stream, &S::zombieChannels, [this](const auto& channels) { add("zombies" + pathsOf(channels)); });
    QObject::connect(&stream, &S::limitVideoWallChannels,
                     [this](const auto& channels) { add("over limit" + pathsOf(channels)); });
    QObject::connect(&stream, &S::videoWallChannelPermissionsUpdate,
                     [this](const std::string& space, const multispace::VideoWallChannelsPermissions& permissions) {
                       // Logs the number of channel permissions rather than their content: one
                       // entry for s1 reads "permissions s1 1".
                       add("permissions " + space + " " + std::to_string(permissions.channel_permissions_size()));
                     });
    QObject::connect(&stream, &S::videoWallChannelUpdate,
                     [this](const std::string& space, const multispace::VideoWallChannelUpdated& update) {
                       add("channel update " + space + " " + update.channel_reference().channel_id() + " " +
                           update.name());
                     });
    QObject::connect(&stream, &S::videoWallEdgeUpdate,
                     [this](const std::string& space, const multispace::VideoWallVideoEdgeUpdated& update) {
                       add("edge update " + space + " " + update.video_edge_id() + " " + update.name());
                     });
    QObject::connect(&stream, &S::spaceSubscriptionRemoved,
                     [this](const std::string& space) { add("space removed " + space); });
    QObject::connect(&stream, &S::edgeSubscriptionRemoved, [this](const std::string& space, const std::string& edge) {
      add("edge removed " + space + " " + edge);
    });
    QObject::connect(&stream, &S::channelSubscriptionRemoved,
                     [this](const std::string& space, const std::string& edge, const std::string& channel) {
                       add("channel removed " + space + " " + edge + " " + channel);
                     });
  }

  void add(std::string entry) { entries.push_back(std::move(entry)); }

  std::vector<std::string> entries;
};

class MultiSpaceVideoWallStreamTest : public MainThreadTest {
protected:
  // The address is configured before the channel is fetched, so the stream gets a channel to this
  // fake. Whatever is subscribed by then goes into the first request of the call.
  void connectTo(FakeVideoWallCloud& fake) {
    CloudService::Configuration configuration;
    configuration.cloudHostname = fake.address();
    cloud.setConfiguration(configuration);
    stream->setChannel(cloud.channel());
  }

  // The requests of that call as text, once there are at least `count`.
  std::vector<std::string> requests(FakeVideoWallCloud& fake, int call, size_t count) {
    // A timeout isn't reported here. The requests that did arrive are returned, and the comparison
    // in the test then fails showing their text.
    waitFor([&] { return fake.requests(call).size() >= count; });
    std::vector<std::string> texts;
    for (const auto& request : fake.requests(call)) {
      texts.push_back(textOf(request));
    }
    return texts;
  }

  // Has to stay above the stream: the stream is created from this object's context, and since
  // members are destroyed in reverse order it is also gone before the cloud is.
  CloudServiceImpl cloud{nullptr};
  std::shared_ptr<MultiSpaceVideoWallStream> stream = MultiSpaceVideoWallStreamFactoryImpl().create(cloud.context());
};

TEST_F(MultiSpaceVideoWallStreamTest, SubscriptionsMadeBeforeAChannelGoOutTogether) {
  FakeVideoWallCloud fake;
  stream->subscribe("s1", "e1", "c1");
  stream->subscribe("s1", "e1", "c2");
  // A repeated subscription counts once, so c1 appears a single time in the request below, at the
  // place of its first subscription.
  stream->subscribe("s1", "e1", "c1");
  // Never subscribed at the cloud, and a new call has nothing to take back.
  stream->subscribe("s2", "e2", "c3");
  stream->unsubscribe("s2", "e2", "c3");
  connectTo(fake);
  EXPECT_EQ(requests(fake, 0, 1), std::vector<std::string>{"subscribe s1/e1/c1 s1/e1/c2"});
  // Gives a second request or a second call time to arrive. Without the pause the counts below
  // would be read too early to prove anything.
  spin(std::chrono::milliseconds(200));
  EXPECT_EQ(fake.requests(0).size(), 1u);
  EXPECT_EQ(fake.callCount(), 1u);
}

TEST_F(MultiSpaceVideoWallStreamTest, ChangesOfOneTurnGoOutInOneCycleUnsubscribesFirst) {
  FakeVideoWallCloud fake;
  stream->subscribe("s1", "e1", "c1");
  stream->subscribe("s1", "e1", "c2");
  connectTo(fake);
  // From here on the call is open and the cloud knows c1 and c2. That is why dropping a channel
  // now has to be sent, while before the first call it left no trace.
  ASSERT_EQ(requests(fake, 0, 1).size(), 1u);

  // Subscribed and dropped again: only the unsubscribe goes out.
  stream->subscribe("s1", "e1", "c3");
  stream->unsubscribe("s1", "e1", "c3");
  // Dropped and subscribed again: the two cancel out and nothing goes out for it.
  stream->unsubscribe("s1", "e1", "c2");
  stream->subscribe("s1", "e1", "c2");
  stream->subscribe("s1", "e1", "c4");
  // The calls above run without returning to the event loop, so they are collected into one cycle.
  // It sends one unsubscribe for c3 and one subscribe for c4, which makes three requests with the
  // first one.
  EXPECT_EQ(requests(fake, 0, 3), (std::vector<std::string>{"subscribe s1/e1/c1 s1/e1/c2", "unsubscribe s1/e1/c3",
                                                           "subscribe s1/e1/c4"}));
  spin(std::chrono::milliseconds(200));
  EXPECT_EQ(fake.requests(0).size(), 3u);
}

TEST_F(MultiSpaceVideoWallStreamTest, ASubscribeResponseIsReportedInItsOrder) {
  FakeVideoWallCloud fake;
  StreamLog log(*stream);
  for (const char* channel : {"c1", "c2", "c3", "c4", "c5"}) {
    stream->subscribe("s1", "e1", channel);
  }
  connectTo(fake);
  ASSERT_EQ(requests(fake, 0, 1).size(), 1u);
  // The user lets c5 go before the cloud's answer arrives.
  stream->unsubscribe("s1", "e1", "c5");
  // Once the cloud has seen this request, c5 is certainly released before the answer below is
  // sent.
  ASSERT_EQ(requests(fake, 0, 2).back(), "unsubscribe s1/e1/c5");

  // Neither a response without video wall nor a failure says anything.
  FakeVideoWallCloud::Response empty;
  // Calling the mutable accessor is enough to select the subscribe response, while the video wall
  // inside it stays unset.
  empty.mutable_success()->mutable_subscribe_response();
  fake.send(empty);
  FakeVideoWallCloud::Response failure;
  failure.mutable_failure()->mutable_bad_request();
  fake.send(failure);

  multispace::VideoWall videoWall;
  // Zero is a limit like any other and must be reported as "limit 0", not taken for a missing
  // value.
  videoWall.set_channels_limit(0);
  videoWall.mutable_employee_rights()->add_access_rights(
      systems::orvo::api::ecosystem::v3::hx27svc::commonmodels::company::EMPLOYEE_ACCESS_RIGHT_VIDEO_VIEW_LIVE_STREAM);
  *videoWall.add_channels() = test::channelRecord("s1/e1/c1", "Gate");
  *videoWall.add_zombie_channels()->mutable_channel_space_reference() = reference("s1/e1/c2");
  // c4 is still held; c5 was released; c9 was never subscribed.
  for (const char* path : {"s1/e1/c4", "s1/e1/c5", "s1/e1/c9"}) {
    *videoWall.add_limit_exceeded_channels()->mutable_channel_space_reference() = reference(path);
  }
  // c2 is missing but a zombie, so it stays; c3 goes; c9 was never subscribed.
  for (const char* path : {"s1/e1/c2", "s1/e1/c3", "s1/e1/c9"}) {
    *videoWall.add_missing_channels()->mutable_channel_space_reference() = reference(path);
  }
  fake.send(test::subscribeResponse(videoWall));

  // The two silent responses were sent first on the same call, so a signal caused by them would
  // stand before "limit 0" and break the comparison.
  ASSERT_TRUE(waitFor([&] { return log.entries.size() >= 6; }));
  // The over-limit signal passes on the cloud's list as it came, with c5 and c9 in it, whereas the
  // missing channels are filtered: of c2, c3 and c9 only c3 is reported as removed.
  EXPECT_EQ(log.entries,
            (std::vector<std::string>{"limit 0", "rights 7", "channels s1/e1/c1", "zombies s1/e1/c2",
                                      "over limit s1/e1/c4 s1/e1/c5 s1/e1/c9", "channel removed s1 e1 c3"}));
  // Only the held channel over the limit is asked for again, with the next cycle.
  EXPECT_EQ(requests(fake, 0, 3).back(), "subscribe s1/e1/c4");
  spin(std::chrono::milliseconds(200));
  // The three are the first subscribe, the unsubscribe of c5 and the repeat of c4. The removal of
  // c3 sends nothing, because the cloud itself reported it missing.
  EXPECT_EQ(fake.requests(0).size(), 3u);

  // What a new call re-sends: c3 went, c5 was released.
  fake.end();
  // The wait inside has to outlast the pause of about three seconds before the stream opens its
  // next call.
  EXPECT_EQ(requests(fake, 1, 1).front(), "subscribe s1/e1/c1 s1/e1/c2 s1/e1/c4");
}

// A limit the cloud sends as uint32 and what the stream reports: the value itself while an int holds
// it, the largest int above that (no video wall holds that many channels anyway).
struct LimitCase {
  std::uint32_t sent;
  int reported;
};

// 2147483648 is the first value an int can't hold. A plain conversion would typically report it as
// -2147483648, and 4294967295 as -1.
TEST_F(MultiSpaceVideoWallStreamTest, ALimitBeyondAnIntIsReportedAsTheLargestInt) {
  const std::vector<LimitCase> cases{{0, 0},
                                     {4, 4},
                                     {2147483647u, 2147483647},
                                     {2147483648u, 2147483647},
                                     {4294967295u, 2147483647}};
  FakeVideoWallCloud fake;
  StreamLog log(*stream);
  stream->subscribe("s1", "e1", "c1");
  connectTo(fake);
  ASSERT_EQ(requests(fake, 0, 1).size(), 1u);
  std::vector<std::string> expected;
  for (const LimitCase& row : cases) {
    multispace::VideoWall videoWall;
    videoWall.set_channels_limit(row.sent);
    // The video wall carries nothing but its limit, and one entry per response is expected, so
    // missing rights and empty channel lists must not produce signals of their own.
    fake.send(test::subscribeResponse(videoWall));
    expected.push_back("limit " + std::to_string(row.reported));
  }
  ASSERT_TRUE(waitFor([&] { return log.entries.size() >= cases.size(); }));
  EXPECT_EQ(log.entries, expected);
}

TEST_F(MultiSpaceVideoWallStreamTest, UpdatesAreHandledInTheirOrderForTheirSpace) {
  FakeVideoWallCloud fake;
  StreamLog log(*stream);
  // Edge e1 with channel c1 exists in three spaces, so an update applied without regard to its
  // space would touch the wrong subscriptions.
  for (const char* path : {"s1/e1/c1", "s1/e1/c2", "s1/e2/c3", "s2/e1/c1", "s3/e1/c1"}) {
    const test::ChannelSpaceReference channel = reference(path);
    stream->subscribe(channel.space_id(), channel.channel_reference().video_edge_id(),
                      channel.channel_reference().channel_id());
  }
  connectTo(fake);
  ASSERT_EQ(requests(fake, 0, 1).size(), 1u);

  multispace::Update channelUpdated;
  channelUpdated.mutable_channel_updated()->mutable_channel_reference()->set_channel_id("c1");
  channelUpdated.mutable_channel_updated()->set_name("Porch");
  multispace::Update channelRemoved;
  *channelRemoved.mutable_channel_removed()->mutable_channel_reference() = reference("s1/e1/c2").channel_reference();
  // Edge e9 was never subscribed, so this removal must leave no entry in the log.
  multispace::Update unknownChannelRemoved;
  *unknownChannelRemoved.mutable_channel_removed()->mutable_channel_reference() =
      reference("s1/e9/c9").channel_reference();
  multispace::Update edgeUpdated;
  edgeUpdated.mutable_video_edge_updated()->set_video_edge_id("e1");
  edgeUpdated.mutable_video_edge_updated()->set_name("Shed");
  multispace::Update edgeRemoved;
  // Edge e2 holds c3. Its removal drops that subscription too, but is reported once for the edge
  // and not again for the channel.
  edgeRemoved.mutable_video_edge_removed()->set_id("e2");
  multispace::Update permissions;
  permissions.mutable_current_member_updated()
      ->mutable_permissions_updated()
      ->mutable_channels_permissions()
      ->add_channel_permissions();
  multispace::Update rights;
  rights.mutable_current_member_updated()
      ->mutable_permissions_updated()
      ->mutable_employee_access_rights()
      ->add_access_rights(systems::orvo::api::ecosystem::v3::hx27svc::commonmodels::company::
                              EMPLOYEE_ACCESS_RIGHT_VIDEO_SOUND);
  // Selects a permissions update that has neither channel permissions nor access rights, which
  // must pass silently.
  multispace::Update noPermissions;
  noPermissions.mutable_current_member_updated()->mutable_permissions_updated();
  multispace::Update spaceRemoved;
  spaceRemoved.mutable_space_removed();
  multispace::Update memberRemoved;
  memberRemoved.mutable_current_member_updated()->mutable_member_removed_from_space_update();

  fake.send(test::updatesResponse("s1", {channelUpdated, channelRemoved, unknownChannelRemoved, edgeUpdated,
                                         edgeRemoved, permissions, rights, noPermissions, multispace::Update()}));
  fake.send(test::updatesResponse("s2", {spaceRemoved}));
  fake.send(test::updatesResponse("s3", {memberRemoved}));
  fake.send(test::updatesResponse("s4", {spaceRemoved}));

  // Six of the nine updates for s1 leave an entry, and s2 and s3 add one each, which makes eight.
  // Space s4 has no subscriptions, so its removal is silent.
  ASSERT_TRUE(waitFor([&] { return log.entries.size() >= 8; }));
  // Leaves time for a ninth entry, which the wait above would not notice.
  spin(std::chrono::milliseconds(100));
  EXPECT_EQ(log.entries,
            (std::vector<std::string>{"channel update s1 c1 Porch", "channel removed s1 e1 c2", "edge update s1 e1 Shed",
                                      "edge removed s1 e2", "permissions s1 1", "rights 9", "space removed s2",
                                      "space removed s3"}));
  // Removals queue no unsubscribe: only what is left is sent on the next call.
  fake.end();
  EXPECT_EQ(requests(fake, 1, 1).front(), "subscribe s1/e1/c1");
  EXPECT_EQ(fake.requests(0).size(), 1u);
}

TEST_F(MultiSpaceVideoWallStreamTest, AnEndedOrFailedCallIsReopenedAfterThreeSeconds) {
  FakeVideoWallCloud fake;
  QtMessageCapture capture;
  stream->subscribe("s1", "e1", "c1");
  stream->subscribe("s1", "e1", "c2");
  connectTo(fake);
  ASSERT_EQ(requests(fake, 0, 1).size(), 1u);

  QElapsedTimer timer;
  timer.start();
  fake.end();
  // Waits until the cloud has seen the call finish, so that the two changes below fall into the
  // pause between the calls.
  ASSERT_TRUE(waitFor([&] { return !fake.events("requests_done").empty(); }));
  // Changes during the pause: the unsubscribe is forgotten, the new call subscribes what is current.
  stream->unsubscribe("s1", "e1", "c2");
  stream->subscribe("s1", "e1", "c3");
  ASSERT_TRUE(QTest::qWaitFor([&] { return fake.callCount() >= 2; }, std::chrono::seconds(6)));
  // The bounds lie around the three second pause, with 100 ms of tolerance below and 1.5 seconds
  // above for a slow machine.
  EXPECT_GE(timer.elapsed(), 2900);
  EXPECT_LE(timer.elapsed(), 4500);
  EXPECT_EQ(requests(fake, 1, 1), std::vector<std::string>{"subscribe s1/e1/c1 s1/e1/c3"});

  timer.restart();
  // A call that fails gets the same pause as one that ends in order, and the subscriptions survive
  // it as well.
  fake.abort("UNAVAILABLE", "cloud restarts");
  ASSERT_TRUE(QTest::qWaitFor([&] { return fake.callCount() >= 3; }, std::chrono::seconds(6)));
  EXPECT_GE(timer.elapsed(), 2900);
  EXPECT_LE(timer.elapsed(), 4500);
  EXPECT_EQ(requests(fake, 2, 1), std::vector<std::string>{"subscribe s1/e1/c1 s1/e1/c3"});
  spin(std::chrono::milliseconds(100));
  // Shows that the unsubscribe of c2 made during the pause was not sent late on the new call.
  EXPECT_EQ(fake.requests(1).size(), 1u);

  const QtMessageCapture::Message failed{QtCriticalMsg, "multi_space_stream", "Error in run: cloud restarts"};
  // The failure is logged once with the cloud's own text. The orderly end before it must not add
  // an equal message.
  EXPECT_EQ(std::count(capture.messages().begin(), capture.messages().end(), failed), 1);
}

TEST_F(MultiSpaceVideoWallStreamTest, ANullChannelStopsTheCallAndANewOneStartsAtOnce) {
  FakeVideoWallCloud fake;
  stream->subscribe("s1", "e1", "c1");
  connectTo(fake);
  ASSERT_EQ(requests(fake, 0, 1).size(), 1u);

  stream->setChannel(nullptr);
  ASSERT_TRUE(waitFor([&] { return !fake.events("requests_done").empty(); }));
  stream->subscribe("s1", "e1", "c2");
  // Longer than the three second pause, so a reopening still scheduled without a channel would
  // show up as a second call.
  spin(std::chrono::milliseconds(3500));
  EXPECT_EQ(fake.callCount(), 1u);

  QElapsedTimer timer;
  timer.start();
  stream->setChannel(cloud.channel());
  EXPECT_EQ(requests(fake, 1, 1), std::vector<std::string>{"subscribe s1/e1/c1 s1/e1/c2"});
  // Staying under two seconds proves that a new channel opens its call without the pause that
  // follows an ended one.
  EXPECT_LT(timer.elapsed(), 2000);
}

TEST_F(MultiSpaceVideoWallStreamTest, DroppingTheStreamEndsItsCall) {
  FakeVideoWallCloud fake;
  stream->subscribe("s1", "e1", "c1");
  connectTo(fake);
  ASSERT_EQ(requests(fake, 0, 1).size(), 1u);
  // Gives up the fixture's reference. If the running call kept the stream alive through a
  // reference of its own, the call would stay open and the wait below would time out.
  stream.reset();
  EXPECT_TRUE(waitFor([&] { return !fake.events("requests_done").empty(); }));
  spin(std::chrono::milliseconds(200));
  EXPECT_EQ(fake.callCount(), 1u);
}

// Needs neither the fixture nor a fake cloud. The constructor accepts the null client, and the
// check fires on setChannel, even when the channel passed is null too.
TEST(MultiSpaceVideoWallStreamCheckTest, AStreamWithoutRpcClientFailsItsCheck) {
  MultiSpaceVideoWallStreamImpl stream(nullptr);
  EXPECT_THROW(stream.setChannel(nullptr), checks::CheckViolation);
}

}  // namespace
}  // namespace desktop::videowall
