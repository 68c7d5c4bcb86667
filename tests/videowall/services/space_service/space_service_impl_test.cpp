/*
 * Checks space subscriptions from two sides. The fixture tests go through SpaceServiceImpl and a
 * channel to a fake cloud, so calls, the delayed reopening and the loss or late arrival of a
 * channel take part, and they wait for signals. The plain tests hand responses and statuses
 * straight to a SpaceSubscriptionImpl and read the outcome at once. Both record signals with
 * SignalLog, which must be attached before the step being checked, as it does not see earlier
 * ones.
 */
#include "fake_cloud.h"

#include <main_thread_test.h>
#include <videowall/services/cloud_service/cloud_service_impl.h>
#include <videowall/services/space_service/space_service_impl.h>
#include <videowall/support/qt_message_capture.h>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPointer>

#include <string>
#include <vector>

namespace desktop::videowall {
namespace {

using test::FakeCloud;
using test::QtMessageCapture;
using SpaceResponse = SpaceSubscriptionImpl::Response;

// The signals of one subscription, in order, as "updated <profile name>" and "error <kind>", with
// the time each arrived.
struct SignalLog {
  // The lambdas hold the addresses of this log and of the subscription, and the connections have
  // no context object that would end them with the log. So the log must stay where it was built,
  // and no signal may arrive once it is gone.
  explicit SignalLog(SpaceSubscription& subscription) {
    timer.start();
    QObject::connect(&subscription, &SpaceSubscription::updated, [this, &subscription] {
      entries.push_back("updated " + subscription.getSpace().profile().name());
      times.push_back(timer.elapsed());
    });
    QObject::connect(&subscription, &SpaceSubscription::errorOccurred, [this](Server::Error error) {
      entries.push_back("error " + std::to_string(error));
      times.push_back(timer.elapsed());
    });
  }

  QElapsedTimer timer;
  std::vector<std::string> entries;
  std::vector<qint64> times;
};

class SpaceServiceImplTest : public MainThreadTest {
protected:
  // The configuration has to be set before channel() is read, since the address in it is the one
  // the channel should lead to.
  void connectTo(const FakeCloud& fake) {
    CloudService::Configuration configuration;
    configuration.cloudHostname = fake.address();
    cloud.setConfiguration(configuration);
    service.setChannel(cloud.channel());
  }

  CloudServiceImpl cloud{nullptr};
  // Built after cloud because it takes cloud's context, and destroyed before it, as members go in
  // reverse order.
  SpaceServiceImpl service{cloud.context(), nullptr};
};

TEST_F(SpaceServiceImplTest, SnapshotUpdatesAbortAndReopenAfterASecond) {
  FakeCloud fake;
  connectTo(fake);
  QtMessageCapture capture;
  std::shared_ptr<SpaceSubscription> subscription = service.subscribe("space-1");
  EXPECT_TRUE(subscription->isLoading());
  SignalLog log(*subscription);
  // A second subscriber of the space shares the subscription and its call.
  std::shared_ptr<SpaceSubscription> second = service.subscribe("space-1");
  EXPECT_EQ(second, subscription);

  ASSERT_TRUE(waitFor([&] { return log.entries.size() >= 7; }));
  // The second Cottage shows that an applied update is signalled even if the name stays the same.
  // The failure then gives two entries: the error, and an update whose name is empty because the
  // space was cleared.
  const std::vector<std::string> firstCall = {"updated Home", "updated Cottage", "updated Cottage",
                                              "error 3", "updated "};
  EXPECT_EQ(std::vector<std::string>(log.entries.begin(), log.entries.begin() + 5), firstCall);
  EXPECT_EQ(log.entries[5], "updated Home");
  // The next call opens about a second after the last one ended.
  const qint64 reopen = log.times[5] - log.times[4];
  EXPECT_GE(reopen, 990);
  EXPECT_LE(reopen, 1600);
  EXPECT_EQ(subscription->getRoomName("r1"), "Hall");
  EXPECT_TRUE(subscription->getRoomName("r2").isNull());
  EXPECT_FALSE(subscription->isLoading());

  const auto calls = fake.events("call", "SpaceService/stream");
  // Two calls for two subscribers, yet not one each: the first is shared and the second is the
  // reopened one.
  ASSERT_EQ(calls.size(), 2u);
  // Protobuf wire format: 0a is field 1 with a length-delimited value, 07 is the length of
  // "space-1" in bytes, and its characters follow.
  EXPECT_EQ(calls[0].value("request").toString(), "0a07" + QByteArray("space-1").toHex());

  // 7 is gRPC's PERMISSION_DENIED, the status that reached the log above as error 3.
  const QtMessageCapture::Message failed{QtCriticalMsg, "space_stream",
                                         "Space subscription failed with status: 7 \"not a member\""};
  EXPECT_NE(std::find(capture.messages().begin(), capture.messages().end(), failed), capture.messages().end());
}

TEST_F(SpaceServiceImplTest, WithoutChannelTheSubscriptionWaitsForOne) {
  FakeCloud fake;
  std::shared_ptr<SpaceSubscription> subscription;
  {
    QtMessageCapture capture;
    subscription = service.subscribe("space-1");
    const QtMessageCapture::Message warning{QtWarningMsg, "default", "RPC channel is not set, stop the stream."};
    EXPECT_EQ(std::count(capture.messages().begin(), capture.messages().end(), warning), 1);
  }
  EXPECT_FALSE(subscription->isLoading());
  SignalLog log(*subscription);
  connectTo(fake);
  // True straight after setChannel, before any waiting: the new channel starts the idle
  // subscription, which need not be requested again.
  EXPECT_TRUE(subscription->isLoading());
  ASSERT_TRUE(waitFor([&] { return !log.entries.empty(); }));
  EXPECT_EQ(log.entries.front(), "updated Home");
}

TEST_F(SpaceServiceImplTest, ALostChannelStopsTheSubscriptionAndKeepsTheSpace) {
  FakeCloud fake;
  connectTo(fake);
  std::shared_ptr<SpaceSubscription> subscription = service.subscribe("space-1");
  SignalLog log(*subscription);
  ASSERT_TRUE(waitFor([&] { return !log.entries.empty(); }));
  service.setChannel(nullptr);
  EXPECT_FALSE(subscription->isLoading());
  const size_t seen = log.entries.size();
  // Longer than the reopening delay of about a second, so a reopening still pending would show up
  // as a new entry or a second call.
  spin(std::chrono::milliseconds(1500));
  EXPECT_EQ(log.entries.size(), seen);
  EXPECT_EQ(fake.events("call").size(), 1u);
}

TEST_F(SpaceServiceImplTest, AReleasedSubscriptionIsReplacedByANewOne) {
  std::shared_ptr<SpaceSubscription> first = service.subscribe("space-1");
  // A QPointer turns null when its object is destroyed. Null right after reset means that the
  // caller held the last owning reference and that the service keeps none.
  QPointer<SpaceSubscription> watch = first.get();
  first.reset();
  EXPECT_TRUE(watch.isNull());
  std::shared_ptr<SpaceSubscription> second = service.subscribe("space-1");
  EXPECT_NE(second, nullptr);
  EXPECT_NE(service.subscribe("space-2"), second);
}

struct FailureCase {
  const char* name;
  SpaceResponse::Failure failure;
  Server::Error error;
};

TEST(SpaceSubscriptionImpl, FailureResponsesMapToErrorsAndClearTheSpace) {
  SpaceResponse::Failure badRequest;
  // Calling the mutable accessor is enough to mark the kind as set, though its message stays
  // empty.
  badRequest.mutable_bad_request();
  SpaceResponse::Failure notFound;
  notFound.mutable_space_not_found();
  SpaceResponse::Failure denied;
  denied.mutable_permission_denied();
  const std::vector<FailureCase> cases = {{"bad request", badRequest, Server::kBadRequest},
                                          {"not found", notFound, Server::kNotFound},
                                          {"denied", denied, Server::kPermissionDenied},
                                          {"none", SpaceResponse::Failure(), Server::kUnknown}};
  for (const FailureCase& failure : cases) {
    SCOPED_TRACE(failure.name);
    SpaceSubscriptionImpl subscription("space-1");
    SpaceResponse::Success snapshot;
    snapshot.mutable_snapshot()->mutable_profile()->set_name("Home");
    // Loaded before the log exists, so the entries below come from the failure alone.
    subscription.onSuccess(snapshot);
    SignalLog log(subscription);
    subscription.onFailure(failure.failure);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"error " + std::to_string(failure.error), "updated "}));
  }
}

