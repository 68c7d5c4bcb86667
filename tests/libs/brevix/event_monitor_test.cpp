#include "brevix/event_monitor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// Records every event that reaches it, to show the monitor never takes one away.
class Watched : public QObject
{
public:
  std::vector<QEvent::Type> received;

  bool event(QEvent* event) override
  {
    received.push_back(event->type());
    return QObject::event(event);
  }
};

class EventMonitorTest : public testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    static int argc = 1;
    static char name[] = "brevix_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr)
      new QCoreApplication(argc, argv);
  }

  static void send(QObject* target, QEvent::Type type, int times = 1)
  {
    for (int k = 0; k < times; ++k) {
      QEvent event(type);
      QCoreApplication::sendEvent(target, &event);
    }
  }

  Watched watched;
};

TEST_F(EventMonitorTest, AnnouncesEveryMatchingEventWithoutBatching)
{
  EventMonitor monitor(&watched, nullptr);
  QSignalSpy spy(&monitor, &EventMonitor::eventDetected);
  monitor.addEvent(QEvent::MouseButtonPress);
  monitor.start();
  send(&watched, QEvent::MouseButtonPress, 3);
  EXPECT_EQ(spy.count(), 3);
  EXPECT_EQ(watched.received.size(), 3u);
}

TEST_F(EventMonitorTest, NotRunningBeforeStartAndAfterStop)
{
  EventMonitor monitor(&watched, nullptr);
  QSignalSpy spy(&monitor, &EventMonitor::eventDetected);
  monitor.addEvent(QEvent::MouseButtonPress);
  monitor.stop(); // before start: nothing happens
  send(&watched, QEvent::MouseButtonPress);
  EXPECT_EQ(spy.count(), 0);

  monitor.start();
  send(&watched, QEvent::MouseButtonPress);
  EXPECT_EQ(spy.count(), 1);

  monitor.stop();
  send(&watched, QEvent::MouseButtonPress);
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(watched.received.size(), 3u);
}

TEST_F(EventMonitorTest, StartingTwiceInstallsTheFilterOnce)
{
  EventMonitor monitor(&watched, nullptr);
  QSignalSpy spy(&monitor, &EventMonitor::eventDetected);
  monitor.addEvent(QEvent::KeyPress);
  monitor.start();
  monitor.start();
  send(&watched, QEvent::KeyPress);
  EXPECT_EQ(spy.count(), 1);
  // One stop removes it completely.
  monitor.stop();
  send(&watched, QEvent::KeyPress);
  EXPECT_EQ(spy.count(), 1);
}

TEST_F(EventMonitorTest, BatchesWithinTheIntervalAndAnnouncesAgainAfterIt)
{
  EventMonitor monitor(&watched, nullptr);
  QSignalSpy spy(&monitor, &EventMonitor::eventDetected);
  monitor.addEvent(QEvent::MouseButtonPress);
  monitor.setBatchInterval(500);
  monitor.start();
  send(&watched, QEvent::MouseButtonPress, 3);
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(watched.received.size(), 3u);

  monitor.setBatchInterval(30); // restarts the running timer with the shorter interval
  QTest::qWait(200);
  send(&watched, QEvent::MouseButtonPress);
  EXPECT_EQ(spy.count(), 2);
}

TEST_F(EventMonitorTest, BatchingOffForZeroOrNegativeInterval)
{
  EventMonitor monitor(&watched, nullptr);
  QSignalSpy spy(&monitor, &EventMonitor::eventDetected);
  monitor.addEvent(QEvent::MouseButtonPress);
  monitor.setBatchInterval(-5);
  monitor.start();
  send(&watched, QEvent::MouseButtonPress, 4);
  EXPECT_EQ(spy.count(), 4);
}

TEST_F(EventMonitorTest, OtherTypesPassUnannounced)
{
  EventMonitor monitor(&watched, nullptr);
  QSignalSpy spy(&monitor, &EventMonitor::eventDetected);
  monitor.addEvent(QEvent::MouseButtonPress);
  monitor.start();
  send(&watched, QEvent::KeyPress);
  send(&watched, QEvent::User);
  EXPECT_EQ(spy.count(), 0);
  EXPECT_EQ(watched.received, (std::vector<QEvent::Type>{QEvent::KeyPress, QEvent::User}));
}

