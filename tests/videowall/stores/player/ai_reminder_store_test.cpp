/*
 * Drives a reminder store through visibility and playhead changes and watches its show and hide
 * signals. The store asks the fake service for a subscription once the player has stayed enlarged
 * for the start delay, and the subscription answers with the reminder delay or not at all. After
 * that, update() says whether the player plays and what kind of object is under the playhead, and
 * the store repeats its question at the reminder delay. Answers end up in the fake service's list.
 * The tests run in real time, so a check that nothing happens waits several delays.
 */
#include "main_thread_test.h"
#include "videowall/stores/player/ai_reminder_store_impl.h"
#include "videowall/support/qt_message_capture.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTranslator>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace desktop::videowall {
namespace {

using namespace std::chrono_literals;
using test::QtMessageCapture;

const SourceId kRemindedSource{"space", "edge", "4"};

class FakeService;

// Takes its delay when it is made, so a test has to change the service's delay before the store
// asks for the configuration.
class FakeSubscription : public AiReminderSubscription {
public:
  explicit FakeSubscription(std::optional<std::chrono::milliseconds> delay) : m_delay(delay) {}
  // The cloud answers at once: with the delay when it wants the reminder, else not at all.
  void configure() override {
    // The signal goes out inside configure() itself, so a store that connected to it only
    // afterwards would miss the answer.
    if (m_delay) {
      Q_EMIT configured(*m_delay);
    }
  }

private:
  std::optional<std::chrono::milliseconds> m_delay;
};

class FakeService : public AiReminderService {
public:
  FakeService() : AiReminderService(nullptr) {}
  std::unique_ptr<AiReminderSubscription> getConfiguration(const SourceId& source) override {
    asked.push_back(source);
    return std::make_unique<FakeSubscription>(delay);
  }
  void confirm(const SourceId& source, bool positive) override { confirmed.emplace_back(source, positive); }

  // An empty value stands for a cloud that does not want the reminder.
  std::optional<std::chrono::milliseconds> delay = 150ms;
  std::vector<SourceId> asked;
  std::vector<std::pair<SourceId, bool>> confirmed;
};

// Texts by their ids, as the program's catalog gives them.
class Catalog : public QTranslator {
public:
  // A null string tells Qt that this translator has no text for the id, so other lookups go on as
  // usual.
  QString translate(const char*, const char* sourceText, const char*, int) const override {
    return QByteArrayView(sourceText) == "ai_report_reminder_human" ? QStringLiteral("Was it a person?") : QString();
  }
};

class AiReminderStoreTest : public MainThreadTest {
protected:
  // Installed for the life of the fixture and removed in the destructor body, while the catalog
  // member still exists.
  AiReminderStoreTest() { QCoreApplication::installTranslator(&catalog); }
  ~AiReminderStoreTest() override { QCoreApplication::removeTranslator(&catalog); }

  // A store whose reminders are wanted after 150 ms, enlarged and configured.
  std::unique_ptr<AiReminderStoreImpl> configuredStore() {
    // The 50 ms is how long the player must stay enlarged before the configuration is asked for;
    // the 150 ms between reminders comes from the service.
    auto store = std::make_unique<AiReminderStoreImpl>(kRemindedSource, service, 50ms, nullptr);
    store->setVisibility("expanded");
    EXPECT_TRUE(waitFor([&] { return service.asked.size() == 1; }));
    return store;
  }

