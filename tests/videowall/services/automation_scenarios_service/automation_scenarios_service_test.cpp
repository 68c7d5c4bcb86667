/*
 * Checks the subscription that keeps one space's scenarios, first alone and then behind its
 * service. The first tests hand protobuf answers, written as text, straight to onResponse() and
 * onFailure() and compare the table with describe()'s one-line form. The later ones run the
 * service against a fake cloud: they subscribe, connect, send or abort on the stream, and wait for
 * the subscription's signals, because answers arrive asynchronously. Both levels expect the same
 * order on a failure: errorOccurred() first, then an emptied table and updated().
 */
#include <fake_video_wall_cloud.h>

#include <QPointer>
#include <main_thread_test.h>
#include <videowall/services/automation_scenarios_service/automation_scenarios_service_impl.h>
#include <videowall/services/cloud_service/cloud_service_impl.h>
#include <videowall/support/qt_message_capture.h>

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <algorithm>
#include <string>

namespace desktop::videowall {
namespace {

using test::FakeVideoWallCloud;
using ScenariosRequest = AutomationScenariosServiceSubscriptionImpl::Request;
using ScenariosResponse = AutomationScenariosServiceSubscriptionImpl::Response;

// A text that does not parse fails the test and is printed with the failure, but the function
// still returns, so the caller goes on with whatever was parsed up to the mistake.
ScenariosResponse parsedScenarios(const std::string& text) {
  ScenariosResponse message;
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &message)) << text;
  return message;
}

// The id and name go between the quotes unescaped, so they must hold no quote or backslash of
// their own.
std::string scenario(const std::string& id, const std::string& name, bool active = false) {
  return "auto_arm_by_inactivity_scenario { scenario_id: \"" + id + "\" scenario_name: \"" + name +
         "\" is_active: " + (active ? "true" : "false") + " }";
}

// "id:name:active" of every scenario, sorted: the list follows the hash table's order.
std::string describe(const AutomationScenariosServiceSubscription& subscription) {
  std::vector<std::string> parts;
  for (const auto& entry : subscription.getAutoArmByInactivityScenarios()) {
    parts.push_back(entry.scenario_id() + ":" + entry.scenario_name() + ":" + (entry.is_active() ? "1" : "0"));
  }
  // Without the sort the expected strings would depend on hash order and could differ between
  // runs.
  std::sort(parts.begin(), parts.end());
  std::string text;
  for (const auto& part : parts) {
    // The separator goes before each part but the first: "a:new:1" and "b:B:0" become "a:new:1
    // b:B:0", and an empty table gives an empty string.
    text += (text.empty() ? "" : " ") + part;
  }
  return text;
}

// The spies connect to the subscription while they are constructed, so it has to be declared
// before them.
class AutomationScenariosSubscriptionTest : public MainThreadTest {
protected:
  AutomationScenariosServiceSubscriptionImpl subscription{"s1"};
  QSignalSpy updated{&subscription, &AutomationScenariosServiceSubscription::updated};
  QSignalSpy errors{&subscription, &AutomationScenariosServiceSubscription::errorOccurred};
};

TEST_F(AutomationScenariosSubscriptionTest, SnapshotsAndUpdatesKeepTheTable) {
  EXPECT_EQ(subscription.createRequest().space_id(), "s1");
  // An empty snapshot is still an answer: it signals once although the table was empty before and
  // after.
  subscription.onResponse(parsedScenarios("success { snapshot { }}"));
  EXPECT_EQ(updated.count(), 1);
  EXPECT_EQ(describe(subscription), "");
  // One snapshot with four entities: "a" comes twice and the later one wins, the entity without a
  // scenario is skipped, and "b" is kept. That leaves two rows, and updated() fires once for the
  // whole snapshot, not once per entity.
  subscription.onResponse(parsedScenarios("success { snapshot { entities { " + scenario("a", "old") + " } entities { } entities { " +
                                 scenario("a", "new", true) + " } entities { " + scenario("b", "B") + " } } }"));
  EXPECT_EQ(updated.count(), 2);
  EXPECT_EQ(describe(subscription), "a:new:1 b:B:0");
  // An update that names no type adds its scenario.
  subscription.onResponse(parsedScenarios("success { update { entity { " + scenario("c", "C") + " } } }"));
  subscription.onResponse(parsedScenarios("success { update { entity { " + scenario("b", "B2", true) + " } update_type: UPDATE_TYPE_UPDATE } }"));
  // Removal goes by id alone, so the empty name does not matter.
  subscription.onResponse(parsedScenarios("success { update { entity { " + scenario("a", "") + " } update_type: UPDATE_TYPE_REMOVE } }"));
  // Removing an id the table does not hold changes nothing but still signals. With the two
  // snapshots before, these four updates bring the count to 6.
  subscription.onResponse(parsedScenarios("success { update { entity { " + scenario("zz", "") + " } update_type: UPDATE_TYPE_REMOVE } }"));
  EXPECT_EQ(updated.count(), 6);
  EXPECT_EQ(describe(subscription), "b:B2:1 c:C:0");
  // Nothing to apply: no signal.
  subscription.onResponse(parsedScenarios("success { update { } }"));
  subscription.onResponse(parsedScenarios("success { update { entity { } } }"));
  subscription.onResponse(parsedScenarios("success { }"));
  // Created only now, so that the single message counted below belongs to the response with no
  // result set.
  test::QtMessageCapture capture;
  subscription.onResponse(ScenariosResponse());
  EXPECT_EQ(updated.count(), 6);
  EXPECT_EQ(errors.count(), 0);
  // An assertion that stops the test, because front() on an empty list would be undefined.
  ASSERT_EQ(capture.messages().size(), 1u);
  EXPECT_EQ(capture.messages().front().text, "Received empty response from stream");
  EXPECT_EQ(capture.messages().front().category, "automation_scenarios_service_stream");
}

