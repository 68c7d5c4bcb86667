#include "fake_cloud.h"

#include <main_thread_test.h>
#include <videowall/configuration/configuration.h>
#include <videowall/services/cloud_service/cloud_service_impl.h>
#include <videowall/services/ping_service/ping_service_impl.h>
#include <videowall/support/qt_message_capture.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <chrono>

namespace desktop::videowall {
namespace {

using test::FakeCloud;
using test::QtMessageCapture;

// Seconds on the monotonic clock that the fake's timestamps use too.
double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool loggedError(const QtMessageCapture& capture) {
  for (const auto& message : capture.messages()) {
    if (message.category == "ping_service" && message.text.startsWith("Error in ping coroutine:")) {
      return true;
    }
  }
  return false;
}

boost::property_tree::ptree durations(const std::string& delay, const std::string& period,
                                      const std::string& timeout) {
  boost::property_tree::ptree tree;
  tree.put("ping_service.ping_pong_initial_delay_ms", delay);
  tree.put("ping_service.ping_period_ms", period);
  tree.put("ping_service.ping_timeout_ms", timeout);
  return tree;
}

class PingServiceImplTest : public MainThreadTest {
protected:
  PingServiceImplTest() {
    QObject::connect(&cloud, &CloudServiceImpl::channelChanged, &ping, &PingServiceImpl::setChannel);
  }

  void connectTo(const FakeCloud& fake) {
    CloudService::Configuration configuration;
    configuration.cloudHostname = fake.address();
    cloud.setConfiguration(configuration);
  }

  CloudServiceImpl cloud{nullptr};
  PingServiceImpl ping{cloud.context(), &cloud, nullptr};
  QSignalSpy channels{&cloud, &CloudServiceImpl::channelChanged};
};

TEST_F(PingServiceImplTest, BuiltInConfigurationTimesThePings) {
  ping.init(configuration::load());
  ASSERT_EQ(ping.pingPongDelay(), 1000);
  ASSERT_EQ(ping.pingPeriod(), 5000);
  ASSERT_EQ(ping.pingTimeout(), 3000);

  FakeCloud fake;
  // The first delay runs from the moment the service has the channel.
  double start = 0;
  QObject::connect(&ping, &PingServiceImpl::channelChanged, [&] { start = now(); });
  connectTo(fake);
  ASSERT_TRUE(QTest::qWaitFor([&] { return fake.events("ping").size() >= 2; }, std::chrono::seconds(10)));
  const auto pings = fake.events("ping");
  // The delays are lower bounds: the stream's start and the reply come on top, more of it on a busy
  // machine; the upper bounds only tell the configured delays from the others (3 s, 5 s).
  const double first = pings[0].value("time").toDouble() - start;
  EXPECT_GE(first, 0.99);
  EXPECT_LE(first, 2.9);
  const double second = pings[1].value("time").toDouble() - pings[0].value("time").toDouble();
  EXPECT_GE(second, 4.99);
  EXPECT_LE(second, 5.9);
  EXPECT_EQ(channels.size(), 1);
}

TEST_F(PingServiceImplTest, AMissingPongReconnectsAfterTheTimeout) {
  ping.init(configuration::load());
  FakeCloud fake({"--silent-pings"});
  QtMessageCapture capture;
  connectTo(fake);
  ASSERT_TRUE(QTest::qWaitFor([&] { return channels.size() == 2; }, std::chrono::seconds(10)));
  const double reconnected = now();
  const auto pings = fake.events("ping");
  ASSERT_GE(pings.size(), 1u);
  // The peer stamps the ping when it arrives, after the client's timeout began: the lower bound
  // leaves the ping's way to the peer, which takes over 10 ms on a busy machine, and still tells the
  // 3 s timeout from the other delays (1 s, 5 s).
  const double waited = reconnected - pings[0].value("time").toDouble();
  EXPECT_GE(waited, 2.9);
  EXPECT_LE(waited, 3.6);
  EXPECT_TRUE(loggedError(capture));
}

TEST_F(PingServiceImplTest, ShutdownMidPingNeitherReconnectsNorLogs) {
  ping.init(durations("100", "2000", "1000"));
  FakeCloud fake;
  connectTo(fake);
  ASSERT_TRUE(waitFor([&] { return fake.events("ping").size() == 1; }));
  spin(std::chrono::milliseconds(200));
  QtMessageCapture capture;
  ping.shutdown();
  spin(std::chrono::milliseconds(2500));
  EXPECT_FALSE(loggedError(capture));
  EXPECT_EQ(channels.size(), 1);
  EXPECT_EQ(fake.events("ping").size(), 1u);
}

TEST_F(PingServiceImplTest, ANewChannelReplacesTheExchangeWithoutADoubledConnection) {
  ping.init(durations("100", "2000", "1000"));
  FakeCloud fake;
  connectTo(fake);
  ASSERT_TRUE(waitFor([&] { return fake.events("ping").size() == 1; }));
  spin(std::chrono::milliseconds(200));
  QtMessageCapture capture;
  // The exchange is asleep between pings when the next channel arrives.
  cloud.connectIfReachable();
  EXPECT_EQ(channels.size(), 2);
  spin(std::chrono::milliseconds(500));
  EXPECT_EQ(channels.size(), 2);
  EXPECT_FALSE(loggedError(capture));
  EXPECT_EQ(fake.events("call", "PingPongService/pingPongStream").size(), 2u);
}

TEST_F(PingServiceImplTest, AStreamEndedByTheServerReconnectsWithoutAnErrorLine) {
  ping.init(durations("100", "300", "1000"));
  FakeCloud fake({"--end-pings-after", "2"});
  QtMessageCapture capture;
  connectTo(fake);
  ASSERT_TRUE(waitFor([&] { return channels.size() == 2; }));
  EXPECT_EQ(fake.events("ping").size(), 2u);
  EXPECT_FALSE(loggedError(capture));
}

// A log-out: the exchange of the old session ends at once and asks for no reconnect.
TEST_F(PingServiceImplTest, ANullChannelEndsTheRunningExchange) {
  ping.init(durations("100", "300", "1000"));
  FakeCloud fake;
  connectTo(fake);
  ASSERT_TRUE(waitFor([&] { return fake.events("ping").size() == 1; }));
  QtMessageCapture capture;
  ping.setChannel(nullptr);
  ASSERT_TRUE(waitFor([&] { return fake.events("ping-stream-ended").size() == 1; }));
  // Longer than the period and the pong timeout together: a live exchange would have pinged again.
  spin(std::chrono::milliseconds(1500));
  EXPECT_EQ(fake.events("ping").size(), 1u);
  EXPECT_EQ(fake.events("call").size(), 1u);
  EXPECT_EQ(channels.size(), 1);
  EXPECT_FALSE(loggedError(capture));
}

TEST_F(PingServiceImplTest, ConfigurationKeepsDefaultsForValuesThatAreNotPositiveNumbers) {
  ping.init(durations("0", "-5", "soon"));
  EXPECT_EQ(ping.pingPongDelay(), 1000);
  EXPECT_EQ(ping.pingPeriod(), 5000);
  EXPECT_EQ(ping.pingTimeout(), 3000);
  ping.init(durations("10", "20", "30"));
  EXPECT_EQ(ping.pingPongDelay(), 10);
  EXPECT_EQ(ping.pingPeriod(), 20);
  EXPECT_EQ(ping.pingTimeout(), 30);
}

}  // namespace
}  // namespace desktop::videowall
