/*
 * Drives the camera-bar service over a real client channel against a fake cloud that records calls
 * and sends scripted answers. A test connects, subscribes to a space, waits until the fake has
 * seen the request, and then sends messages or ends the call, watching the subscription's signals
 * and its model as text. Covered are sharing of subscriptions, reopening after an end or a
 * failure, changes of channel, lifetimes, and access rights. The work is asynchronous, so results
 * are mostly awaited with waitFor, while spin gives an unwanted extra call or signal time to show
 * up.
 */
#include "cambar_text.h"

#include <fake_video_wall_cloud.h>
#include <main_thread_test.h>
#include <videowall/services/cloud_service/cloud_service_impl.h>
#include <videowall/services/stream_cambar_service/stream_cambar_service_impl.h>
#include <videowall/support/qt_message_capture.h>

#include <v3/hx27svc/service/stream_cambar/request.pb.h>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>

#include <string>

namespace desktop::videowall {
namespace {

using test::describe;
using test::FakeVideoWallCloud;
using test::parsed;
using CamBarServiceResponse = CamBarSubscriptionImpl::Response;
using CamBarServiceRequest = CamBarSubscriptionImpl::Request;
using SessionContext = orvo::desktop::videowall::v1::types::SessionContext;

const QString kCambar = "cambar";
const std::string kSnapshot = R"(success { cambar {
  video_edges { id: "e1" name: "Gate" connection_state: ONLINE
    channels { id: "c1" name: "Door" is_online: true has_live_access: true } }
  space_name: "Home" } })";
// What kSnapshot becomes: ONLINE is printed as 1, the unset room and group of c1 leave two empty
// fields (":::"), and "LO" stands for live access plus online without zombie.
const std::string kModel = "e1:Gate:1{c1:Door:::LO}|rooms=|groups=|mode=0|name=Home";

class StreamCambarServiceTest : public MainThreadTest {
protected:
  // The configuration goes in first because the channel is fetched from the cloud service
  // afterwards. The service under test gets that channel by hand here, so a test that skips
  // connectTo has a service without one.
  void connectTo(FakeVideoWallCloud& fake, const SessionContext& context = {}) {
    CloudService::Configuration configuration;
    configuration.cloudHostname = fake.address();
    configuration.sessionContext = context;
    cloud.setConfiguration(configuration);
    service.setChannel(cloud.channel());
  }

  // The space id of every request of that call.
  std::string spaceOfCall(FakeVideoWallCloud& fake, int call) {
    // Waits first, since the request reaches the fake some time after the call is opened.
    EXPECT_TRUE(waitFor([&] { return !fake.requests<CamBarServiceRequest>(kCambar, call).empty(); }));
    const auto requests = fake.requests<CamBarServiceRequest>(kCambar, call);
    // A wrong number of requests comes back as text, such as "requests: 2", so the caller's
    // comparison with the space id fails and shows the count.
    return requests.size() == 1 ? requests.front().space_id() : "requests: " + std::to_string(requests.size());
  }

  // Declared before the service, which is built from its context and address, and therefore
  // destroyed after it.
  CloudServiceImpl cloud{nullptr};
  StreamCambarServiceImpl service{cloud.context(), &cloud, nullptr};
};

TEST_F(StreamCambarServiceTest, ReadersOfASpaceShareOneSubscriptionAndOneStream) {
  FakeVideoWallCloud fake;
  connectTo(fake);
  test::QtMessageCapture capture;
  const auto first = service.subscribe("s1");
  const auto second = service.subscribe("s1");
  EXPECT_EQ(first, second);
  EXPECT_TRUE(first->isLoading());
  EXPECT_EQ(spaceOfCall(fake, 0), "s1");
  // The spy is attached before the snapshot is sent, so the first update can't be missed.
  QSignalSpy updated(first.get(), &CamBarSubscription::updated);
  fake.send(kCambar, parsed<CamBarServiceResponse>(kSnapshot));
  ASSERT_TRUE(waitFor([&] { return updated.count() == 1; }));
  EXPECT_FALSE(first->isLoading());
  EXPECT_EQ(describe(second->getCambar()), kModel);
  // Two changes in one message: the count of updated moves from 1 to 2, so they are applied
  // together and signalled once.
  fake.send(kCambar, parsed<CamBarServiceResponse>(R"(success { updates {
    updates { channel_updated { channel_reference { video_edge_id: "e1" channel_id: "c1" } name: "Porch" } }
    updates { room_added { room { id: "r1" name: "Hall" } } } } })"));
  ASSERT_TRUE(waitFor([&] { return updated.count() == 2; }));
  EXPECT_EQ(describe(first->getCambar()), "e1:Gate:1{c1:Porch:::LO}|rooms=r1:Hall|groups=|mode=0|name=Home");
  spin(std::chrono::milliseconds(100));
  EXPECT_EQ(fake.callCount(kCambar), 1u);
  EXPECT_TRUE(capture.contains(QtCriticalMsg, "try restart"));
  // Another space has a stream of its own.
  const auto other = service.subscribe("s2");
  EXPECT_NE(other, first);
  EXPECT_EQ(spaceOfCall(fake, 1), "s2");
}