  Catalog catalog;
  FakeService service;
};

TEST_F(AiReminderStoreTest, TheConfigurationIsAskedForOnlyOnceThePlayerStaysEnlarged) {
  AiReminderStoreImpl store(kRemindedSource, service, 1000ms, nullptr);
  store.setVisibility("expanded");
  // Enlarged for 100 ms of the needed 1000 ms, then windowed for 1200 ms: a countdown that the
  // windowed state did not stop would have asked by then.
  spin(100ms);
  store.setVisibility("windowed");
  spin(1200ms);
  EXPECT_TRUE(service.asked.empty());
  store.setVisibility("fullscreen");
  ASSERT_TRUE(waitFor([&] { return service.asked.size() == 1; }));
  EXPECT_EQ(service.asked.front(), kRemindedSource);
  // Once per store.
  store.setVisibility("windowed");
  store.setVisibility("expanded");
  // Longer than the 1000 ms start delay, so a second request would have been recorded.
  spin(1200ms);
  EXPECT_EQ(service.asked.size(), 1u);
}

TEST_F(AiReminderStoreTest, AReminderTheCloudDoesNotWantNeverShows) {
  // Must come before configuredStore(), since the subscription copies the delay when the store
  // asks.
  service.delay.reset();
  const auto store = configuredStore();
  QSignalSpy shown(store.get(), &AiReminderStore::show);
  store->update(true, Timeline::kHuman);
  store->setVisibility("windowed");
  store->setVisibility("fullscreen");
  // Room for four reminders at the usual 150 ms.
  spin(600ms);
  EXPECT_EQ(shown.size(), 0);
  EXPECT_EQ(service.asked.size(), 1u);
}

TEST_F(AiReminderStoreTest, AHumanWhilePlayingIsAskedAboutInItsColourAfterEachDelay) {
  const auto store = configuredStore();
  QSignalSpy shown(store.get(), &AiReminderStore::show);
  // Set up before update(), so that the line logged with the first reminder is caught.
  QtMessageCapture capture;
  store->update(true, Timeline::kHuman);
  // Two signals without another update() show that the question repeats by itself, after about 150
  // ms and again after about 300 ms.
  ASSERT_TRUE(waitFor([&] { return shown.size() == 2; }));
  EXPECT_EQ(shown[0], (QVariantList{"Was it a person?", QColor("#03a9f4")}));
  EXPECT_EQ(shown[1], shown[0]);
  const QtMessageCapture::Message line{QtInfoMsg, "ai_reminder_store",
                                       "show reminder for SourceId(spaceId=space,videoEdgeId=edge,channelId=4)"};
  EXPECT_NE(std::ranges::find(capture.messages(), line), capture.messages().end());
  // Controls that appear again show the question still pending.
  store->showReminder();
  // No events run between the call and this check, so the third signal comes from showReminder()
  // directly and not from the timer.
  EXPECT_EQ(shown.size(), 3);
}

TEST_F(AiReminderStoreTest, MotionIsNeverAskedAbout) {
  const auto store = configuredStore();
  QSignalSpy shown(store.get(), &AiReminderStore::show);
  store->update(true, Timeline::kMotion);
  spin(600ms);
  EXPECT_EQ(shown.size(), 0);
  EXPECT_FALSE(store->isObjectKind(Timeline::kMotion));
  EXPECT_TRUE(store->isObjectKind(Timeline::kVehicle));
  EXPECT_TRUE(store->isObjectKind(Timeline::kPet));
}

TEST_F(AiReminderStoreTest, PausingKeepsTheQuestionAndAnotherKindHidesIt) {
  const auto store = configuredStore();
  QSignalSpy shown(store.get(), &AiReminderStore::show);
  QSignalSpy hidden(store.get(), &AiReminderStore::hide);
  store->update(true, Timeline::kHuman);
  ASSERT_TRUE(waitFor([&] { return shown.size() == 1; }));
  // Hides are counted from here, as the store may already have emitted some before the question
  // first showed.
  const qsizetype hides = hidden.size();
  // Pausing on the same kind neither hides the question nor lets the next reminder come, though
  // 600 ms would hold four of them.
  store->update(false, Timeline::kHuman);
  spin(600ms);
  EXPECT_EQ(hidden.size(), hides);
  EXPECT_EQ(shown.size(), 1);
  store->update(false, Timeline::kVehicle);
  EXPECT_EQ(hidden.size(), hides + 1);
  // Nothing pending any more.
  store->showReminder();
  EXPECT_EQ(shown.size(), 1);
}

TEST_F(AiReminderStoreTest, WindowedHidesTheQuestionAndStopsTheCountdown) {
  const auto store = configuredStore();
  QSignalSpy shown(store.get(), &AiReminderStore::show);
  QSignalSpy hidden(store.get(), &AiReminderStore::hide);
  store->update(true, Timeline::kHuman);
  ASSERT_TRUE(waitFor([&] { return shown.size() == 1; }));
  const qsizetype hides = hidden.size();
  store->setVisibility("windowed");
  EXPECT_EQ(hidden.size(), hides + 1);
  // Taken after the store went windowed, so the wait below measures only what a countdown left
  // running would add.
  const qsizetype shows = shown.size();
  spin(600ms);
  EXPECT_EQ(shown.size(), shows);
  // Enlarged again while the human is still under the playhead: the question comes back.
  store->setVisibility("expanded");
  ASSERT_TRUE(waitFor([&] { return shown.size() > shows; }));
}

TEST_F(AiReminderStoreTest, TheAnswerHidesTheQuestionAndReachesTheService) {
  const auto store = configuredStore();
  QSignalSpy shown(store.get(), &AiReminderStore::show);
  QSignalSpy hidden(store.get(), &AiReminderStore::hide);
  store->update(true, Timeline::kHuman);
  ASSERT_TRUE(waitFor([&] { return shown.size() == 1; }));
  store->confirm(true);
  // A lower bound, because the spy has been listening since before update() and may hold earlier
  // hides too.
  EXPECT_GE(hidden.size(), 1);
  ASSERT_EQ(service.confirmed.size(), 1u);
  EXPECT_EQ(service.confirmed.front(), std::make_pair(kRemindedSource, true));
  const qsizetype shows = shown.size();
  // Even another kind of object brings no new question once an answer was given.
  store->update(true, Timeline::kPet);
  spin(600ms);
  EXPECT_EQ(shown.size(), shows);
}

}  // namespace
}  // namespace desktop::videowall
