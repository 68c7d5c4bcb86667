/*
 * Checks the monitors service against made-up screens of Qt's offscreen platform: the list of
 * monitors with their ids and cleaned names, the commands sent for an id, and the highlight state.
 * The fixture sets up four screens, builds the service on them and attaches spies before a test
 * body runs. Ids derive from the live QScreen objects, so the tests compute them at run time.
 * Screen changes reach the service's listeners through the event loop, and a test must let the
 * loop run before it looks for them.
 */
#include "videowall/services/monitors_service/monitors_service_impl.h"
#include "videowall/support/offscreen_screens.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace desktop::videowall {
namespace {

using ::testing::ElementsAre;
using Command = MonitorsService::MonitorControlCommand;
using Monitor = MonitorsService::Monitor;

using test::OffscreenScreens;

class MonitorsServiceImplTest : public ::testing::Test {
protected:
  // Comes before the service so that the screens exist when it is built and outlast it. The third
  // name holds no ASCII letter or digit, and the fourth starts with a letter outside ASCII.
  OffscreenScreens platform{{QStringLiteral("Built-in Retina Display"), QStringLiteral("DELL U2720Q (2) #1"),
                             QStringLiteral("—–·"), QStringLiteral("Écran_Bureau")}};
  MonitorsServiceImpl service{QCoreApplication::instance()};
  // Both spies are built from the service and so must stay below it; they record from before the
  // first line of each test.
  QSignalSpy commands{&service, &MonitorsService::monitorControl};
  QSignalSpy highlight{&service, &MonitorsService::isHighlightActiveChanged};

  QScreen* screenAt(int index) const { return QGuiApplication::screens().at(index); }
  QScreen* named(const QString& name) const {
    for (QScreen* screen : QGuiApplication::screens()) {
      if (screen->name() == name) {
        return screen;
      }
    }
    // ADD_FAILURE marks the test as failed but lets it run on, so the caller then works with a
    // null screen.
    ADD_FAILURE() << "no screen " << name.toStdString();
    return nullptr;
  }
  std::string idOf(int index) const { return MonitorsServiceImpl::monitorId(screenAt(index)); }
};

TEST_F(MonitorsServiceImplTest, ScreensAreTheApplicationsPrimaryFirst) {
  ASSERT_EQ(service.screens().size(), 4);
  EXPECT_EQ(service.screens(), QGuiApplication::screens());
  EXPECT_EQ(service.screens().front(), QGuiApplication::primaryScreen());
}

TEST_F(MonitorsServiceImplTest, MonitorsListEveryScreenWithIdNameAndWindowState) {
  EXPECT_TRUE(service.monitors().empty());
  QSignalSpy updated(&service, &MonitorsService::monitorsUpdated);
  QScreen* dell = named(QStringLiteral("DELL U2720Q (2) #1"));
  QScreen* office = named(QStringLiteral("Écran_Bureau"));

  // The first entry of a screen counts.
  service.updateMonitorsStatus({{dell, true}, {office, false}, {dell, false}});

  // One signal for the whole list, although three entries were passed.
  EXPECT_EQ(updated.size(), 1);
  std::vector<Monitor> expected;
  // The lists are compared element by element, so the expected one follows the application's
  // screen order and not the order of the status entries.
  for (QScreen* screen : QGuiApplication::screens()) {
    const std::string id = MonitorsServiceImpl::monitorId(screen);
    if (screen == dell) {
      expected.push_back({id, true, "DELL U2720Q (2) 1", true});
    } else if (screen == office) {
      // The accented first letter is dropped and the underscore becomes a space, so "Écran_Bureau"
      // gives "cran Bureau".
      expected.push_back({id, true, "cran Bureau", false});
    } else if (screen->name() == QStringLiteral("Built-in Retina Display")) {
      expected.push_back({id, false, "Built in Retina Display", false});
    } else {
      // Nothing of this name is kept, yet the screen stays in the list with its id and an empty
      // name.
      expected.push_back({id, false, "", false});
    }
  }
  EXPECT_EQ(service.monitors(), expected);
}

TEST_F(MonitorsServiceImplTest, MonitorIdIsTheScreensAddressInDecimal) {
  // An id is the pointer value written as a signed decimal number, so it means something only in
  // this process and while that QScreen exists.
  const auto address = static_cast<long long>(reinterpret_cast<std::intptr_t>(screenAt(2)));
  EXPECT_EQ(idOf(2), std::to_string(address));
  EXPECT_NE(idOf(2), idOf(3));
}

TEST_F(MonitorsServiceImplTest, EmptyStatusListsEveryMonitorClosed) {
  service.updateMonitorsStatus({});
  ASSERT_EQ(service.monitors().size(), 4U);
  for (const Monitor& monitor : service.monitors()) {
    EXPECT_FALSE(monitor.isWindowOpened);
    EXPECT_FALSE(monitor.hasUnsavedChanges);
  }
}

TEST_F(MonitorsServiceImplTest, MonitorNameKeepsRunsOfAsciiLettersDigitsAndParentheses) {
  EXPECT_EQ(service.parseMonitorName(QString()), QString());
  EXPECT_EQ(service.parseMonitorName(QStringLiteral("Built-in Retina Display")),
            QStringLiteral("Built in Retina Display"));
  // Each run of other characters between kept ones shrinks to one space, and at the ends it
  // vanishes: "4K, #2" becomes "4K 2".
  EXPECT_EQ(service.parseMonitorName(QStringLiteral("  LG (HDR) 4K, #2  ")), QStringLiteral("LG (HDR) 4K 2"));
  EXPECT_EQ(service.parseMonitorName(QStringLiteral("Ÿ-—_ ·")), QString());
  // The arrow and the accented letter stand side by side and count as one run, hence a single
  // space.
  EXPECT_EQ(service.parseMonitorName(QStringLiteral("Moniteur→Écran2")), QStringLiteral("Moniteur cran2"));
}

TEST_F(MonitorsServiceImplTest, OpenWithoutIdRestoresTheWindowsOfAllScreens) {
  service.openMonitor("");
  ASSERT_EQ(commands.size(), 1);
  EXPECT_EQ(commands.at(0).at(0).value<QList<QScreen*>>(), QGuiApplication::screens());
  EXPECT_EQ(commands.at(0).at(1).value<Command>(), MonitorsService::RestoreWindows);
}

TEST_F(MonitorsServiceImplTest, CommandsWithAnIdTargetThatScreen) {
  service.openMonitor(idOf(2));
  service.saveAndCloseMonitor(idOf(1));
  service.discardAndCloseMonitor(idOf(3));
  ASSERT_EQ(commands.size(), 3);
  const std::pair<int, Command> expected[] = {
      {2, MonitorsService::OpenWindows}, {1, MonitorsService::SaveAndClose}, {3, MonitorsService::DiscardAndClose}};
  // The targets 2, 1, 3 are not in call order, so a command sent to the wrong screen or in the
  // wrong order shows up.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(commands.at(i).at(0).value<QList<QScreen*>>(), QList<QScreen*>{screenAt(expected[i].first)});
    EXPECT_EQ(commands.at(i).at(1).value<Command>(), expected[i].second);
  }
}