// One way for the stream to fail and the error it must be reported as. A row with response text
// never uses its code, and gives OK there just to fill the field.
struct ScenariosFailureCase {
  std::string response;  // empty: a call failure with the status code below
  grpc::StatusCode code;
  Server::Error error;
};

class AutomationScenariosFailureTest : public AutomationScenariosSubscriptionTest,
                                       public ::testing::WithParamInterface<ScenariosFailureCase> {};

// The table starts with one scenario, so that the handler can tell whether the error is signalled
// before or after the table is emptied.
TEST_P(AutomationScenariosFailureTest, AFailureReportsThenEmptiesTheTable) {
  subscription.onResponse(parsedScenarios("success { snapshot { entities { " + scenario("a", "A") + " } } }"));
  Server::Error reported = Server::kUnknown;
  // No size can be -1, so the 1 expected below proves both that the handler ran and that the old
  // scenario was still readable from inside it.
  int scenariosAtError = -1;
  QObject::connect(&subscription, &AutomationScenariosServiceSubscription::errorOccurred, [&](Server::Error error) {
    reported = error;
    scenariosAtError = static_cast<int>(subscription.getAutoArmByInactivityScenarios().size());
  });
  test::QtMessageCapture capture;
  // A failure can arrive in two ways: as a broken call through onFailure(), which also logs the
  // status, or as a failure message inside a regular answer. Both must end in the same signals and
  // the same empty table.
  if (GetParam().response.empty()) {
    subscription.onFailure(grpc::Status(GetParam().code, "gone"));
    ASSERT_EQ(capture.messages().size(), 1u);
    EXPECT_EQ(capture.messages().front().text, "Automation scenarios stream failed with status: " +
                                                   QString::number(static_cast<int>(GetParam().code)) + " gone");
  } else {
    subscription.onResponse(parsedScenarios(GetParam().response));
  }
  EXPECT_EQ(errors.count(), 1);
  EXPECT_EQ(reported, GetParam().error);
  EXPECT_EQ(scenariosAtError, 1);
  // One updated() for the snapshot at the start and one for the emptying after the error.
  EXPECT_EQ(updated.count(), 2);
  EXPECT_EQ(describe(subscription), "");
}

// A failure that names no reason and a status with no counterpart here, INTERNAL, both read as
// kUnknown.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutomationScenariosFailureTest,
    ::testing::Values(ScenariosFailureCase{"failure { }", grpc::StatusCode::OK, Server::kUnknown},
                      ScenariosFailureCase{"failure { bad_request {} message: \"x\" }", grpc::StatusCode::OK, Server::kBadRequest},
                      ScenariosFailureCase{"failure { permission_denied {} }", grpc::StatusCode::OK, Server::kPermissionDenied},
                      ScenariosFailureCase{"failure { not_found {} }", grpc::StatusCode::OK, Server::kNotFound},
                      ScenariosFailureCase{"", grpc::StatusCode::PERMISSION_DENIED, Server::kPermissionDenied},
                      ScenariosFailureCase{"", grpc::StatusCode::NOT_FOUND, Server::kNotFound},
                      ScenariosFailureCase{"", grpc::StatusCode::INTERNAL, Server::kUnknown}));

class AutomationScenariosServiceTest : public MainThreadTest {
protected:
  inline static const QString kAutomation = QStringLiteral("home_automation");

  // Points the service at the fake cloud and waits for the first stream's request.
  void connectTo(FakeVideoWallCloud& fake) {
    CloudService::Configuration configuration;
    configuration.cloudHostname = fake.address();
    cloud.setConfiguration(configuration);
    // The channel is asked for after the configuration is set, so that it leads to the fake's
    // address.
    service.setChannel(cloud.channel());
    ASSERT_TRUE(waitFor([&] { return !fake.requests<ScenariosRequest>(kAutomation, 0).empty(); }));
  }

  // Declared before the service, which is built from cloud.context(), so the cloud is also
  // destroyed after it.
  CloudServiceImpl cloud{nullptr};
  AutomationScenariosServiceImpl service{cloud.context(), nullptr};
};

