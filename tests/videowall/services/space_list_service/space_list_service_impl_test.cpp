/*
 * Runs the real cloud and space list services against a fake cloud in the same test and checks the
 * request a subscription sends and what it makes of the answers. A test connects the service to
 * the fake, subscribes, waits for the request to arrive, then lets the fake send a page, a
 * failure, a status or the end of the call. Results come back through the subscription's signals,
 * so waits run on signal counts and on the fake's record of calls. Messages are written and
 * compared as protobuf text.
 */
#include <fake_video_wall_cloud.h>
#include <main_thread_test.h>
#include <videowall/services/cloud_service/cloud_service_impl.h>
#include <videowall/services/space_list_service/space_list_service_impl.h>
#include <videowall/support/qt_message_capture.h>

#include <gtest/gtest.h>

#include <boost/property_tree/ptree.hpp>
#include <google/protobuf/text_format.h>

#include <QElapsedTimer>
#include <QSignalSpy>

#include <stdexcept>
#include <string>
#include <vector>

namespace desktop::videowall {
namespace {

using test::FakeVideoWallCloud;
using SpaceListRequest = SpaceListSubscriptionImpl::Request;
using SpaceListResponse = SpaceListSubscriptionImpl::Response;
using Pagination = SpaceListSubscriptionImpl::Pagination;
using SessionContext = orvo::desktop::videowall::v1::types::SessionContext;

// Names the stream in the fake; sending, ending, aborting and counting calls all go by this key.
const QString kSpaces = "spaces_list";

// Empty text parses to a message with no field set, which is how the cases without a token or a
// context are written. Text that doesn't fit the message type throws, so a typo in a test can't
// pass as an empty message.
template <typename Message>
Message spaceListMessage(const std::string& text) {
  Message message;
  if (!google::protobuf::TextFormat::ParseFromString(text, &message)) {
    throw std::invalid_argument("not a message: " + text);
  }
  return message;
}

std::string textOf(const google::protobuf::Message& message) {
  std::string text;
  google::protobuf::TextFormat::Printer printer;
  printer.SetSingleLineMode(true);
  printer.PrintToString(message, &text);
  // Single-line mode can leave a space after the last field; without the trim, comparisons with
  // the literals would fail on it.
  while (!text.empty() && text.back() == ' ') {
    text.pop_back();
  }
  return text;
}

// "id:name:hub:icon:preview:token:status" per space, separated by " ".
std::string describe(const std::vector<CambarSpace>& spaces) {
  std::string text;
  for (const CambarSpace& space : spaces) {
    // An entry holds at least its six colons, so the text is empty only before the first space and
    // the separator never leads. A space with nothing but an id "s9" gives "s9::::::0".
    text += (text.empty() ? "" : " ") + space.spaceId.toStdString() + ":" + space.spaceName.toStdString() + ":" +
            space.hubId.toStdString() + ":" + space.iconSource.toStdString() + ":" +
            space.previewSource.toStdString() + ":" + space.paginationToken.toStdString() + ":" +
            std::to_string(space.hubConnectionStatus);
  }
  return text;
}

// Three spaces for the edge cases of the conversion. s1 has two 64x64 images, of which the later,
// b64, becomes the icon, while the 300x300 one becomes the preview and the 128x128 one is not
// used. s2 has no images and a status number 5, which comes out as 0. s3 has an icon with a file
// URL, which comes out empty. Offline reads as 2 and online as 1.
const std::string kPage = R"(success {
  spaces { id: "s1" profile { name: "Home" images {
             images { url: "https://img/a64" resolution: _64x64 }
             images { url: "https://img/a300" resolution: _300x300 }
             images { url: "https://img/b64" resolution: _64x64 }
             images { url: "https://img/a128" resolution: _128x128 } } }
           hub_id: "h1" pagination_token: "t1" hub_connection_status: CONNECTION_STATUS_OFFLINE }
  spaces { id: "s2" profile { name: "Cottage" } pagination_token: "t2" hub_connection_status: 5 }
  spaces { id: "s3" profile { images { images { url: "file:///etc/passwd" resolution: _64x64 } } }
           hub_connection_status: CONNECTION_STATUS_ONLINE } })";