TEST_F(StreamCambarServiceTest, AStreamThatEndsIsReopenedASecondLaterWithTheSameRequest) {
  FakeVideoWallCloud fake;
  connectTo(fake);
  const auto subscription = service.subscribe("s1");
  EXPECT_EQ(spaceOfCall(fake, 0), "s1");
  // Not awaited before the end below: a gRPC stream delivers its messages ahead of its final
  // status, so the snapshot is taken in first.
  fake.send(kCambar, parsed<CamBarServiceResponse>(kSnapshot));
  QSignalSpy disconnected(subscription.get(), &CamBarSubscription::disconnected);
  QSignalSpy errors(subscription.get(), &CamBarSubscription::errorOccurred);
  fake.end(kCambar);
  ASSERT_TRUE(waitFor([&] { return fake.callCount(kCambar) == 2; }));
  EXPECT_EQ(disconnected.count(), 1);
  EXPECT_EQ(errors.count(), 0);
  const auto calls = fake.events("call", kCambar);
  // Compares the times the fake noted for the two calls. The bound of 0.9 leaves a tenth of a
  // second of tolerance on the one-second pause.
  EXPECT_GE(calls[1].value("time").toDouble() - calls[0].value("time").toDouble(), 0.9);
  EXPECT_EQ(spaceOfCall(fake, 1), "s1");
  // Until the new stream's first answer the held camera bar stays.
  EXPECT_TRUE(subscription->isLoading());
  EXPECT_EQ(describe(subscription->getCambar()), kModel);
}

struct CamBarStatusCase {
  std::string code;
  Server::Error error;
};

class StreamCambarStatusTest : public StreamCambarServiceTest, public ::testing::WithParamInterface<CamBarStatusCase> {};

// Unlike a stream that ends normally, one ended by an error status emits errorOccurred. The model
// survives, in contrast to a failure message inside the stream, which empties it.
TEST_P(StreamCambarStatusTest, AFailingStatusIsReportedAndTheCambarKept) {
  FakeVideoWallCloud fake;
  connectTo(fake);
  test::QtMessageCapture capture;
  const auto subscription = service.subscribe("s1");
  EXPECT_EQ(spaceOfCall(fake, 0), "s1");
  fake.send(kCambar, parsed<CamBarServiceResponse>(kSnapshot));
  QSignalSpy errors(subscription.get(), &CamBarSubscription::errorOccurred);
  fake.abort(kCambar, GetParam().code, "refused");
  ASSERT_TRUE(waitFor([&] { return errors.count() == 1; }));
  EXPECT_EQ(errors.at(0).at(0).value<Server::Error>(), GetParam().error);
  // Has to be checked before the next call opens, because a reopened stream counts as loading
  // until its first answer.
  EXPECT_FALSE(subscription->isLoading());
  EXPECT_EQ(describe(subscription->getCambar()), kModel);
  bool logged = false;
  for (const auto& message : capture.messages()) {
    // All four conditions must hold for the same message; matches spread over several log lines
    // don't count.
    logged = logged || (message.type == QtCriticalMsg && message.category == "cambar_subscription" &&
                        message.text.startsWith("Cambar subscription failed with status:") &&
                        message.text.endsWith("\"refused\""));
  }
  EXPECT_TRUE(logged);
  EXPECT_TRUE(waitFor([&] { return fake.callCount(kCambar) == 2; }));
}

