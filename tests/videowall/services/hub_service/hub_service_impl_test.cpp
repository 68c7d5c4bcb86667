/*
 * Sends valve commands through HubServiceImpl to a fake cloud and checks both the bytes on the
 * wire and the outcome the caller sees. A command is created by the service, started by the test
 * and then dropped, so the tests also cover who keeps it alive until it has finished. Three
 * endings are told apart: the hub carried it out, the hub refused, or the call never worked. The
 * channel has to be set before a command is made, since a command does not pick up a later one.
 */
#include "fake_cloud.h"

#include <main_thread_test.h>
#include <videowall/services/cloud_service/cloud_service_impl.h>
#include <videowall/services/hub_service/hub_service_impl.h>
#include <videowall/support/qt_message_capture.h>

#include <gtest/gtest.h>

#include <QPointer>
#include <QProcess>
#include <QSignalSpy>

namespace desktop::videowall {
namespace {

using test::FakeCloud;
using test::QtMessageCapture;
using Outcome = HubCommandSubscription::Outcome;
namespace hub = systems::orvo::hx27::grpc::v1::hub::main;

// protoc's own reading of the bytes, without our schema.
QString decodeRaw(const QByteArray& bytes) {
  // Raw decoding prints field numbers in place of names, so a renumbered field in the schema
  // cannot hide behind matching generated code. If protoc does not run, the output is empty and
  // the comparison in the test fails.
  QProcess protoc;
  protoc.start(MOSAIQ_PROTOC, {"--decode_raw"});
  protoc.write(bytes);
  // protoc reads its input to the end, so without closing the pipe it would wait for more until
  // the timeout.
  protoc.closeWriteChannel();
  protoc.waitForFinished(10000);
  return QString::fromUtf8(protoc.readAllStandardOutput());
}

class HubServiceImplTest : public MainThreadTest {
protected:
  // The configuration has to come first, because the channel handed to the service is taken from
  // the cloud service after it.
  void connectTo(const FakeCloud& fake) {
    CloudService::Configuration configuration;
    configuration.cloudHostname = fake.address();
    cloud.setConfiguration(configuration);
    service.setChannel(cloud.channel());
  }

  // Starts the command, drops the caller's pointer at once as the valve store does, and waits for it.
  Outcome runDropped(std::shared_ptr<HubCommandSubscription> command, std::optional<hub::HubCommand::Answer>* answer) {
    Outcome outcome = Outcome::kPending;
    bool finished = false;
    // Captures the raw pointer on purpose: a shared pointer held by the command's own connection
    // would keep the command alive, and the check that it is released would never pass.
    QObject::connect(command.get(), &HubCommandSubscription::finished, [&, raw = command.get()] {
      finished = true;
      outcome = raw->outcome();
      *answer = raw->answer();
    });
    // Becomes null when the command is destroyed, so it shows the lifetime without extending it.
    QPointer<HubCommandSubscription> watch = command.get();
    command->start();
    command.reset();
    // The caller's pointer is gone by now, so a command that is still there must be held elsewhere
    // while its call is in flight.
    EXPECT_FALSE(watch.isNull());
    EXPECT_TRUE(waitFor([&] { return finished; }));
    // Once finished the service forgets it and nothing else holds it.
    EXPECT_TRUE(waitFor([&] { return watch.isNull(); }));
    return outcome;
  }

