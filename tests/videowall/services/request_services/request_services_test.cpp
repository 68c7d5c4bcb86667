/*
 * Sends the request operations of five services to a fake cloud and checks the bytes that arrive
 * and the way answers and errors come back. connect() points the cloud service at the fake and
 * returns its channel, and setChannel() passes one channel to all five services; both must happen
 * before a call can be sent. Each call is a coroutine run by runOnMain(): a refusal is part of the
 * returned response, while a missing channel or a gRPC status other than OK is raised as an
 * exception.
 */
#include "fake_cloud.h"

#include <rpc_test_support.h>
#include <videowall/services/channel_ptz_service/channel_ptz_service_impl.h>
#include <videowall/services/channel_ptz_service/ptz_home_outcome.h>
#include <videowall/services/cloud_service/cloud_service_impl.h>
#include <videowall/services/request_services/calendar_service_impl.h>
#include <videowall/services/request_services/export_archive_outcome.h>
#include <videowall/services/request_services/export_archive_service_impl.h>
#include <videowall/services/request_services/request_access_in_space_service_impl.h>
#include <videowall/services/request_services/send_feedback_on_video_functionality_service_impl.h>

#include <rpc_client/grpc_status_exception.h>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace desktop::videowall {
namespace {

using test::FakeCloud;

class RequestServicesTest : public rpc_client_test::MainThreadRpcTest {
protected:
  // The cloud connection to the fake and the six request operations on its context.
  std::shared_ptr<grpc::Channel> connect(const std::string& address) {
    // The fake's address stands in as the cloud host name, and the channel is read only after that
    // configuration is set.
    CloudService::Configuration configuration;
    configuration.cloudHostname = address;
    cloud.setConfiguration(configuration);
    return cloud.channel();
  }

  void setChannel(const std::shared_ptr<grpc::Channel>& channel) {
    access.setChannel(channel);
    exports.setChannel(channel);
    feedback.setChannel(channel);
    calendar.setChannel(channel);
    ptz.setChannel(channel);
  }

  // Declared first because the services below take its context when they are constructed; being
  // destroyed in reverse order, they also go before it.
  CloudServiceImpl cloud{nullptr};
  RequestAccessInSpaceServiceImpl access{cloud.context(), nullptr};
  ExportArchiveServiceImpl exports{cloud.context(), nullptr};
  SendFeedbackOnVideoFunctionalityServiceImpl feedback{cloud.context(), nullptr};
  CalendarServiceImpl calendar{cloud.context(), nullptr};
  ChannelPtzServiceImpl ptz{cloud.context(), nullptr};
};

TEST_F(RequestServicesTest, WithoutChannelEveryCallFailsAndNothingIsSent) {
  FakeCloud fake;
  // A channel that came and went: the last one announced is null.
  setChannel(connect(fake.address()));
  setChannel(nullptr);

  // Wrapping each call in a function delays it until the loop runs it, so that every error falls
  // into the try block. The requests can be empty because the missing channel is reported before
  // anything is sent.
  const std::vector<std::pair<std::string, std::function<boost::asio::awaitable<void>()>>> calls = {
      {"access", [&]() -> boost::asio::awaitable<void> { co_await access.requestAccessInSpace({}); }},
      {"export", [&]() -> boost::asio::awaitable<void> { co_await exports.exportArchive({}); }},
      {"feedback",
       [&]() -> boost::asio::awaitable<void> { co_await feedback.sendFeedbackOnVideoFunctionality({}); }},
      {"calendar", [&]() -> boost::asio::awaitable<void> { co_await calendar.loadCalendar({}); }},
      {"set home", [&]() -> boost::asio::awaitable<void> { co_await ptz.setHomePosition({}); }},
      {"go home", [&]() -> boost::asio::awaitable<void> { co_await ptz.goHomePosition({}); }},
  };
  for (const auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    try {
      runOnMain([&]() -> boost::asio::awaitable<void> { co_await call(); });
      // Reached only when the call raised nothing. It records the failure without leaving the
      // loop, so the remaining operations are still tried.
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "Channel is not set");
    }
  }
  // That nothing arrives can't be waited for as a condition, so a stray call gets 300 ms to show
  // up.
  spin(std::chrono::milliseconds(300));
  EXPECT_TRUE(fake.events("call").empty());
}

