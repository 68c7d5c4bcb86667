/*
 * Tests both halves of the ring-bell service against a scripted cloud: the accept and decline
 * answers it sends, and the subscription that listens for another device's answer. The answers
 * hand no result to the caller, so they are judged by the calls the fake recorded and by the
 * critical log lines. A subscription is judged by its signals, its log lines and the fake's
 * stream_end records. It follows the channel set on the service, waits while there is none, and
 * opens its stream again for each new one until stopped. waitFor() is used where something must
 * happen, and a fixed spin() where nothing may.
 */
#include <scripted_cloud_test.h>
#include "support/test_paths.h"
#include <videowall/checks/checks.h>
#include <videowall/services/ring_bell_event_service/ring_bell_event_service_cloud.h>
#include <videowall/services/ring_bell_event_service/ring_bell_event_subscription_cloud.h>
#include <videowall/support/qt_message_capture.h>

#include <v3/hx27svc/service/stream_ring_bell_event_updates/request.pb.h>

#include <gtest/gtest.h>

#include <QProcess>
#include <QSignalSpy>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace desktop::videowall {
namespace {

using test::QtMessageCapture;
using test::ScriptedCloud;
using StreamRequest = RingBellEventSubscriptionCloud::Request;

// These names, with "/execute", select recorded calls; the --answer scripts below use the service
// name without it.
const QString kUpdate = "UpdateRingBellEventService/execute";
const QString kStream = "StreamRingBellEventUpdatesService/execute";

// The critical lines of the ring-bell category, in order.
std::vector<QString> criticalLines(const QtMessageCapture& capture,
                                   const QString& category = QStringLiteral("doorbell_call_event_service")) {
  std::vector<QString> lines;
  for (const auto& message : capture.messages()) {
    // Other categories are left out, so unrelated messages can't disturb the exact comparisons in
    // the tests.
    if (message.type == QtCriticalMsg && message.category == category) {
      lines.push_back(message.text);
    }
  }
  return lines;
}

// What a subscription told, as names.
struct Signals {
  // The spies count only from here on, so this has to be built right after subscribing, before the
  // event loop gets to deliver a signal.
  explicit Signals(RingBellEventSubscription& subscription)
      : accepted(&subscription, &RingBellEventSubscription::callAcceptedFromAnotherDevice),
        declined(&subscription, &RingBellEventSubscription::callDeclinedFromAnotherDevice),
        error(&subscription, &RingBellEventSubscription::errorOccurred) {}

  std::string names() const {
    // One letter per signal, grouped by kind and not by time: an error followed by two accepts
    // reads "AAE". An empty string means that nothing was told.
    return std::string(accepted.size(), 'A') + std::string(declined.size(), 'D') + std::string(error.size(), 'E');
  }