const std::string kPageText =
    "s1:Home:h1:https://img/b64:https://img/a300:t1:2 s2:Cottage::::t2:0 s3::::::1";

class SpaceListServiceTest : public MainThreadTest {
protected:
  // The page size has to be present, since init throws without it. 91 is the limit the tests then
  // expect in the requests.
  SpaceListServiceTest() {
    boost::property_tree::ptree configuration;
    configuration.put("space_list_service.page_size", 91);
    service.init(configuration);
  }

  // The address is set before the channel is fetched, so that the channel leads to this fake.
  // Handing the channel to the service also starts subscriptions that were waiting for one, so
  // this may be called before or after subscribing.
  void connectTo(FakeVideoWallCloud& fake) {
    CloudService::Configuration configuration;
    configuration.cloudHostname = fake.address();
    cloud.setConfiguration(configuration);
    service.setChannel(cloud.channel());
  }

  // The text of the one request of that call.
  std::string requestOfCall(FakeVideoWallCloud& fake, int call) {
    // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a value.
    // After a timeout the result reads "requests: 0", which then shows up in the caller's
    // comparison. Some tests call this only to be sure the stream is open before they go on.
    EXPECT_TRUE(waitFor([&] { return !fake.requests<SpaceListRequest>(kSpaces, call).empty(); }));
    const auto requests = fake.requests<SpaceListRequest>(kSpaces, call);
    return requests.size() == 1 ? textOf(requests.front()) : "requests: " + std::to_string(requests.size());
  }

  // Declared before the service, which is built from its context: the cloud is constructed first
  // and destroyed last.
  CloudServiceImpl cloud{nullptr};
  SpaceListServiceImpl service{cloud.context(), nullptr};
};

TEST_F(SpaceListServiceTest, AsksForAPageAndHoldsItsSpaces) {
  FakeVideoWallCloud fake;
  connectTo(fake);
  service.setSessionContext(spaceListMessage<SessionContext>(R"(kordel_context { })"));
  EXPECT_EQ(service.pageSize(), 91);
  // The token is set but empty, which differs from no token: the field appears in the expected
  // request below.
  const auto subscription = service.subscribe(spaceListMessage<Pagination>(R"(forward_inclusive_pagination_token: "")"), "");
  EXPECT_TRUE(subscription->isLoading());
  EXPECT_EQ(subscription->pageSize(), 91);
  // An empty phrase is sent, not left out.
  EXPECT_EQ(requestOfCall(fake, 0),
            R"(pagination_token { forward_inclusive_pagination_token: "" } limit: 91 search_phrase: "" context_role: CONTEXT_ROLE_KORDEL)");
  // The spy is connected before the page is sent, so the signal can't be missed.
  QSignalSpy updated(subscription.get(), &SpaceListSubscription::updated);
  fake.send(kSpaces, spaceListMessage<SpaceListResponse>(kPage));
  ASSERT_TRUE(waitFor([&] { return updated.count() == 1; }));
  EXPECT_FALSE(subscription->isLoading());
  EXPECT_TRUE(subscription->isForward());
  EXPECT_EQ(describe(subscription->getSpaces()), kPageText);
  // A later page replaces the whole page; an empty one is a valid page.
  fake.send(kSpaces, spaceListMessage<SpaceListResponse>("success { }"));
  ASSERT_TRUE(waitFor([&] { return updated.count() == 2; }));
  EXPECT_EQ(describe(subscription->getSpaces()), "");
  // A response with neither case changes nothing.
  fake.send(kSpaces, SpaceListResponse());
  // There is no signal to wait for when none is expected, so the event loop runs for a while to
  // give a wrong one time to arrive.
  spin(std::chrono::milliseconds(200));
  EXPECT_EQ(updated.count(), 2);
}

// The pagination is protobuf text, and forward is the value expected once a page has arrived, not
// before.
struct PageCase {
  std::string name;
  std::string pagination;
  std::string phrase;
  bool forward;
};

class SpaceListPageTest : public SpaceListServiceTest, public ::testing::WithParamInterface<PageCase> {};

