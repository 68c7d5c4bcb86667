/*
 * Opens and closes the calendar popup of a PlayerStore against a fake calendar service and checks
 * the request sent, the recorded days shown and the debug lines logged. The fixture wires a real
 * CalendarStore into the player, and the fake replies with whatever its answer, fails and hold
 * fields say at that point, so a test sets them before it opens the popup. A successful answer
 * reaches the store through the event loop, so the tests wait for the days instead of reading them
 * at once.
 */
#include "../fake_player_sources_repository.h"
#include "fake_calendar_service.h"
#include "player_store_fixture.h"
#include "videowall/stores/player/calendar_store.h"
#include "videowall/support/qt_message_capture.h"

#include <qt_asio/execution_context.h>

#include <google/protobuf/text_format.h>

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <vector>

namespace desktop::videowall {
namespace {

using test::FakeCalendarService;
using test::makeSource;

// The application object comes from the player panel tests, which share this binary.

// 2024-03-01 with records on the 1st and 3rd; one time-zone entry from 2024-01-01 with offset 0.
const char* kAnswer =
    "success { calendar { start_day { seconds: 1709251200 } days: \"\\001\\000\\001\" "
    "tz_map { day { seconds: 1704067200 } offsets: 0 } } }";

QDateTime utcDay(int month, int day) {
  return {QDate(2024, month, day), QTime(0, 0), QTimeZone::UTC};
}

class PlayerStoreCalendarTest : public ::testing::Test {
protected:
  // The factory has to be in the context before a popup opens, because the player gets its
  // calendar store through it. The answer parsed here is the default that a test may replace.
  PlayerStoreCalendarTest() {
    program.context->registerFactory<ICalendarStore>(
        [](AbstractStore* parent) -> ICalendarStore* { return new CalendarStore(parent); });
    google::protobuf::TextFormat::ParseFromString(kAnswer, &calendar.answer);
  }

  void start(QList<PlayerSourceData> sources) {
    repository->sources = std::move(sources);
    player = std::make_unique<PlayerStore>(program.previews, nullptr, program.settings, nullptr, nullptr, &calendar,
                                           nullptr, nullptr, std::chrono::milliseconds(30000), &program.root);
    player->init("space-1", "edge-1", "channel-1", repository, std::nullopt);
  }

  // Reduces the player's debug messages to their fixed leading words, in logged order, so that the
  // variable rest of a message cannot break a comparison. "cal req error" keeps three words, the
  // other two kinds keep two.
  std::vector<QString> lines(const test::QtMessageCapture& messages) const {
    std::vector<QString> found;
    for (const auto& message : messages.messages()) {
      if (message.category == "player_store" && message.type == QtDebugMsg &&
          (message.text.startsWith("Request calendar") || message.text.startsWith("Calendar data") ||
           message.text.startsWith("cal req error"))) {
        found.push_back(message.text.section(' ', 0, message.text.startsWith("cal") ? 2 : 1));
      }
    }
    return found;
  }

