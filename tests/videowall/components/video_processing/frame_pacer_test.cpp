#include "videowall/components/video_processing/frame_pacer.h"

#include "support/busy_core.h"

#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QVariantAnimation>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>


using VideoWall::Components::VideoProcessing::FramePacer;

namespace {

using namespace std::chrono_literals;

// A picture told apart from the others by its width.
QVideoFrame picture(int width) { return QVideoFrame(QVideoFrameFormat(QSize(width, 2), QVideoFrameFormat::Format_RGBA8888)); }

// A window's render thread is played here by the test: it emits the window's frame signals itself.
class FramePacerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "frame_pacer_test";
    static char* argv[] = {name, nullptr};
    // The program's render loop, whose render thread the tests play, and whose animation driver
    // tells a window that animates.
    qputenv("QSG_RENDER_LOOP", "threaded");
    if (QGuiApplication::instance() == nullptr) {
      application = new QGuiApplication(argc, argv);
    }
  }

  FramePacerTest() : item(window.contentItem()), sink(&item), other(&item) {}

  // The frame a window draws: synced (while the main thread waits), begun, and on the screen.
  static void beginFrame(QQuickWindow& shown) {
    Q_EMIT shown.beforeSynchronizing();
    Q_EMIT shown.beforeRendering();
  }
  static void endFrame(QQuickWindow& shown) {
    Q_EMIT shown.frameSwapped();
    QCoreApplication::processEvents();
  }
  void beginFrame() { beginFrame(window); }
  void endFrame() { endFrame(window); }

  static inline QGuiApplication* application = nullptr;
  QQuickWindow window;
  QQuickItem item;
  QVideoSink sink;
  QVideoSink other;
};

TEST_F(FramePacerTest, APictureGivenWhileNoFrameIsDrawnReachesItsSinkAtOnce) {
  FramePacer* pacer = FramePacer::of(&sink);
  ASSERT_NE(pacer, nullptr);
  EXPECT_EQ(FramePacer::of(&other), pacer);
  pacer->deliver(&sink, picture(4));
  EXPECT_EQ(sink.videoFrame().width(), 4);
}

TEST_F(FramePacerTest, PicturesGivenWhileAFrameIsDrawnWaitForItThenTheNewestOfEachSinkArrives) {
  FramePacer* pacer = FramePacer::of(&sink);
  beginFrame();
  QSignalSpy changes(&sink, &QVideoSink::videoFrameChanged);
  pacer->deliver(&sink, picture(4));
  pacer->deliver(&other, picture(6));
  pacer->deliver(&sink, picture(8));
  EXPECT_EQ(changes.count(), 0);
  EXPECT_FALSE(sink.videoFrame().isValid());
  endFrame();
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(sink.videoFrame().width(), 8);
  EXPECT_EQ(other.videoFrame().width(), 6);
}

TEST_F(FramePacerTest, APictureThatStartsAFrameMakesTheNextWaitUntilThatFrameIsOnTheScreen) {
  FramePacer* pacer = FramePacer::of(&sink);
  pacer->deliver(&sink, picture(4));
  pacer->deliver(&sink, picture(6));
  EXPECT_EQ(sink.videoFrame().width(), 4);
  beginFrame();
  endFrame();
  EXPECT_EQ(sink.videoFrame().width(), 6);
}

// Qt's threaded loop has the render thread sync and begin its next frame as soon as it ends one when
// the main thread asked for it meanwhile (an item updated, a picture handed over): the main thread
// hands the pictures over only after that sync, so they are in the frame after, and the next ones
// wait for that frame to end. Going out at the end of the frame already begun, they made the main
// thread wait on the render thread for a whole frame at every hand-over. A window that animates
// syncs one frame after another whatever the pacer does: there the next ones go out at the end of
// every frame, where waiting for the frame after would show every other frame's pictures.
TEST_F(FramePacerTest, PicturesGoOutOnceTheFrameSyncedAfterTheOnesBeforeIsOnTheScreenButWhileTheWindowAnimates) {
  for (const bool animates : {false, true}) {
    SCOPED_TRACE(animates ? "animating" : "still");
    QQuickWindow window;
    QQuickItem item(window.contentItem());
    QVideoSink sink(&item);
    QVariantAnimation animation;
    animation.setStartValue(0.0);
    animation.setEndValue(1.0);
    animation.setDuration(60000);
    if (animates) {
      animation.start();
      // The animation timer starts its driver from the event loop.
      QCoreApplication::processEvents();
    }
    FramePacer* pacer = FramePacer::of(&sink);
    beginFrame(window);
    pacer->deliver(&sink, picture(4));
    // The frame ends and the render thread begins the next before the main thread hears of it.
    Q_EMIT window.frameSwapped();
    Q_EMIT window.afterFrameEnd();
    beginFrame(window);
    QCoreApplication::processEvents();
    EXPECT_EQ(sink.videoFrame().width(), 4);
    pacer->deliver(&sink, picture(6));
    endFrame(window);
    EXPECT_EQ(sink.videoFrame().width(), animates ? 6 : 4);
    beginFrame(window);
    endFrame(window);
    EXPECT_EQ(sink.videoFrame().width(), 6);
  }
}

// The kernel's account of the calling thread, read apart from the pacer's own: its time on a
// processor and its time ready to run but waiting for one.
struct Scheduling {
  std::chrono::nanoseconds ran{};
  std::chrono::nanoseconds waited{};
};
std::optional<Scheduling> scheduling() {
  std::ifstream file("/proc/self/task/" + std::to_string(gettid()) + "/schedstat");
  long long ran = 0;
  long long waited = 0;
  if (!(file >> ran >> waited)) {
    return std::nullopt;
  }
  return Scheduling{std::chrono::nanoseconds(ran), std::chrono::nanoseconds(waited)};
}

