/*
 * Drives AiReminderServiceImpl against ScriptedCloud, whose recorded "call" and "cancelled" events
 * show what reached the server. confirm sends the user's answer and gives no result back, so its
 * failures show only as critical log lines. getConfiguration returns a subscription that sends
 * nothing until configure is called, and then emits configured with a delay if the reminder is
 * wanted. The tests use waitFor for things that must happen, and spin for a stretch of time in
 * which something must not happen.
 */
#include <scripted_cloud_test.h>
#include <videowall/services/ai_reminder_service/ai_reminder_service_impl.h>
#include <videowall/support/qt_message_capture.h>

#include <v3/hx27svc/service/confirm_video_detection_feedback_report_reminder/request.pb.h>
#include <v3/hx27svc/service/get_video_detection_feedback_report_reminder_config/request.pb.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <chrono>
#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace desktop::videowall {
namespace {

using test::QtMessageCapture;
using test::ScriptedCloud;
using ConfirmRequest = systems::orvo::api::ecosystem::v3::hx27svc::service::
    confirm_video_detection_feedback_report_reminder::ConfirmVideoDetectionFeedbackReportReminderRequest;
using ConfigRequest = systems::orvo::api::ecosystem::v3::hx27svc::service::
    get_video_detection_feedback_report_reminder_config::GetVideoDetectionFeedbackReportReminderConfigRequest;

// Recorded events are looked up by service and method, while the --answer and --delay options take
// the service name alone.
const QString kConfirm = "ConfirmVideoDetectionFeedbackReportReminderService/execute";
const QString kConfig = "GetVideoDetectionFeedbackReportReminderConfigService/execute";
// The order is space, video edge, channel, as the request texts below show.
const SourceId kSource{"space", "edge", "4"};

// Filters on severity and category together, because the service and its subscriptions log under
// separate categories and a test may need to look at just one.
std::vector<QString> aiReminderCriticalLines(const QtMessageCapture& capture, const QString& category) {
  std::vector<QString> lines;
  for (const auto& message : capture.messages()) {
    if (message.type == QtCriticalMsg && message.category == category) {
      lines.push_back(message.text);
    }
  }
  return lines;
}

class AiReminderServiceImplTest : public test::ScriptedCloudTest {
protected:
  // Starts without a channel, so a test that wants to reach the fake must call setChannel first.
  AiReminderServiceImpl service{cloud.context(), nullptr};
};

TEST_F(AiReminderServiceImplTest, TheAnswerIsSentAsItsFeedbackType) {
  // The refusal travels inside a normal response, so the call itself succeeds; unlike a failed
  // status, it is not logged.
  ScriptedCloud fake({"--answer", "ConfirmVideoDetectionFeedbackReportReminderService=failure { bad_request {} }"});
  service.setChannel(fake.channel());
  QtMessageCapture capture;
  service.confirm(kSource, true);
  ASSERT_TRUE(waitFor([&] { return fake.events("call", kConfirm).size() == 1; }));
  spin(std::chrono::milliseconds(100));
  service.confirm(SourceId{"s2", "e2", "c2"}, false);
  ASSERT_TRUE(waitFor([&] { return fake.events("call", kConfirm).size() == 2; }));
  // Leaves time for the second answer to arrive and for a log line to appear, as the check for
  // silence would otherwise pass too early.
  spin(std::chrono::milliseconds(200));
  EXPECT_EQ(requestOf<ConfirmRequest>(fake.events("call", kConfirm)[0]).ShortDebugString(),
            "space_id: \"space\" video_edge_id: \"edge\" channel_id: \"4\" type: DETECTION_FEEDBACK_TYPE_POSITIVE");
  EXPECT_EQ(requestOf<ConfirmRequest>(fake.events("call", kConfirm)[1]).ShortDebugString(),
            "space_id: \"s2\" video_edge_id: \"e2\" channel_id: \"c2\" type: DETECTION_FEEDBACK_TYPE_NEGATIVE");
  // A refusal is nobody's business here.
  EXPECT_TRUE(aiReminderCriticalLines(capture, "ai_reminder_service").empty());
}

TEST_F(AiReminderServiceImplTest, ANewerAnswerCancelsOneStillInFlight) {
  // The 500 ms delay keeps the first call open while the second one, for the same source, is sent.
  ScriptedCloud fake({"--delay", "ConfirmVideoDetectionFeedbackReportReminderService=500"});
  service.setChannel(fake.channel());
  QtMessageCapture capture;
  service.confirm(kSource, true);
  ASSERT_TRUE(waitFor([&] { return fake.events("call", kConfirm).size() == 1; }));
  service.confirm(kSource, false);
  ASSERT_TRUE(waitFor([&] { return fake.events("call", kConfirm).size() == 2; }));
  EXPECT_EQ(requestOf<ConfirmRequest>(fake.events("call", kConfirm)[1]).type(),
            systems::orvo::api::desktop::v2::common::video::DETECTION_FEEDBACK_TYPE_NEGATIVE);
  // The first call is cancelled on the wire, and nothing more is heard of it; the second completes
  // quietly.
  ASSERT_TRUE(waitFor([&] { return fake.events("cancelled", kConfirm).size() == 1; }));
  // Longer than the second call's 500 ms delay, so its completion falls inside the wait. The count
  // still being one afterwards shows that only the first call was cancelled.
  spin(std::chrono::milliseconds(900));
  EXPECT_EQ(fake.events("cancelled", kConfirm).size(), 1u);
  EXPECT_TRUE(aiReminderCriticalLines(capture, "ai_reminder_service").empty());
}

TEST_F(AiReminderServiceImplTest, AnAnswerForAnotherSourceLeavesOneInFlightAlone) {
  // UNAVAILABLE makes a call that runs to its end log one critical line, while a cancelled call
  // logs none. Two lines therefore prove that neither call cancelled the other.
  ScriptedCloud fake({"--delay", "ConfirmVideoDetectionFeedbackReportReminderService=500", "--answer",
                      "ConfirmVideoDetectionFeedbackReportReminderService=status:UNAVAILABLE"});
  service.setChannel(fake.channel());
  QtMessageCapture capture;
  service.confirm(kSource, true);
  ASSERT_TRUE(waitFor([&] { return fake.events("call", kConfirm).size() == 1; }));
  service.confirm(SourceId{"s2", "e2", "c2"}, false);
  ASSERT_TRUE(waitFor([&] { return fake.events("call", kConfirm).size() == 2; }));
  // Both calls run to their end: each failure is heard of.
  ASSERT_TRUE(waitFor([&] { return aiReminderCriticalLines(capture, "ai_reminder_service").size() == 2; }));
}

TEST_F(AiReminderServiceImplTest, TheConfigurationGivesTheDelayOnlyWhenTheReminderIsWanted) {
  struct Case {
    const char* name;
    const char* answer;
    // Empty means configured must not be emitted at all, which differs from zero, where it is
    // emitted with a delay of 0 ms.
    std::optional<std::chrono::milliseconds> delay;
  };
  // The delay is cut to whole milliseconds and held between 0 and INT_MAX. 90 s and 500000000 ns
  // give 90000 + 500 = 90500, and 999999 ns gives 0. 2147483 s and 647999999 ns give 2147483000 +
  // 647 = 2147483647, which is INT_MAX exactly. With the largest seconds value, multiplying by
  // 1000 would overflow 64 bits, so the limit has to apply before the multiplication.
  const std::vector<Case> cases = {
      {"not wanted", "success { config { show_reminder: false display_reminder_delay { seconds: 5 } } }", {}},
      {"wanted", "success { config { show_reminder: true display_reminder_delay { seconds: 90 nanos: 500000000 } } }",
       std::chrono::milliseconds(90500)},
      {"no delay", "success { config { show_reminder: true } }", std::chrono::milliseconds(0)},
      {"under a millisecond", "success { config { show_reminder: true display_reminder_delay { nanos: 999999 } } }",
       std::chrono::milliseconds(0)},
      {"beyond a timer's range",
       "success { config { show_reminder: true display_reminder_delay { seconds: 1000000000000 } } }",
       std::chrono::milliseconds(INT_MAX)},
      {"largest seconds",
       "success { config { show_reminder: true display_reminder_delay { seconds: 9223372036854775807 } } }",
       std::chrono::milliseconds(INT_MAX)},
      {"just within a timer's range",
       "success { config { show_reminder: true display_reminder_delay { seconds: 2147483 nanos: 647999999 } } }",
       std::chrono::milliseconds(INT_MAX)},
      {"negative", "success { config { show_reminder: true display_reminder_delay { seconds: -5 } } }",
       std::chrono::milliseconds(0)},
      {"refused", "failure { permission_denied {} }", {}},
      {"no config", "success { }", {}},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.name);
    QtMessageCapture capture;
    // A new fake for each case, so the events counted below belong to this case alone.
    ScriptedCloud fake({"--answer", QString("GetVideoDetectionFeedbackReportReminderConfigService=") + entry.answer});
    service.setChannel(fake.channel());
    const auto subscription = service.getConfiguration(kSource);
    QSignalSpy configured(subscription.get(), &AiReminderSubscription::configured);
    // Making the subscription must send nothing; the spy is already attached when configure starts
    // the request.
    spin(std::chrono::milliseconds(50));
    EXPECT_TRUE(fake.events("call").empty());
    subscription->configure();
    ASSERT_TRUE(waitFor([&] { return fake.events("call", kConfig).size() == 1; }));
    if (entry.delay) {
      ASSERT_TRUE(waitFor([&] { return configured.size() == 1; }));
      // The first argument of the first emission.
      EXPECT_EQ(configured.front().front().value<std::chrono::milliseconds>(), *entry.delay);
    } else {
      // There is no event to wait for when nothing should be emitted, so a fixed time is given
      // instead.
      spin(std::chrono::milliseconds(300));
      EXPECT_EQ(configured.size(), 0);
    }
    EXPECT_EQ(requestOf<ConfigRequest>(fake.events("call", kConfig).front()).ShortDebugString(),
              "space_id: \"space\" video_edge_id: \"edge\" channel_id: \"4\"");
    // A refusal and a missing config are as quiet as an ordinary answer.
    EXPECT_TRUE(aiReminderCriticalLines(capture, "ai_reminder_subscription").empty());
  }
}

