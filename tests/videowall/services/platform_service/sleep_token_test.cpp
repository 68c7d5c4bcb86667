/*
 * Checks that holders of a sleep token share one screen saver inhibition and that dropping the
 * last holder releases it. Most tests talk to a fake screen saver on a private session bus, which
 * records requests and releases; both travel asynchronously, so expectations wait while the event
 * loop runs. The fake can be absent, arrive late or leave midway, which covers failed requests and
 * failed releases. A final test runs with an unreachable bus address.
 */
#include "videowall/services/platform_service/sleep_token.h"

#include "fake_screen_saver.h"
#include "private_session_bus.h"
#include "videowall/support/qt_message_capture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QProcess>
#include <QTest>

#include <memory>
#include <optional>

namespace desktop::videowall {
namespace {

using test::PrivateSessionBus;
using test::QtMessageCapture;
using ::testing::ElementsAre;
using ::testing::StartsWith;

class SleepTokenTest : public ::testing::Test {
protected:
  // Runs before the first fixture is built, so the address is set before any token can open the
  // session bus.
  static void SetUpTestSuite() {
    bus.emplace();
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus->address().toUtf8());
  }
  static void TearDownTestSuite() { bus.reset(); }

  void SetUp() override {
    ASSERT_FALSE(bus->address().isEmpty()) << "no private session bus";
    // The fake outlives the tests, so its records are emptied here. Its cookie counter keeps
    // running, which is why tests compare with the recorded cookie and not with a fixed number.
    saver.inhibitions.clear();
    saver.releases.clear();
  }
  void TearDown() override { stopScreenSaver(); }