// The render thread's share of a core it shares with busy threads: it waited for the processor
// while it drew 200 ms. Pictures given meanwhile wait until as long again has passed after the frame;
// a frame that slept as long (a buffer swap waiting for the screen) needs no rest. On a loaded
// machine a thread that wakes from its sleep may wait to run too: each case is drawn again, in a
// window of its own, until the kernel's account of the frame shows the case clearly.
TEST_F(FramePacerTest, AfterAFrameKeptWaitingForTheProcessorTheNextWaitsAsLongAsItsProcessorTime) {
  constexpr auto kDrawing = 200ms;
  constexpr int kTries = 20;
  if (!scheduling()) {
    GTEST_SKIP() << "the kernel keeps no account of a thread's scheduling here";
  }
  for (const bool kept : {false, true}) {
    SCOPED_TRACE(kept ? "kept waiting" : "asleep");
    bool shown = false;
    for (int tries = 0; tries < kTries && !shown; ++tries) {
      const auto busy = kept ? std::make_unique<BusyCore>() : nullptr;
      QQuickWindow window;
      QQuickItem item(window.contentItem());
      QVideoSink sink(&item);
      FramePacer* pacer = FramePacer::of(&sink);
      QSignalSpy changes(&sink, &QVideoSink::videoFrameChanged);
      // Outside the pacer's own readings at the frame's start and end when asleep, so that no
      // wait it sees goes uncounted; inside them when kept waiting, so that none counted is one it
      // does not see.
      const auto before = kept ? std::optional<Scheduling>() : scheduling();
      beginFrame(window);
      const auto start = kept ? scheduling() : before;
      if (kept) {
        busy->take(kDrawing);
      } else {
        std::this_thread::sleep_for(kDrawing);
      }
      pacer->deliver(&sink, picture(2));
      const auto drawn = scheduling();
      const auto end = std::chrono::steady_clock::now();
      endFrame(window);
      const auto after = kept ? drawn : scheduling();
      const auto ran = after->ran - start->ran;
      const auto waited = after->waited - start->waited;
      if (!kept) {
        // Woken at once: it waited for the processor less than a scheduler tick or two.
        if (waited >= ThreadSchedule::kScheduling) {
          continue;
        }
        shown = true;
        EXPECT_EQ(changes.count(), 1);
        EXPECT_EQ(sink.videoFrame().width(), 2);
        continue;
      }
      // Kept from the processor: it waited for it longer than it ran, by more than a tick or two.
      if (waited < ran + 2 * ThreadSchedule::kScheduling) {
        continue;
      }
      shown = true;
      EXPECT_EQ(changes.count(), 0);
      ASSERT_TRUE(changes.wait(5000));
      EXPECT_GE(std::chrono::steady_clock::now() - end, ran);
      EXPECT_EQ(sink.videoFrame().width(), 2);
    }
    EXPECT_TRUE(shown) << "no frame of " << kTries << " showed the case";
  }
}

TEST_F(FramePacerTest, AnEmptyPictureWaitsInTurnAndPutsOutTheOneBeforeIt) {
  FramePacer* pacer = FramePacer::of(&sink);
  pacer->deliver(&sink, picture(4));
  beginFrame();
  pacer->deliver(&sink, picture(6));
  pacer->deliver(&sink, QVideoFrame());
  endFrame();
  EXPECT_FALSE(sink.videoFrame().isValid());
}

TEST_F(FramePacerTest, AFrameNeverFinishedHoldsNoPictureLongerThanItsLimit) {
  FramePacer* pacer = FramePacer::of(&sink);
  beginFrame();
  pacer->deliver(&sink, picture(4));
  QSignalSpy changes(&sink, &QVideoSink::videoFrameChanged);
  EXPECT_TRUE(changes.wait(FramePacer::kMaxHoldMs * 5));
  EXPECT_EQ(sink.videoFrame().width(), 4);
}

// A window whose scene graph ends (hidden, its renderer lost) draws no frame until it has one again.
TEST_F(FramePacerTest, PicturesWaitingWhenTheWindowsSceneGraphEndsGoOut) {
  FramePacer* pacer = FramePacer::of(&sink);
  pacer->deliver(&sink, picture(2));
  pacer->deliver(&sink, picture(4));
  Q_EMIT window.sceneGraphInvalidated();
  QCoreApplication::processEvents();
  EXPECT_EQ(sink.videoFrame().width(), 4);
}

TEST_F(FramePacerTest, ASinkGoneWhileItsPictureWaitsIsLeftOut) {
  FramePacer* pacer = FramePacer::of(&sink);
  auto gone = std::make_unique<QVideoSink>(&item);
  beginFrame();
  pacer->deliver(gone.get(), picture(4));
  pacer->deliver(&sink, picture(6));
  gone.reset();
  endFrame();
  EXPECT_EQ(sink.videoFrame().width(), 6);
}

TEST_F(FramePacerTest, ASinkInNoWindowsItemHasNoPacer) {
  QVideoSink alone;
  EXPECT_EQ(FramePacer::of(&alone), nullptr);
  QQuickItem loose;
  QVideoSink shown(&loose);
  EXPECT_EQ(FramePacer::of(&shown), nullptr);
}

}  // namespace