TEST(SpaceSubscriptionImpl, StatusesMapToErrors) {
  const std::vector<std::pair<grpc::StatusCode, Server::Error>> cases = {
      {grpc::StatusCode::PERMISSION_DENIED, Server::kPermissionDenied},
      {grpc::StatusCode::NOT_FOUND, Server::kNotFound},
      {grpc::StatusCode::UNAVAILABLE, Server::kUnknown},
      {grpc::StatusCode::UNKNOWN, Server::kUnknown}};
  for (const auto& [code, error] : cases) {
    SpaceSubscriptionImpl subscription("space-1");
    SignalLog log(subscription);
    subscription.reportFailure(grpc::Status(code, "m"));
    // No snapshot came before, so the space was empty already; the update is signalled all the
    // same.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"error " + std::to_string(error), "updated "}));
  }
}

TEST(SpaceSubscriptionImpl, OnlyProfileAndCurrentMemberUpdatesApply) {
  SpaceSubscriptionImpl subscription("space-1");
  SpaceResponse::Success snapshot;
  snapshot.mutable_snapshot()->mutable_profile()->set_name("Home");
  snapshot.mutable_snapshot()->add_rooms()->set_id("r1");
  subscription.onSuccess(snapshot);
  SignalLog log(subscription);

  SpaceResponse::Success::Update space;
  space.mutable_space()->mutable_profile()->set_name("Other");
  subscription.onUpdate(space);
  SpaceResponse::Success::Update capabilities;
  capabilities.mutable_space_capabilities();
  subscription.onUpdate(capabilities);
  EXPECT_TRUE(log.entries.empty());

  SpaceResponse::Success::Update removeMember;
  // The type says remove, yet the member is expected to be present afterwards: what the update
  // carries decides, not its type.
  removeMember.set_space_update_type(SpaceResponse::Success::Update::SPACE_UPDATE_TYPE_REMOVE);
  removeMember.mutable_current_member();
  subscription.onUpdate(removeMember);
  EXPECT_EQ(log.entries, std::vector<std::string>{"updated Home"});
  EXPECT_TRUE(subscription.getSpace().has_current_member());
  EXPECT_EQ(subscription.getSpace().rooms_size(), 1);

  // An updates list that is set but empty is not signalled, so the count stays at one.
  SpaceResponse::Success emptyList;
  emptyList.mutable_updates();
  subscription.onSuccess(emptyList);
  EXPECT_EQ(log.entries.size(), 1u);
}

}  // namespace
}  // namespace desktop::videowall