TEST_F(MonitorsServiceImplTest, UnknownOrMalformedIdsGiveNoCommand) {
  // Zero, digits followed by letters, letters alone, a real id with one more digit (ten times the
  // address) and a number beyond 64 bits. An id must match as a whole: a valid beginning is not
  // enough.
  for (const std::string& id : {std::string("0"), std::string("12abc"), std::string("abc"), idOf(1) + "0",
                                std::string("99999999999999999999999")}) {
    service.openMonitor(id);
    service.saveAndCloseMonitor(id);
    service.discardAndCloseMonitor(id);
  }
  service.saveAndCloseMonitor("");
  EXPECT_EQ(commands.size(), 1);  // only the empty id: all screens
}

TEST_F(MonitorsServiceImplTest, HighlightNeedsTheRequestAndMoreThanOneScreen) {
  EXPECT_FALSE(service.isHighlightActive());
  service.setHighlightRequested(true);
  service.setHighlightRequested(true);
  EXPECT_TRUE(service.isHighlightActive());
  service.setHighlightRequested(false);
  EXPECT_FALSE(service.isHighlightActive());
  // A repeated request is announced again: three calls give three signals, carrying true, true and
  // false.
  ASSERT_EQ(highlight.size(), 3);
  EXPECT_TRUE(highlight.at(0).at(0).toBool());
  EXPECT_TRUE(highlight.at(1).at(0).toBool());
  EXPECT_FALSE(highlight.at(2).at(0).toBool());
}

TEST_F(MonitorsServiceImplTest, ScreenChangesAreRelayedInALaterTurnAfterTheHighlightState) {
  service.setHighlightRequested(true);
  highlight.clear();
  std::vector<std::string> order;
  QObject::connect(&service, &MonitorsService::isHighlightActiveChanged, [&](bool active) {
    order.push_back(active ? "highlight on" : "highlight off");
  });
  QObject::connect(&service, &MonitorsService::screenRemoved, [&](QScreen*) { order.push_back("removed"); });
  QObject::connect(&service, &MonitorsService::screenAdded, [&](QScreen*) { order.push_back("added"); });

  platform.change({QStringLiteral("Built-in Retina Display")});
  EXPECT_TRUE(order.empty());  // queued: nothing happens before the event loop turns
  // Going from four screens to one removes three, and each removal adds two entries, which makes
  // six.
  ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() >= 6; }, 5000));
  // Even the first entry reads "off", although three screens would be left after a single removal:
  // by the time the queued handlers run, only one screen remains.
  EXPECT_THAT(order, ElementsAre("highlight off", "removed", "highlight off", "removed", "highlight off", "removed"));
  EXPECT_FALSE(service.isHighlightActive());

  order.clear();
  platform.change({QStringLiteral("Built-in Retina Display"), QStringLiteral("Second")});
  ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() >= 2; }, 5000));
  // The request from the start of the test still stands, so a second screen turns the highlight on
  // without a new request.
  EXPECT_THAT(order, ElementsAre("highlight on", "added"));
}

TEST(MonitorsServiceSingleScreenTest, OneScreenNeverHighlights) {
  OffscreenScreens platform{{QStringLiteral("Only")}};
  MonitorsServiceImpl service{QCoreApplication::instance()};
  QSignalSpy highlight{&service, &MonitorsService::isHighlightActiveChanged};
  service.setHighlightRequested(true);
  // The request is still answered with a signal; it carries false because one screen is not
  // enough.
  ASSERT_EQ(highlight.size(), 1);
  EXPECT_FALSE(highlight.at(0).at(0).toBool());
  EXPECT_FALSE(service.isHighlightActive());
}

}  // namespace
}  // namespace desktop::videowall