// The last argument names each instance after its status code, for example ".../NOT_FOUND".
// GoogleTest requires such names to be unique and made of letters, digits and underscores, so a
// new case needs a code not yet listed.
INSTANTIATE_TEST_SUITE_P(Statuses, StreamCambarStatusTest,
                         ::testing::Values(CamBarStatusCase{"PERMISSION_DENIED", Server::kPermissionDenied},
                                           CamBarStatusCase{"UNAVAILABLE", Server::kUnknown},
                                           CamBarStatusCase{"NOT_FOUND", Server::kUnknown}),
                         [](const auto& info) { return info.param.code; });

TEST_F(StreamCambarServiceTest, AFailureMessageEmptiesTheCambarDropsTheCallAndReopensASecondLater) {
  struct Case {
    std::string failure;
    Server::Error error;
  };
  // Each round has its own fake and subscription. The subscription is released at the end of the
  // round, so the next subscribe to "s1" starts afresh instead of sharing the old one. The last
  // case carries no reason and maps to kUnknown.
  for (const Case& c : {Case{"failure { permissions_denied { } }", Server::kPermissionDenied},
                        Case{"failure { bad_request { } }", Server::kBadRequest},
                        Case{"failure { }", Server::kUnknown}}) {
    SCOPED_TRACE(c.failure);
    FakeVideoWallCloud fake;
    connectTo(fake);
    const auto subscription = service.subscribe("s1");
    EXPECT_EQ(spaceOfCall(fake, 0), "s1");
    fake.send(kCambar, parsed<CamBarServiceResponse>(kSnapshot));
    // The model has to be filled before the failure is sent; otherwise the empty model expected
    // below would prove nothing.
    ASSERT_TRUE(waitFor([&] { return describe(subscription->getCambar()) == kModel; }));
    QSignalSpy errors(subscription.get(), &CamBarSubscription::errorOccurred);
    QElapsedTimer sinceFailure;
    // Started before the failure is sent, so the measured time also includes its delivery and is
    // slightly longer than the pause itself.
    sinceFailure.start();
    fake.send(kCambar, parsed<CamBarServiceResponse>(c.failure));
    ASSERT_TRUE(waitFor([&] { return errors.count() == 1; }));
    EXPECT_EQ(errors.at(0).at(0).value<Server::Error>(), c.error);
    EXPECT_EQ(describe(subscription->getCambar()), "|rooms=|groups=|mode=0|name=");
    // The cloud holds the call after its failure answer: the client leaves it and opens the next.
    ASSERT_TRUE(waitFor([&] { return fake.events("requests_done", kCambar).size() == 1; }));
    ASSERT_TRUE(waitFor([&] { return fake.callCount(kCambar) == 2; }));
    EXPECT_GE(sinceFailure.elapsed(), 900);
    EXPECT_EQ(spaceOfCall(fake, 1), "s1");
    fake.send(kCambar, parsed<CamBarServiceResponse>(kSnapshot));
    EXPECT_TRUE(waitFor([&] { return describe(subscription->getCambar()) == kModel; }));
    // Leaving the call is no failure of its own.
    EXPECT_EQ(errors.count(), 1);
  }
}

TEST_F(StreamCambarServiceTest, WithoutAChannelTheSubscriptionWaitsForOne) {
  FakeVideoWallCloud fake;
  test::QtMessageCapture capture;
  const auto subscription = service.subscribe("s1");
  EXPECT_TRUE(capture.contains(QtWarningMsg, "RPC channel is not set, stop the stream."));
  EXPECT_TRUE(subscription->isLoading());
  EXPECT_EQ(describe(subscription->getCambar()), "|rooms=|groups=|mode=0|name=");
  connectTo(fake);
  EXPECT_EQ(spaceOfCall(fake, 0), "s1");
  fake.send(kCambar, parsed<CamBarServiceResponse>(kSnapshot));
  ASSERT_TRUE(waitFor([&] { return describe(subscription->getCambar()) == kModel; }));
  // Losing the channel stops the stream; the camera bar stays.
  service.setChannel(nullptr);
  EXPECT_TRUE(waitFor([&] { return fake.events("requests_done", kCambar).size() == 1; }));
  EXPECT_EQ(describe(subscription->getCambar()), kModel);
  // Longer than the one-second pause before a reopening, so a restart wrongly scheduled after the
  // channel was lost would show as a second call.
  spin(std::chrono::milliseconds(1300));
  EXPECT_EQ(fake.callCount(kCambar), 1u);
}