TEST_F(RequestServicesTest, AFailureResponseIsReturnedAsSuch) {
  FakeCloud fake;
  setChannel(connect(fake.address()));
  RequestAccessInSpaceService::Request request;
  request.set_space_id("space-1");
  RequestAccessInSpaceService::Response response;
  runOnMain([&]() -> boost::asio::awaitable<void> { response = co_await access.requestAccessInSpace(request); });

  // The refusal travels inside a response with status OK, which is why the call returns normally
  // here.
  EXPECT_TRUE(response.failure().has_permission_denied()) << response.ShortDebugString();
  // The fake's record of the call may reach the test later than the response does. The count must
  // also be settled before front() is used.
  ASSERT_TRUE(waitFor([&] { return fake.events("call", "RequestAccessInSpaceService/execute").size() == 1; }));
  // 0a is field 1 with a length, 07 the length of "space-1", and the rest its characters.
  EXPECT_EQ(fake.events("call").front().value("request").toString().toStdString(),
            "0a07" + QByteArray("space-1").toHex().toStdString());
}

TEST_F(RequestServicesTest, AnExportOrderReachesTheArchiveServiceAndItsRefusalIsShown) {
  FakeCloud fake;
  setChannel(connect(fake.address()));
  ExportArchiveService::Request request;
  request.set_video_edge_id("edge");
  request.set_channel_id("1");
  request.set_stream_type(systems::orvo::api::desktop::v2::common::video::ST_SUB);
  request.set_video_source_type(systems::orvo::api::desktop::v2::common::video::VIDEO_SOURCE_TYPE_VIDEO_EDGE);
  // Setting the empty string still marks the id as present, and the locator with it; leaving the
  // line out would drop both from the request.
  request.mutable_space_locator()->set_space_id("");
  ExportArchiveService::Response response;
  runOnMain([&]() -> boost::asio::awaitable<void> { response = co_await exports.exportArchive(request); });

  EXPECT_EQ(exportArchiveOutcome(response),
            (ExportArchiveOutcome{ExportArchiveOutcome::Kind::kNegativeNotification, "kTooManyParallelExports", {}}));
  ASSERT_TRUE(waitFor([&] { return fake.events("call", "VideoEdgeArchiveService/exportArchive").size() == 1; }));
  // An empty space id is still sent: field 20 holding an empty field 1; audio and figures are off
  // and not written.
  EXPECT_EQ(fake.events("call").front().value("request").toString(), "0a0465646765120131200238"
                                                                      "01a201020a00");
}

TEST_F(RequestServicesTest, HomePositionCallsReachThePtzServiceAndTheirAnswersAreShown) {
  FakeCloud fake;
  setChannel(connect(fake.address()));
  ChannelPtzService::SetHomeRequest setRequest;
  setRequest.mutable_space_locator()->set_space_id("s");
  setRequest.set_video_edge_id("edge");
  setRequest.set_channel_id("1");
  ChannelPtzService::GoHomeRequest goRequest;
  goRequest.mutable_space_locator()->set_space_id("s");
  ChannelPtzService::SetHomeResponse setResponse;
  ChannelPtzService::GoHomeResponse goResponse;
  // Both calls share one coroutine, so the second is sent only after the first has been answered.
  runOnMain([&]() -> boost::asio::awaitable<void> {
    setResponse = co_await ptz.setHomePosition(setRequest);
    goResponse = co_await ptz.goHomePosition(goRequest);
  });

  EXPECT_EQ(setHomeOutcome(setResponse),
            (PtzHomeOutcome{PtzHomeOutcome::Kind::kPositiveNotification, "save_preset_title_home_aos"}));
  // The fake refuses this call, and the name of the error case becomes the key of the popup.
  EXPECT_EQ(goHomeOutcome(goResponse), (PtzHomeOutcome{PtzHomeOutcome::Kind::kPopup, "kPtzTemporaryUnavailable"}));
  ASSERT_TRUE(waitFor([&] { return fake.events("call").size() == 2; }));
  // The locator comes first as field 1 with length 3, itself holding field 1 "s"; then "edge" in
  // field 2 and "1" in field 3. The go-home request sets only the locator, so its bytes end after
  // that first part.
  EXPECT_EQ(fake.events("call", "ChannelPtzService/setHome").front().value("request").toString(),
            "0a030a0173120465646765" "1a0131");
  EXPECT_EQ(fake.events("call", "ChannelPtzService/goToHome").front().value("request").toString(), "0a030a0173");
}

TEST_F(RequestServicesTest, AStatusOtherThanOkIsRaisedWithThatStatus) {
  FakeCloud fake;
  setChannel(connect(fake.address()));
  // The fake serves no calendar: gRPC answers UNIMPLEMENTED.
  try {
    runOnMain([&]() -> boost::asio::awaitable<void> { co_await calendar.loadCalendar({}); });
    // Without this line a call that succeeds would let the test pass with nothing checked.
    ADD_FAILURE() << "no error";
  } catch (const orvo::desktop::GrpcStatusException& error) {
    // The original status code must survive in the exception, so that callers can tell one gRPC
    // error from another.
    EXPECT_EQ(error.status().error_code(), grpc::StatusCode::UNIMPLEMENTED);
  }
}

}  // namespace
}  // namespace desktop::videowall