TEST_F(AiReminderServiceImplTest, WithoutAChannelTheReminderStaysAwayAndTheFailureIsLogged) {
  QtMessageCapture capture;
  const auto subscription = service.getConfiguration(kSource);
  QSignalSpy configured(subscription.get(), &AiReminderSubscription::configured);
  subscription->configure();
  // Waits for the line, so the failure may be reported after configure has returned.
  ASSERT_TRUE(waitFor([&] { return !aiReminderCriticalLines(capture, "ai_reminder_subscription").empty(); }));
  EXPECT_EQ(aiReminderCriticalLines(capture, "ai_reminder_subscription"),
            std::vector<QString>{"getConfiguration failed Channel is not set"});
  // The same missing channel is logged by confirm under the service's own category and with its
  // own text.
  service.confirm(kSource, true);
  ASSERT_TRUE(waitFor([&] { return !aiReminderCriticalLines(capture, "ai_reminder_service").empty(); }));
  EXPECT_EQ(aiReminderCriticalLines(capture, "ai_reminder_service"),
            std::vector<QString>{"AI reminder confirm failed Channel is not set"});
  EXPECT_EQ(configured.size(), 0);
}

TEST_F(AiReminderServiceImplTest, ASubscriptionKeepsTheChannelItWasMadeWith) {
  ScriptedCloud fake({"--answer", "GetVideoDetectionFeedbackReportReminderConfigService=success { config { show_reminder: true } }"});
  service.setChannel(fake.channel());
  const auto subscription = service.getConfiguration(kSource);
  // The subscription took its channel in getConfiguration, so clearing the service's channel must
  // not reach it. If configure looked the channel up again, it would fail with "Channel is not
  // set" and the wait below would time out.
  service.setChannel(nullptr);
  QSignalSpy configured(subscription.get(), &AiReminderSubscription::configured);
  subscription->configure();
  ASSERT_TRUE(waitFor([&] { return configured.size() == 1; }));
}

}  // namespace
}  // namespace desktop::videowall