// The direction counts as forward until the first page arrives, takes the value of the request
// with that page, and goes back to forward on a failure. For "Backward" that is true, false, true.
TEST_P(SpaceListPageTest, OnlyAForwardPageCountsAsForward) {
  FakeVideoWallCloud fake;
  connectTo(fake);
  service.setSessionContext(spaceListMessage<SessionContext>(R"(company_context { })"));
  const auto subscription = service.subscribe(spaceListMessage<Pagination>(GetParam().pagination),
                                              QString::fromStdString(GetParam().phrase));
  // The printed text escapes the bytes of a letter such as the ü in "Hütte"; parsing it back
  // restores them, so the phrase can be compared directly.
  const auto request = spaceListMessage<SpaceListRequest>(requestOfCall(fake, 0));
  EXPECT_EQ(textOf(request.pagination_token()), textOf(spaceListMessage<Pagination>(GetParam().pagination)));
  EXPECT_EQ(request.search_phrase(), GetParam().phrase);
  EXPECT_EQ(request.context_role(), systems::orvo::api::desktop::v2::common::user::CONTEXT_ROLE_COMPANY);
  EXPECT_TRUE(subscription->isForward());
  QSignalSpy updated(subscription.get(), &SpaceListSubscription::updated);
  fake.send(kSpaces, spaceListMessage<SpaceListResponse>(kPage));
  ASSERT_TRUE(waitFor([&] { return updated.count() == 1; }));
  EXPECT_EQ(subscription->isForward(), GetParam().forward);
  // A failure answer empties the page and counts as forward again.
  QSignalSpy errors(subscription.get(), &SpaceListSubscription::errorOccurred);
  fake.send(kSpaces, spaceListMessage<SpaceListResponse>("failure { bad_request { } }"));
  // A failure answer raises updated as well as errorOccurred, so the count goes from 1 to 2.
  ASSERT_TRUE(waitFor([&] { return updated.count() == 2; }));
  ASSERT_EQ(errors.count(), 1);
  EXPECT_EQ(errors.at(0).at(0).value<Server::Error>(), Server::kBadRequest);
  EXPECT_EQ(describe(subscription->getSpaces()), "");
  EXPECT_TRUE(subscription->isForward());
}

// Only the forward token gives a forward page; a request with no token at all counts as not
// forward. The last argument turns the name into the test's suffix, so names must be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Pages, SpaceListPageTest,
    ::testing::Values(PageCase{"Forward", R"(forward_inclusive_pagination_token: "t5")", "gar", true},
                      PageCase{"Backward", R"(backward_inclusive_pagination_token: "t5")", "", false},
                      PageCase{"Neighborhood", R"(neighborhood_pagination_token: "t5")", "", false},
                      PageCase{"NoToken", "", "Hütte", false}),
    [](const auto& info) { return info.param.name; });

struct RoleCase {
  std::string name;
  std::string context;
  systems::orvo::api::desktop::v2::common::user::ContextRole role;
  bool warned;
};

class SpaceListRoleTest : public SpaceListServiceTest, public ::testing::WithParamInterface<RoleCase> {};

// A user context asks with the same role as a Kordel context. With no context set the request
// still goes out, with the company role and a warning.
TEST_P(SpaceListRoleTest, TheSessionGivesTheContextRole) {
  FakeVideoWallCloud fake;
  connectTo(fake);
  service.setSessionContext(spaceListMessage<SessionContext>(GetParam().context));
  // Capturing starts before subscribing, since the warning comes from creating the stream. The log
  // is read only after the request has arrived, when the stream is certain to have been created.
  test::QtMessageCapture capture;
  const auto subscription = service.subscribe(Pagination(), "");
  EXPECT_EQ(spaceListMessage<SpaceListRequest>(requestOfCall(fake, 0)).context_role(), GetParam().role);
  EXPECT_EQ(capture.contains(QtWarningMsg, "session context not set in SpaceListServiceImpl::createStream"),
            GetParam().warned);
}