TEST_F(EventMonitorTest, TypeSetChangesWhileRunning)
{
  EventMonitor monitor(&watched, nullptr);
  QSignalSpy spy(&monitor, &EventMonitor::eventDetected);
  monitor.start();
  send(&watched, QEvent::KeyPress);
  EXPECT_EQ(spy.count(), 0);

  monitor.addEvent(QEvent::KeyPress);
  monitor.addEvent(QEvent::KeyPress);
  monitor.addEvent(QEvent::MouseMove);
  send(&watched, QEvent::KeyPress);
  EXPECT_EQ(spy.count(), 1);

  monitor.removeEvent(QEvent::KeyPress);
  monitor.removeEvent(QEvent::Wheel); // absent: nothing happens
  send(&watched, QEvent::KeyPress);
  send(&watched, QEvent::MouseMove);
  EXPECT_EQ(spy.count(), 2);

  monitor.clearEvents(); // silences without stopping
  send(&watched, QEvent::MouseMove);
  EXPECT_EQ(spy.count(), 2);
  monitor.addEvent(QEvent::MouseMove);
  send(&watched, QEvent::MouseMove);
  EXPECT_EQ(spy.count(), 3);
}

TEST_F(EventMonitorTest, SignalArrivesBeforeTheObjectReceivesTheEvent)
{
  EventMonitor monitor(&watched, nullptr);
  std::size_t receivedWhenAnnounced = 99;
  QObject::connect(&monitor, &EventMonitor::eventDetected, &monitor,
                   [&] { receivedWhenAnnounced = watched.received.size(); }, Qt::DirectConnection);
  monitor.addEvent(QEvent::User);
  monitor.start();
  send(&watched, QEvent::User);
  EXPECT_EQ(receivedWhenAnnounced, 0u);
  EXPECT_EQ(watched.received.size(), 1u);
}

// A deleted watched object is gone for good: an object made afterwards (often at the same address) is
// never watched in its place.
TEST_F(EventMonitorTest, WatchedObjectDeletedBeforeStart)
{
  auto doomed = std::make_unique<Watched>();
  EventMonitor monitor(doomed.get(), nullptr);
  QSignalSpy spy(&monitor, &EventMonitor::eventDetected);
  monitor.addEvent(QEvent::User);
  doomed.reset();
  auto successor = std::make_unique<Watched>();
  monitor.start();
  send(successor.get(), QEvent::User);
  EXPECT_EQ(spy.count(), 0);
  EXPECT_EQ(successor->received, (std::vector<QEvent::Type>{QEvent::User}));

  // Still stopped: after a stop, another start has nothing to install on either.
  monitor.stop();
  monitor.start();
  send(successor.get(), QEvent::User);
  EXPECT_EQ(spy.count(), 0);

  EventMonitor nothing(nullptr, nullptr);
  QSignalSpy nothingSpy(&nothing, &EventMonitor::eventDetected);
  nothing.addEvent(QEvent::User);
  nothing.start();
  send(successor.get(), QEvent::User);
  nothing.stop();
  EXPECT_EQ(nothingSpy.count(), 0);
  EXPECT_EQ(successor->received.size(), 3u);
}

TEST_F(EventMonitorTest, WatchedObjectDeletedWhileRunning)
{
  auto doomed = std::make_unique<Watched>();
  std::unique_ptr<Watched> successor;
  {
    EventMonitor monitor(doomed.get(), nullptr);
    QSignalSpy spy(&monitor, &EventMonitor::eventDetected);
    monitor.addEvent(QEvent::User);
    monitor.start();
    send(doomed.get(), QEvent::User);
    EXPECT_EQ(spy.count(), 1);
    doomed.reset();
    successor = std::make_unique<Watched>();
    monitor.start(); // still counted as running: nothing is installed anywhere
    send(successor.get(), QEvent::User);
    EXPECT_EQ(spy.count(), 1);
    monitor.stop(); // only the timer is left to stop
    monitor.start(); // the watched object is gone: stays stopped
    send(successor.get(), QEvent::User);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(successor->received.size(), 2u);
  } // the destructor stops a stopped monitor: nothing happens
  send(successor.get(), QEvent::User); // would reach a deleted filter if one were installed
  EXPECT_EQ(successor->received.size(), 3u);
}

TEST_F(EventMonitorTest, DestructorRemovesTheFilter)
{
  auto monitor = std::make_unique<EventMonitor>(&watched, nullptr);
  monitor->addEvent(QEvent::User);
  monitor->start();
  monitor.reset();
  send(&watched, QEvent::User); // would reach a deleted filter if it were still installed
  EXPECT_EQ(watched.received.size(), 1u);
}

TEST_F(EventMonitorTest, MonitorIsAChildOfItsParent)
{
  QObject parent;
  auto* monitor = new EventMonitor(&watched, &parent);
  EXPECT_EQ(monitor->parent(), &parent);
  EXPECT_STREQ(monitor->metaObject()->className(), "EventMonitor");
}

} // namespace