  QSignalSpy accepted;
  QSignalSpy declined;
  QSignalSpy error;
};

// protoc's reading of request bytes: with the schema (typeName given) or raw.
QString protocDecode(const QByteArray& bytes, const QString& typeName = {}) {
  QProcess protoc;
  // The raw form needs no schema and shows field numbers in place of names. With a type name, the
  // type must be reachable from the update request's .proto file, which is fixed here.
  const QStringList arguments =
      typeName.isEmpty()
          ? QStringList{QStringLiteral("--decode_raw")}
          : QStringList{QStringLiteral("--decode=") + typeName, "-I" + mosaiq::test::sourcePath("proto"),
                        QStringLiteral("v3/hx27svc/service/update_ring_bell_event/request.proto")};
  protoc.start(QStringLiteral(MOSAIQ_PROTOC), arguments);
  protoc.write(bytes);
  // Ends protoc's input; it prints nothing before it has read everything.
  protoc.closeWriteChannel();
  protoc.waitForFinished(10000);
  // A protoc that fails or does not start shows up as text that differs from what the caller
  // expects, not as an error of its own.
  return QString::fromUtf8(protoc.readAllStandardOutput());
}

class RingBellEventServiceCloudTest : public test::ScriptedCloudTest {
protected:
  RingBellEventServiceCloud service{cloud.context(), nullptr};
};

TEST_F(RingBellEventServiceCloudTest, AnswersCarryTheirActionAndTheIdsInTheirOwnFields) {
  ScriptedCloud fake;
  service.setChannel(fake.channel());
  // Neither answer is awaited: both calls return at once and the requests go out while waitFor()
  // runs.
  service.acceptCall("space", "edge", "3");
  service.rejectCall("space", "edge", "3");
  ASSERT_TRUE(waitFor([&] { return fake.events("call", kUpdate).size() == 2; }));
  std::vector<std::string> sent;
  for (const auto& call : fake.events("call", kUpdate)) {
    sent.push_back(requestOf<RingBellEventServiceCloud::Request>(call).ShortDebugString());
  }
  // The two calls are under way together and may arrive in either order. Sorted, "accept" comes
  // before "decline", as the rest of both texts is equal.
  std::sort(sent.begin(), sent.end());
  EXPECT_EQ(sent, (std::vector<std::string>{
                      "video_edge_id: \"edge\" channel_id: \"3\" space_id: \"space\" accept { }",
                      "video_edge_id: \"edge\" channel_id: \"3\" space_id: \"space\" decline { }",
                  }));
}

// The answers as protoc reads the bytes that reached the cloud: the three ids in fields 1 to 3, and
// the action as an empty field 100 (accept) or 101 (decline).
TEST_F(RingBellEventServiceCloudTest, AnswersAsProtocReadsThem) {
  ScriptedCloud fake;
  service.setChannel(fake.channel());
  // Three clearly different ids make a swap visible in the raw reading, where only the field
  // number tells them apart.
  service.acceptCall("space-9", "edge-8", "channel-7");
  ASSERT_TRUE(waitFor([&] { return fake.events("call", kUpdate).size() == 1; }));
  service.rejectCall("space-9", "edge-8", "channel-7");
  ASSERT_TRUE(waitFor([&] { return fake.events("call", kUpdate).size() == 2; }));

  const QString type = QStringLiteral(
      "systems.orvo.api.ecosystem.v3.hx27svc.service.update_ring_bell_event.UpdateRingBellEventRequest");
  QStringList decoded;
  QStringList raw;
  for (const auto& call : fake.events("call", kUpdate)) {
    const QByteArray bytes = QByteArray::fromHex(call.value("request").toString().toLatin1());
    decoded << protocDecode(bytes, type);
    raw << protocDecode(bytes);
  }
  // Each list is sorted by itself, since they are compared separately. The equal ids come first in
  // every text, so the action decides: accept before decline, and 100 before 101.
  decoded.sort();
  raw.sort();
  const QString ids = QStringLiteral("video_edge_id: \"edge-8\"\nchannel_id: \"channel-7\"\nspace_id: \"space-9\"\n");
  EXPECT_EQ(decoded, (QStringList{ids + QStringLiteral("accept {\n}\n"), ids + QStringLiteral("decline {\n}\n")}));
  const QString rawIds = QStringLiteral("1: \"edge-8\"\n2: \"channel-7\"\n3: \"space-9\"\n");
  // In the raw reading an empty message can't be told from an empty string, hence the quotes after
  // 100 and 101.
  EXPECT_EQ(raw, (QStringList{rawIds + QStringLiteral("100: \"\"\n"), rawIds + QStringLiteral("101: \"\"\n")}));
}

TEST_F(RingBellEventServiceCloudTest, RefusalsAndMissingChannelsAreLoggedOnly) {
  // An empty line stands for an answer that must log nothing.
  struct Case {
    const char* answer;
    QString line;
  };
  // A refusal is logged as "failure" with the name of its error case, ERROR_NOT_SET if it has
  // none. A gRPC status, scripted with the "status:" prefix, is logged as "error" with its
  // message.
  const std::vector<Case> cases = {
      {"failure { permission_denied {} }", "UpdateRingBellEvent failure: kPermissionDenied"},
      {"failure { }", "UpdateRingBellEvent failure: ERROR_NOT_SET"},
      {"status:PERMISSION_DENIED", "UpdateRingBellEvent error: scripted failure"},
      {"success { }", ""},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.answer);
    // Created anew for each case, so that a line logged by the previous one is not counted again.
    QtMessageCapture capture;
    ScriptedCloud fake({"--answer", QString("UpdateRingBellEventService=") + entry.answer});
    service.setChannel(fake.channel());
    service.acceptCall("s", "e", "c");
    ASSERT_TRUE(waitFor([&] { return fake.events("call", kUpdate).size() == 1; }));
    if (entry.line.isEmpty()) {
      spin(std::chrono::milliseconds(200));
    } else {
      // The call is recorded before its answer has come back, so the log line needs a wait of its
      // own.
      const bool logged = waitFor([&] { return !criticalLines(capture).empty(); });
      ASSERT_TRUE(logged);
    }
    EXPECT_EQ(criticalLines(capture), entry.line.isEmpty() ? std::vector<QString>{} : std::vector<QString>{entry.line});
  }