namespace user = systems::orvo::api::desktop::v2::common::user;
INSTANTIATE_TEST_SUITE_P(Roles, SpaceListRoleTest,
                         ::testing::Values(RoleCase{"Kordel", "kordel_context { }", user::CONTEXT_ROLE_KORDEL, false},
                                           RoleCase{"User", "user_context { }", user::CONTEXT_ROLE_KORDEL, false},
                                           RoleCase{"Company", "company_context { }", user::CONTEXT_ROLE_COMPANY, false},
                                           RoleCase{"None", "", user::CONTEXT_ROLE_COMPANY, true}),
                         [](const auto& info) { return info.param.name; });

// However the call finishes, the same request is sent again after about a second, and the new
// stream's page replaces the old one. The cases differ in the errors reported: none for a plain
// end, one for a failure answer.
TEST_F(SpaceListServiceTest, AStreamThatEndsOrAnswersAFailureIsAskedAgainASecondLater) {
  struct Case {
    // None: the cloud ends the call.
    std::string answer;
    std::vector<Server::Error> errors;
  };
  for (const Case& c : {Case{"", {}}, Case{"failure { bad_request { } }", {Server::kBadRequest}},
                        Case{"failure { }", {Server::kUnknown}}}) {
    SCOPED_TRACE(c.answer.empty() ? "ended" : c.answer);
    FakeVideoWallCloud fake;
    connectTo(fake);
    const auto subscription = service.subscribe(spaceListMessage<Pagination>(R"(forward_inclusive_pagination_token: "t1")"), "a");
    // Kept to compare with the second call: the repeat asks with the original token "t1", not with
    // a token from the page received meanwhile.
    const std::string request = requestOfCall(fake, 0);
    QSignalSpy errors(subscription.get(), &SpaceListSubscription::errorOccurred);
    QSignalSpy updated(subscription.get(), &SpaceListSubscription::updated);
    QSignalSpy disconnected(subscription.get(), &SpaceListSubscription::disconnected);
    fake.send(kSpaces, spaceListMessage<SpaceListResponse>(kPage));
    ASSERT_TRUE(waitFor([&] { return updated.count() == 1; }));
    // Started before the call is ended, so the measured time can't come out shorter than the real
    // delay. The limit of 900 ms leaves 100 ms of slack below the second.
    QElapsedTimer sinceTheEnd;
    sinceTheEnd.start();
    if (c.answer.empty()) {
      fake.end(kSpaces);
    } else {
      // The cloud holds the call after its failure answer: the client leaves it.
      fake.send(kSpaces, spaceListMessage<SpaceListResponse>(c.answer));
    }
    ASSERT_TRUE(waitFor([&] { return fake.events("requests_done", kSpaces).size() == 1; }));
    ASSERT_TRUE(waitFor([&] { return fake.callCount(kSpaces) == 2; }));
    EXPECT_GE(sinceTheEnd.elapsed(), 900);
    EXPECT_EQ(disconnected.count(), 1);
    EXPECT_EQ(requestOfCall(fake, 1), request);
    // Counted from here, because a failure answer has already raised updated once more and the
    // cases need not agree on the total.
    const qsizetype updates = updated.count();
    fake.send(kSpaces, spaceListMessage<SpaceListResponse>(R"(success { spaces { id: "s9" } })"));
    ASSERT_TRUE(waitFor([&] { return updated.count() == updates + 1; }));
    EXPECT_EQ(describe(subscription->getSpaces()), "s9::::::0");
    // Leaving the call is no failure of its own.
    std::vector<Server::Error> reported;
    // Read only after the second stream has delivered, so an error raised by leaving the first
    // call would be among them.
    for (const QList<QVariant>& arguments : errors) {
      reported.push_back(arguments.at(0).value<Server::Error>());
    }
    EXPECT_EQ(reported, c.errors);
  }
}

struct SpaceListStatusCase {
  std::string code;
  Server::Error error;
};

class SpaceListStatusTest : public SpaceListServiceTest, public ::testing::WithParamInterface<SpaceListStatusCase> {};