TEST_F(StreamCambarServiceTest, ANewChannelRestartsTheStreamAtOnce) {
  FakeVideoWallCloud fake;
  connectTo(fake);
  const auto subscription = service.subscribe("s1");
  EXPECT_EQ(spaceOfCall(fake, 0), "s1");
  QSignalSpy errors(subscription.get(), &CamBarSubscription::errorOccurred);
  QSignalSpy disconnected(subscription.get(), &CamBarSubscription::disconnected);
  // The cloud's configuration has not changed; handing over a channel is by itself enough to
  // replace the running stream.
  service.setChannel(cloud.channel());
  EXPECT_EQ(spaceOfCall(fake, 1), "s1");
  spin(std::chrono::milliseconds(300));
  // The cancelled stream reports nothing.
  EXPECT_EQ(errors.count(), 0);
  EXPECT_EQ(disconnected.count(), 0);
  EXPECT_EQ(fake.callCount(kCambar), 2u);
}

TEST_F(StreamCambarServiceTest, TheLastReaderGoneEndsTheStreamAndTheNextReaderGetsANewOne) {
  FakeVideoWallCloud fake;
  connectTo(fake);
  // A weak pointer watches the subscription without keeping it alive. That it has expired after
  // the block shows that the service holds no owning reference to it.
  std::weak_ptr<CamBarSubscription> released;
  {
    const auto subscription = service.subscribe("s1");
    released = subscription;
    EXPECT_EQ(spaceOfCall(fake, 0), "s1");
  }
  EXPECT_TRUE(released.expired());
  EXPECT_TRUE(waitFor([&] { return fake.events("requests_done", kCambar).size() == 1; }));
  const auto again = service.subscribe("s1");
  EXPECT_EQ(spaceOfCall(fake, 1), "s1");
}

TEST_F(StreamCambarServiceTest, ASubscriptionThatOutlivesItsServiceIsNotRestarted) {
  FakeVideoWallCloud fake;
  connectTo(fake);
  // A service of its own, not the fixture's, so that it can be destroyed while the subscription is
  // still held.
  auto local = std::make_unique<StreamCambarServiceImpl>(cloud.context(), &cloud, nullptr);
  local->setChannel(cloud.channel());
  const auto subscription = local->subscribe("s1");
  EXPECT_EQ(spaceOfCall(fake, 0), "s1");
  local.reset();
  QSignalSpy disconnected(subscription.get(), &CamBarSubscription::disconnected);
  fake.end(kCambar);
  // The orphaned subscription still notices the end of its stream and signals it; just the
  // reopening is gone.
  ASSERT_TRUE(waitFor([&] { return disconnected.count() == 1; }));
  spin(std::chrono::milliseconds(100));
  EXPECT_EQ(fake.callCount(kCambar), 1u);
}

TEST_F(StreamCambarServiceTest, TheSessionContextDecidesTheRights) {
  FakeVideoWallCloud fake;
  connectTo(fake, parsed<SessionContext>(R"(company_context { company_id: "k" })"));
  const auto subscription = service.subscribe("s1");
  // No answer has been sent by the fake in this test, so the rights checked here and below come
  // from the session context and not from the stream.
  EXPECT_EQ(subscription->getCambar().employeeAccessRights, (EmployeeAccessRights{false, false, false, false, false}));
  QSignalSpy updated(subscription.get(), &CamBarSubscription::updated);
  CloudService::Configuration configuration;
  configuration.cloudHostname = fake.address();
  configuration.sessionContext = parsed<SessionContext>(R"(user_context { })");
  cloud.setConfiguration(configuration);
  // Checked without waiting: the changed context reaches the subscription and is signalled within
  // setConfiguration. The number of signals is left open.
  EXPECT_GE(updated.count(), 1);
  EXPECT_EQ(subscription->getCambar().employeeAccessRights, (EmployeeAccessRights{true, true, true, true, true}));
}

}  // namespace
}  // namespace desktop::videowall