  QtMessageCapture capture;
  service.setChannel(nullptr);
  // The caller gets no exception for the missing channel; it ends up in the log like any other
  // error.
  service.rejectCall("s", "e", "c");
  ASSERT_TRUE(waitFor([&] { return !criticalLines(capture).empty(); }));
  EXPECT_EQ(criticalLines(capture), std::vector<QString>{"UpdateRingBellEvent error: Channel is not set"});
}

TEST_F(RingBellEventServiceCloudTest, OnlyADifferentChannelIsPassedOn) {
  ScriptedCloud fake;
  QSignalSpy changed(&service, &RingBellEventServiceCloud::channelChanged);
  // Kept in a variable because each fake.channel() call gives a new channel, and the repeated set
  // below has to pass the very same one.
  const auto channel = fake.channel();
  service.setChannel(channel);
  service.setChannel(channel);
  EXPECT_EQ(changed.size(), 1);
  service.setChannel(nullptr);
  // The count runs on from the first set: the repeated channel added nothing, the change to null
  // adds one.
  EXPECT_EQ(changed.size(), 2);
}

TEST_F(RingBellEventServiceCloudTest, EventsOfTheStreamEndIt) {
  struct Case {
    const char* name;
    QString stream;
    std::string expected;
  };
  // "||" separates the messages of one stream. With both flags set, accepted wins and declined is
  // not told. An event with neither flag is skipped and the stream goes on to the next message. A
  // stream that closes without an event gives neither a signal nor a log line.
  const std::vector<Case> cases = {
      {"both flags", "success { ring_bell_event { is_accepted: true is_declined: true } }", "A"},
      {"neither flag then declined",
       "success { ring_bell_event { } }||success { ring_bell_event { is_declined: true } }", "D"},
      {"refused", "failure { channel_not_found {} }", "E"},
      {"ended without event", "", ""},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.name);
    QtMessageCapture capture;
    ScriptedCloud fake({"--answer", "StreamRingBellEventUpdatesService=" + entry.stream});
    service.setChannel(fake.channel());
    const auto subscription = service.subscribeForCallEvents("space", "edge", "3");
    ASSERT_NE(subscription, nullptr);
    Signals told(*subscription);
    ASSERT_TRUE(waitFor([&] { return fake.events("stream_end", kStream).size() == 1; }));
    // Leaves time for a late second signal or for a reopened stream, either of which would fail
    // the checks below.
    spin(std::chrono::milliseconds(200));
    EXPECT_EQ(told.names(), entry.expected);
    // Not reopened on its own.
    EXPECT_EQ(fake.events("call", kStream).size(), 1u);
    EXPECT_EQ(requestOf<StreamRequest>(fake.events("call", kStream).front()).ShortDebugString(),
              "video_edge_id: \"edge\" channel_id: \"3\" space_id: \"space\"");
    // Only the refusal is logged; an event or a plain end leaves the log empty.
    const std::vector<QString> expectedLines =
        entry.expected == "E" ? std::vector<QString>{"DoorbellCallEventStreamCloud failure: kChannelNotFound"}
                              : std::vector<QString>{};
    EXPECT_EQ(criticalLines(capture), expectedLines);
  }
}