  // Declared before the service, which is built on its context, so it is also destroyed after it.
  CloudServiceImpl cloud{nullptr};
  HubServiceImpl service{cloud.context(), nullptr};
};

TEST_F(HubServiceImplTest, ValveCommandsReachTheHubAsTheWireFormatSays) {
  FakeCloud fake;
  connectTo(fake);
  std::optional<hub::HubCommand::Answer> answer;
  EXPECT_EQ(runDropped(service.switchValvora("hub-1", "device-1", true), &answer), Outcome::kSucceeded);
  EXPECT_EQ(answer, hub::HubCommand::SUCCESS);
  EXPECT_EQ(runDropped(service.switchValvora("hub-1", "device-1", false), &answer), Outcome::kSucceeded);

  const auto calls = fake.events("call", "HubService/sendHubCommand");
  ASSERT_EQ(calls.size(), 2u);
  // The two requests differ in one place: field 2 inside field 720 is 6 for true and 7 for false.
  const char* expected =
      "1: \"hub-1\"\n"
      "720 {\n"
      "  1: \"device-1\"\n"
      "  2: %1\n"
      "  3: 72\n"
      "}\n";
  EXPECT_EQ(decodeRaw(QByteArray::fromHex(calls[0].value("request").toString().toLatin1())),
            QString(expected).arg(6));
  EXPECT_EQ(decodeRaw(QByteArray::fromHex(calls[1].value("request").toString().toLatin1())),
            QString(expected).arg(7));
}

// Here the call itself succeeds and the hub's answer is the refusal. That gives kRejected together
// with the answer, while a call that does not go through gives kFailed and no answer.
TEST_F(HubServiceImplTest, ARefusedCommandIsVisibleToTheCallerAndWarned) {
  FakeCloud fake({"--hub-answer", "UNDELIVERED_RECEIVER_OFFLINE"});
  connectTo(fake);
  QtMessageCapture capture;
  std::optional<hub::HubCommand::Answer> answer;
  EXPECT_EQ(runDropped(service.switchValvora("hub-1", "device-1", true), &answer), Outcome::kRejected);
  EXPECT_EQ(answer, hub::HubCommand::UNDELIVERED_RECEIVER_OFFLINE);
  const QtMessageCapture::Message warning{QtWarningMsg, "hub_subscription",
                                          "Hub did not carry out the command, answer: UNDELIVERED_RECEIVER_OFFLINE"};
  // Searched for anywhere in the list, since other messages may be captured along with it.
  EXPECT_NE(std::find(capture.messages().begin(), capture.messages().end(), warning), capture.messages().end());
}

TEST_F(HubServiceImplTest, WithoutChannelTheCommandFailsAndStillFinishes) {
  FakeCloud fake;
  std::shared_ptr<HubCommandSubscription> command = service.switchValvora("hub-1", "device-1", true);
  // A channel that arrives after the command was made does not change it.
  connectTo(fake);
  QtMessageCapture capture;
  std::optional<hub::HubCommand::Answer> answer;
  EXPECT_EQ(runDropped(std::move(command), &answer), Outcome::kFailed);
  EXPECT_EQ(answer, std::nullopt);
  const QtMessageCapture::Message critical{QtCriticalMsg, "hub_subscription",
                                           "sendHubCommand failed Channel is not set"};
  EXPECT_NE(std::find(capture.messages().begin(), capture.messages().end(), critical), capture.messages().end());
  // Gives a stray call time to arrive before the check that none did.
  spin(std::chrono::milliseconds(200));
  EXPECT_TRUE(fake.events("call").empty());
}

TEST_F(HubServiceImplTest, CommandsInFlightTogetherEachFinishOnce) {
  FakeCloud fake;
  connectTo(fake);
  std::vector<int> finished(3, 0);
  std::vector<QPointer<HubCommandSubscription>> watches;
  for (int index = 0; index < 3; ++index) {
    std::shared_ptr<HubCommandSubscription> command =
        service.switchValvora("hub-1", QString("device-%1").arg(index), index % 2 == 0);
    // The index is captured by value because the loop variable changes, while the counters are
    // shared by reference. A signal sent twice would show as a 2.
    QObject::connect(command.get(), &HubCommandSubscription::finished, [&finished, index] { ++finished[index]; });
    watches.emplace_back(command.get());
    command->start();
  }
  // The local pointer ended with each pass of the loop, so a null watch means the service has let
  // go of that command as well.
  ASSERT_TRUE(waitFor([&] {
    return std::all_of(watches.begin(), watches.end(), [](const auto& watch) { return watch.isNull(); });
  }));
  EXPECT_EQ(finished, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(fake.events("call", "HubService/sendHubCommand").size(), 3u);
}

// Either id being empty gives a null pointer, so callers must check the result before they start
// it.
TEST_F(HubServiceImplTest, EmptyIdsMakeNoCommand) {
  EXPECT_EQ(service.switchValvora("", "device-1", true), nullptr);
  EXPECT_EQ(service.switchValvora("hub-1", "", true), nullptr);
}

// The service had no channel before this call, so the signal is sent for a null channel too.
TEST_F(HubServiceImplTest, SetChannelAnnouncesTheChannel) {
  QSignalSpy spy(&service, &HubServiceImpl::channelChanged);
  service.setChannel(nullptr);
  ASSERT_EQ(spy.size(), 1);
}

}  // namespace
}  // namespace desktop::videowall