  // Runs pending deleteLater() calls now, without returning to an event loop.
  static void runDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  // Members are destroyed in reverse order, so the player goes first, while the calendar service
  // it points to, the program and this context still exist.
  QtAsio::ExecutionContext executionContext{QThread::currentThread()};
  test::PlayerStoreProgram program;
  FakeCalendarService calendar{nullptr};
  std::shared_ptr<test::FakePlayerSourcesRepository> repository = std::make_shared<test::FakePlayerSourcesRepository>();
  std::unique_ptr<PlayerStore> player;
};

TEST_F(PlayerStoreCalendarTest, TheCalendarOpensAtTheMomentAndShowsTheCloudsRecordedDays) {
  start({makeSource(1, "edge-1", "channel-1")});
  test::QtMessageCapture messages;
  // Created after start(), so it counts only the changes made by opening and closing the popup.
  QSignalSpy changed(player.get(), &IPlayerStore::calendarStoreChanged);

  // 2024-03-01 14:37:52 UTC, in the recording's zone (UTC here).
  player->openCalendarPopup(1709303872, false);
  ICalendarStore* store = player->calendarStore();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(store->dateTime(), QDateTime(QDate(2024, 3, 1), QTime(14, 37, 52), QTimeZone::UTC));
  ASSERT_EQ(calendar.requests.size(), 1u);
  EXPECT_EQ(calendar.requests[0],
            "space_id: \"space-1\"\nvideo_edge_id: \"edge-1\"\nchannel_id: \"channel-1\"\n"
            "source_type: SOURCE_TYPE_VIDEO_EDGE_ARCHIVE\n");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !store->daysWithRecords().isEmpty(); }, 5000));
  QVariantList days = store->daysWithRecords();
  // Sorted because the test does not rely on the order of the store's list. The day bytes 1, 0, 1
  // count from 1 March, which gives the 1st and the 3rd.
  std::sort(days.begin(), days.end(), [](const QVariant& a, const QVariant& b) { return a.toDateTime() < b.toDateTime(); });
  EXPECT_EQ(days, (QVariantList{utcDay(3, 1), utcDay(3, 3)}));
  EXPECT_EQ(lines(messages), (std::vector<QString>{"Request calendar", "Calendar data"}));

  // QPointer turns null when the store is destroyed, which shows that closing frees the store and
  // does not merely detach it.
  QPointer<ICalendarStore> closed = store;
  player->closeCalendarPopup();
  EXPECT_EQ(player->calendarStore(), nullptr);
  EXPECT_EQ(changed.count(), 2);
  runDeferredDeletes();
  EXPECT_TRUE(closed.isNull());
}

TEST_F(PlayerStoreCalendarTest, ACloudArchiveCellAsksForTheCloudArchivesCalendar) {
  start({makeSource(1, "edge-1", "channel-1"), makeSource(3, "edge-1", "channel-1")});
  const QVariantList sources = player->availableSources();
  // Finds the cloud source by its type, so the test does not depend on the order in which the
  // player lists its sources.
  for (int index = 0; index < sources.size(); ++index) {
    if (sources[index].toMap().value("type") == "cloud_archive_source") {
      player->selectSource(index);
    }
  }
  ASSERT_TRUE(player->isCloudArchiveSource());
  player->openCalendarPopup(1709303872, true);
  ASSERT_EQ(calendar.requests.size(), 1u);
  EXPECT_NE(calendar.requests[0].find("source_type: SOURCE_TYPE_CLOUD_ARCHIVE\n"), std::string::npos);
}

// A failing or refused request leaves the calendar without recorded days; a closed popup drops its
// request, and a newer popup is the one filled.
TEST_F(PlayerStoreCalendarTest, FailuresAndClosedPopupsLeaveNoRecordedDays) {
  start({makeSource(1, "edge-1", "channel-1")});
  test::QtMessageCapture messages;

  calendar.fails = true;
  player->openCalendarPopup(1709303872, false);
  EXPECT_EQ(lines(messages), (std::vector<QString>{"Request calendar", "cal req error"}));
  EXPECT_TRUE(player->calendarStore()->daysWithRecords().isEmpty());

  calendar.fails = false;
  google::protobuf::TextFormat::ParseFromString("failure { video_edge_is_offline {} }", &calendar.answer);
  player->openCalendarPopup(1709303872, false);
  // The list is empty from the start, so the wait gives a wrongly accepted answer time to show up.
  QTest::qWait(50);
  EXPECT_TRUE(player->calendarStore()->daysWithRecords().isEmpty());

  // With the good answer back, only the closing can keep the days away.
  google::protobuf::TextFormat::ParseFromString(kAnswer, &calendar.answer);
  calendar.hold = true;
  player->openCalendarPopup(1709303872, false);
  player->closeCalendarPopup();
  // Closing cancels the request on its way.
  EXPECT_EQ(lines(messages), (std::vector<QString>{"Request calendar", "cal req error", "Request calendar",
                                                   "Request calendar", "cal req error"}));
  Q_EMIT calendar.released();
  QTest::qWait(50);
  EXPECT_EQ(player->calendarStore(), nullptr);

  // hold is still set, so this request too waits for released().
  player->openCalendarPopup(1709303872, false);
  ICalendarStore* newer = player->calendarStore();
  Q_EMIT calendar.released();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !newer->daysWithRecords().isEmpty(); }, 5000));
  // One request per opening: failed, refused, closed and filled.
  EXPECT_EQ(calendar.requests.size(), 4u);
}

}  // namespace
}  // namespace desktop::videowall