// A malformed answer ends the stream with a critical line and no signal, also in debug mode, where a
// failed check would end the process. The call is cancelled: a peer that keeps the stream open would
// otherwise hold it for good.
TEST_F(RingBellEventServiceCloudTest, AMalformedAnswerEndsTheStreamQuietlyInEveryMode) {
  struct Case {
    const char* name;
    QString stream;
    QString line;
  };
  // Each script sends one malformed message, in the second case a wholly empty one, and then holds
  // the stream open. The stream can therefore end only if the subscription cancels it.
  const std::vector<Case> cases = {
      {"success without event", "success { }||hold", "No ring bell event"},
      {"neither success nor failure", "||hold", "No success or failure"},
  };
  for (const bool debug : {true, false}) {
    checks::setDebugMode(debug);
    for (const Case& entry : cases) {
      SCOPED_TRACE(std::string(entry.name) + (debug ? " (debug)" : ""));
      QtMessageCapture capture;
      ScriptedCloud fake({"--answer", "StreamRingBellEventUpdatesService=" + entry.stream});
      service.setChannel(fake.channel());
      const auto subscription = service.subscribeForCallEvents("space", "edge", "3");
      ASSERT_NE(subscription, nullptr);
      Signals told(*subscription);
      ASSERT_TRUE(waitFor([&] { return !criticalLines(capture).empty(); }));
      // The log line comes from this side and the end from the fake's record, so both are waited
      // for before the cancellation is checked.
      ASSERT_TRUE(waitFor([&] { return fake.events("stream_end", kStream).size() == 1; }));
      EXPECT_TRUE(fake.events("stream_end", kStream).front().value("cancelled").toBool());
      spin(std::chrono::milliseconds(200));
      EXPECT_EQ(told.names(), "");
      EXPECT_EQ(criticalLines(capture), std::vector<QString>{entry.line});
    }
  }
  // The mode outlives the loop, so it is switched off again for the tests that follow.
  checks::setDebugMode(false);
}

TEST_F(RingBellEventServiceCloudTest, ASubscriptionWaitsForAChannelAndRestartsOnEachNewOne) {
  ScriptedCloud fake({"--answer", "StreamRingBellEventUpdatesService=hold"});
  // Subscribing without a channel is allowed: the subscription exists but sends nothing until one
  // is set.
  const auto subscription = service.subscribeForCallEvents("space", "edge", "3");
  Signals told(*subscription);
  spin(std::chrono::milliseconds(100));
  EXPECT_TRUE(fake.events("call").empty());

  service.setChannel(fake.channel());
  ASSERT_TRUE(waitFor([&] { return fake.events("call", kStream).size() == 1; }));
  // A new channel: the running stream is cancelled silently and the same request sent again.
  service.setChannel(fake.channel());
  ASSERT_TRUE(waitFor([&] { return fake.events("call", kStream).size() == 2; }));
  // One end against two calls: only the first stream was cancelled, and the second is still held
  // open.
  ASSERT_TRUE(waitFor([&] { return fake.events("stream_end", kStream).size() == 1; }));
  EXPECT_TRUE(fake.events("stream_end", kStream).front().value("cancelled").toBool());
  // Comparing the recorded bytes shows that the ids given at subscription are kept for every
  // restart.
  EXPECT_EQ(fake.events("call", kStream)[0].value("request"), fake.events("call", kStream)[1].value("request"));

  // Stopped: the stream ends and no channel starts it again.
  subscription->stop();
  ASSERT_TRUE(waitFor([&] { return fake.events("stream_end", kStream).size() == 2; }));
  service.setChannel(fake.channel());
  spin(std::chrono::milliseconds(200));
  // Still the two calls from before the stop, although a third channel was set.
  EXPECT_EQ(fake.events("call", kStream).size(), 2u);
  // Cancelling, whether for a new channel or through stop(), must not reach the listener as an
  // error.
  EXPECT_EQ(told.names(), "");
}

TEST_F(RingBellEventServiceCloudTest, AListenerMayDropTheSubscriptionWhenTold) {
  ScriptedCloud fake({"--answer", "StreamRingBellEventUpdatesService=success { ring_bell_event { is_accepted: true } }"});
  service.setChannel(fake.channel());
  auto subscription = service.subscribeForCallEvents("space", "edge", "3");
  bool told = false;
  // The listener stops and releases the subscription from inside its own signal. The release may
  // destroy the sender while it is still emitting, so whatever runs after the emit must not count
  // on the subscription being alive.
  QObject::connect(subscription.get(), &RingBellEventSubscription::callAcceptedFromAnotherDevice, [&] {
    told = true;
    subscription->stop();
    subscription.reset();
  });
  ASSERT_TRUE(waitFor([&] { return told; }));
  // The stream must come to its end on the cloud's side too, even with the listener's pointer
  // already gone.
  ASSERT_TRUE(waitFor([&] { return fake.events("stream_end", kStream).size() == 1; }));
  EXPECT_EQ(subscription, nullptr);
}

}  // namespace
}  // namespace desktop::videowall