  // The screen saver appears on the bus.
  void startScreenSaver() {
    // The object is registered before the name: once the name is visible, a call may arrive and
    // must find the object.
    QDBusConnection connection = QDBusConnection::connectToBus(bus->address(), QStringLiteral("screen-saver"));
    ASSERT_TRUE(connection.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver,
                                          QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(connection.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
  }

  // Closing the connection gives up the bus name, so later calls find no screen saver. Tests also
  // use this midway to make a release fail.
  static void stopScreenSaver() { QDBusConnection::disconnectFromBus(QStringLiteral("screen-saver")); }

  // One screen saver for the whole run, never destroyed: QtDBus's own thread still reads the
  // object while it drops a closed connection, after the test has let go of it.
  static FakeScreenSaver& sharedScreenSaver() {
    static auto* const saver = new FakeScreenSaver;
    return *saver;
  }

  // Processes events between checks, without which the fake's slots and the replies would not be
  // delivered. Returns false if the predicate still fails after five seconds.
  template <typename Predicate>
  static bool waitFor(Predicate predicate) {
    return QTest::qWaitFor(predicate, 5000);
  }

  static inline std::optional<PrivateSessionBus> bus;
  int argc = 1;
  char name[16] = "mosaiq";
  char* argv[2] = {name, nullptr};
  QCoreApplication application{argc, argv};
  FakeScreenSaver& saver = sharedScreenSaver();
};

TEST_F(SleepTokenTest, HoldersShareOneInhibitionThatTheLastOneReleases) {
  startScreenSaver();
  std::shared_ptr<SleepToken> first = SleepToken::create();
  std::shared_ptr<SleepToken> second = SleepToken::create();
  EXPECT_EQ(first, second);

  ASSERT_TRUE(waitFor([&] { return saver.inhibitions.size() == 1; }));
  EXPECT_EQ(saver.inhibitions[0].application, QStringLiteral("mosaiq"));
  EXPECT_EQ(saver.inhibitions[0].reason, QStringLiteral("Playing Video Stream"));

  first.reset();
  // Nothing should happen here, so there is no condition to wait for; the pause gives a premature
  // release time to arrive.
  QTest::qWait(200);
  EXPECT_EQ(saver.active(), 1U);

  second.reset();
  ASSERT_TRUE(waitFor([&] { return saver.active() == 0; }));
  EXPECT_THAT(saver.releases, ElementsAre(saver.inhibitions[0].cookie));
  // Catches a late second request: the total must still be one after the release.
  QTest::qWait(100);
  EXPECT_EQ(saver.inhibitions.size(), 1U);
}

TEST_F(SleepTokenTest, TokenAfterTheLastDropAsksAgain) {
  startScreenSaver();
  std::shared_ptr<SleepToken> token = SleepToken::create();
  ASSERT_TRUE(waitFor([&] { return saver.active() == 1; }));
  token.reset();
  ASSERT_TRUE(waitFor([&] { return saver.active() == 0; }));

  token = SleepToken::create();
  ASSERT_TRUE(waitFor([&] { return saver.inhibitions.size() == 2; }));
  // The fake counts its cookies up, so the first two requests differ, for example 41 and 42. A
  // different cookie proves a fresh request rather than a reused one.
  EXPECT_NE(saver.inhibitions[1].cookie, saver.inhibitions[0].cookie);
  EXPECT_EQ(saver.active(), 1U);
  token.reset();
  ASSERT_TRUE(waitFor([&] { return saver.active() == 0; }));
}

TEST_F(SleepTokenTest, TokenDroppedBeforeTheAnswerStillReleasesItsInhibition) {
  startScreenSaver();
  // No event loop turn lies between creation and drop, so the reply with the cookie cannot have
  // been handled yet. The release needs that cookie and therefore has to follow later, without any
  // holder left.
  SleepToken::create().reset();

  // Both conditions are needed: active() is also 0 before the request has arrived.
  ASSERT_TRUE(waitFor([&] { return saver.inhibitions.size() == 1 && saver.active() == 0; }));
  EXPECT_THAT(saver.releases, ElementsAre(saver.inhibitions[0].cookie));
}

TEST_F(SleepTokenTest, FailedInhibitionIsLoggedAndTheNextTokenTriesAgain) {
  QtMessageCapture messages;
  // Nobody on the bus answers for the screen saver yet.
  std::shared_ptr<SleepToken> failed = SleepToken::create();
  ASSERT_TRUE(waitFor([&] { return !messages.messages().empty(); }));
  const QtMessageCapture::Message& report = messages.messages().front();
  EXPECT_EQ(report.type, QtCriticalMsg);
  EXPECT_EQ(report.category, QStringLiteral("platform_service_linux"));
  EXPECT_THAT(report.text.toStdString(),
              StartsWith("Disable sleep failed org.freedesktop.DBus.Error.ServiceUnknown"));

  startScreenSaver();
  std::shared_ptr<SleepToken> retried = SleepToken::create();
  // The failed token is still held here, so it could have been handed out again; create() must
  // make a new one instead.
  EXPECT_NE(retried, failed);
  ASSERT_TRUE(waitFor([&] { return saver.active() == 1; }));

  failed.reset();
  retried.reset();
  ASSERT_TRUE(waitFor([&] { return saver.active() == 0; }));
  // The failed request never reached the fake, so the retry's inhibition is the only one on
  // record.
  EXPECT_EQ(saver.inhibitions.size(), 1U);
}

TEST_F(SleepTokenTest, FailedReleaseIsLogged) {
  startScreenSaver();
  std::shared_ptr<SleepToken> token = SleepToken::create();
  ASSERT_TRUE(waitFor([&] { return saver.active() == 1; }));
  // The inhibition is already granted when the screen saver leaves, so it is the release that
  // finds nobody.
  stopScreenSaver();

  // Starts capturing after the setup, so the first message belongs to the release.
  QtMessageCapture messages;
  token.reset();
  ASSERT_TRUE(waitFor([&] { return !messages.messages().empty(); }));
  const QtMessageCapture::Message& report = messages.messages().front();
  EXPECT_EQ(report.type, QtCriticalMsg);
  // The prefix stops before the specific error name, leaving open which D-Bus error is reported.
  EXPECT_THAT(report.text.toStdString(), StartsWith("Restore sleep failed org.freedesktop.DBus.Error."));
}

// Needs no fixture, since no bus is started. Sharing must work as usual, and the missing bus must
// not produce a critical message; messages of lower severity are accepted.
TEST(SleepTokenWithoutBusTest, TokensAreSharedAndKeepNothingAwake) {
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
  int argc = 1;
  char name[] = "mosaiq";
  char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);
  QtMessageCapture messages;

  std::shared_ptr<SleepToken> first = SleepToken::create();
  EXPECT_EQ(SleepToken::create(), first);
  first.reset();
  QTest::qWait(100);

  for (const auto& message : messages.messages()) {
    EXPECT_NE(message.type, QtCriticalMsg) << message.text.toStdString();
  }
}

}  // namespace
}  // namespace desktop::videowall