TEST_F(AutomationScenariosServiceTest, TheStreamFeedsTheSharedSubscriptionAndReopensAfterAFailure) {
  FakeVideoWallCloud fake;
  // Subscribing before there is a channel is allowed: the stream is opened once connectTo()
  // supplies one.
  auto first = service.subscribe("s1");
  // While a holder keeps the subscription, the same space gets the same object and not a second
  // stream.
  EXPECT_EQ(service.subscribe("s1"), first);
  connectTo(fake);
  EXPECT_EQ(fake.requests<ScenariosRequest>(kAutomation, 0).front().space_id(), "s1");
  QSignalSpy updated(first.get(), &AutomationScenariosServiceSubscription::updated);
  QSignalSpy errors(first.get(), &AutomationScenariosServiceSubscription::errorOccurred);
  fake.send(kAutomation, parsedScenarios("success { snapshot { entities { " + scenario("a", "A") + " } } }"));
  ASSERT_TRUE(waitFor([&] { return updated.count() == 1; }));
  EXPECT_EQ(describe(*first), "a:A:0");
  test::QtMessageCapture capture;
  fake.abort(kAutomation, "NOT_FOUND", "no space");
  // The second updated() comes after errorOccurred(), so once it is counted the error can be
  // checked without another wait.
  ASSERT_TRUE(waitFor([&] { return updated.count() == 2; }));
  ASSERT_EQ(errors.count(), 1);
  EXPECT_EQ(errors.front().front().value<Server::Error>(), Server::kNotFound);
  EXPECT_EQ(describe(*first), "");
  ASSERT_TRUE(waitFor([&] { return fake.callCount(kAutomation) == 2; }));
  const auto calls = fake.events("call", kAutomation);
  // The two calls must start at least 0.9 apart: the service pauses before it reopens a stream
  // instead of calling again at once.
  EXPECT_GE(calls[1].value("time").toDouble() - calls[0].value("time").toDouble(), 0.9);
  // An empty id is a space like any other.
  EXPECT_NE(service.subscribe(""), nullptr);
}

// A scenario name that is not UTF-8 makes the answer unreadable: a failed call, not a clean end.
TEST_F(AutomationScenariosServiceTest, AnUnreadableAnswerIsAFailedCallAndTheStreamReopens) {
  FakeVideoWallCloud fake;
  auto held = service.subscribe("s1");
  connectTo(fake);
  QSignalSpy errors(held.get(), &AutomationScenariosServiceSubscription::errorOccurred);
  test::QtMessageCapture capture;
  // The answer is built with a valid placeholder '#' and spoiled only after it is serialized.
  QByteArray unreadable = QByteArray::fromStdString(
      parsedScenarios("success { snapshot { entities { " + scenario("a", "A#") + " } } }").SerializeAsString());
  // Overwrites the '#' with 0xff, a byte that never occurs in UTF-8. One byte replaces another, so
  // the length fields around the name stay right and only the text is invalid.
  unreadable[unreadable.indexOf("A#") + 1] = '\xff';
  fake.sendBytes(kAutomation, unreadable);
  ASSERT_TRUE(waitFor([&] { return errors.count() == 1; }));
  EXPECT_EQ(errors.front().front().value<Server::Error>(), Server::kUnknown);
  ASSERT_TRUE(waitFor([&] { return fake.events("requests_done", kAutomation).size() == 1; }));
  ASSERT_TRUE(waitFor([&] { return fake.callCount(kAutomation) == 2; }));
  fake.send(kAutomation, parsedScenarios("success { snapshot { entities { " + scenario("a", "A") + " } } }"));
  // The reopened stream feeds the subscription object already held; the user need not subscribe
  // again.
  ASSERT_TRUE(waitFor([&] { return describe(*held) == "a:A:0"; }));
  EXPECT_EQ(errors.count(), 1);
}

// The last holder letting go inside errorOccurred: the subscription goes on to clear its table and
// report updated(), so it must outlive the signal and go once the event loop runs again.
TEST_F(AutomationScenariosServiceTest, ReleasingInsideErrorOccurredIsSafe) {
  FakeVideoWallCloud fake;
  auto held = service.subscribe("s1");
  connectTo(fake);
  // Watches the object without owning it: a QPointer turns null when its QObject is destroyed.
  QPointer<QObject> alive(held.get());
  bool aliveAfterRelease = false;
  QObject::connect(held.get(), &AutomationScenariosServiceSubscription::errorOccurred, [&] {
    // Drops the last owner while the signal is still being emitted, then looks at once whether the
    // object survived it.
    held.reset();
    aliveAfterRelease = !alive.isNull();
  });
  test::QtMessageCapture capture;
  fake.abort(kAutomation, "PERMISSION_DENIED", "no rights");
  ASSERT_TRUE(waitFor([&] { return held == nullptr; }));
  EXPECT_TRUE(aliveAfterRelease);
  // waitFor() runs the event loop, which is where the postponed destruction takes place.
  EXPECT_TRUE(waitFor([&] { return alive.isNull(); }));
}

}  // namespace
}  // namespace desktop::videowall