// Unlike a failure answer, which empties the page, a failing gRPC status leaves the spaces in
// place. It is reported once, logged as critical, and the call is made again.
TEST_P(SpaceListStatusTest, AFailingStatusIsReportedAndThePageKept) {
  FakeVideoWallCloud fake;
  connectTo(fake);
  const auto subscription = service.subscribe(Pagination(), "");
  requestOfCall(fake, 0);
  QSignalSpy updated(subscription.get(), &SpaceListSubscription::updated);
  fake.send(kSpaces, spaceListMessage<SpaceListResponse>(kPage));
  ASSERT_TRUE(waitFor([&] { return updated.count() == 1; }));
  test::QtMessageCapture capture;
  QSignalSpy errors(subscription.get(), &SpaceListSubscription::errorOccurred);
  fake.abort(kSpaces, GetParam().code, "refused");
  ASSERT_TRUE(waitFor([&] { return errors.count() == 1; }));
  EXPECT_EQ(errors.at(0).at(0).value<Server::Error>(), GetParam().error);
  EXPECT_FALSE(subscription->isLoading());
  EXPECT_EQ(describe(subscription->getSpaces()), kPageText);
  EXPECT_TRUE(capture.contains(QtCriticalMsg, "SpaceList stream failed with status: \"refused\""));
  EXPECT_TRUE(waitFor([&] { return fake.callCount(kSpaces) == 2; }));
}

// A permission error keeps its own value, while INTERNAL is reported as unknown.
INSTANTIATE_TEST_SUITE_P(Statuses, SpaceListStatusTest,
                         ::testing::Values(SpaceListStatusCase{"PERMISSION_DENIED", Server::kPermissionDenied},
                                           SpaceListStatusCase{"INTERNAL", Server::kUnknown}),
                         [](const auto& info) { return info.param.code; });

// Subscribing without a channel gives a usable, empty subscription that is not loading. Setting
// the channel later opens its stream without a second subscribe.
TEST_F(SpaceListServiceTest, WithoutAChannelTheSubscriptionWaitsForOne) {
  FakeVideoWallCloud fake;
  test::QtMessageCapture capture;
  const auto subscription = service.subscribe(Pagination(), "");
  EXPECT_TRUE(capture.contains(QtWarningMsg, "RPC channel is not set, stopping the stream."));
  EXPECT_FALSE(subscription->isLoading());
  EXPECT_TRUE(subscription->getSpaces().empty());
  connectTo(fake);
  requestOfCall(fake, 0);
  EXPECT_TRUE(subscription->isLoading());
}

TEST_F(SpaceListServiceTest, ReleasingTheSubscriptionEndsItsStream) {
  FakeVideoWallCloud fake;
  connectTo(fake);
  {
    const auto subscription = service.subscribe(Pagination(), "");
    // Waits for the request, so that there is an open stream for the end of the scope to close.
    requestOfCall(fake, 0);
  }
  EXPECT_TRUE(waitFor([&] { return fake.events("requests_done", kSpaces).size() == 1; }));
  // A channel change afterwards reaches no subscription.
  service.setChannel(cloud.channel());
  spin(std::chrono::milliseconds(200));
  EXPECT_EQ(fake.callCount(kSpaces), 1u);
}

// A size of zero or less leaves the current value: 0 after 91 keeps 91, and -3 on a service that
// had none keeps 0. A value that isn't a number, or a missing key, throws.
TEST_F(SpaceListServiceTest, ThePageSizeComesFromTheConfiguration) {
  boost::property_tree::ptree configuration;
  configuration.put("space_list_service.page_size", 0);
  service.init(configuration);
  EXPECT_EQ(service.pageSize(), 91);
  configuration.put("space_list_service.page_size", 25);
  service.init(configuration);
  EXPECT_EQ(service.pageSize(), 25);
  configuration.put("space_list_service.page_size", "many");
  EXPECT_ANY_THROW(service.init(configuration));
  EXPECT_ANY_THROW(service.init(boost::property_tree::ptree()));
  // A new service is needed here, as the other one already holds 25 and would not show the value
  // before any valid size was set.
  SpaceListServiceImpl fresh(cloud.context(), nullptr);
  configuration.put("space_list_service.page_size", -3);
  fresh.init(configuration);
  EXPECT_EQ(fresh.pageSize(), 0);
}

}  // namespace
}  // namespace desktop::videowall
