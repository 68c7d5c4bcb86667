#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>

#include "thread_schedule/thread_schedule.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

class QQuickWindow;

namespace VideoWall::Components::VideoProcessing {

// Hands the pictures of a window's video sinks over once per frame the window renders. A sink given
// a picture makes its window sync a new frame; in Qt Quick's threaded render loop that sync waits,
// on the main thread, until the render thread has finished the frame it is drawing. Pictures that
// arrive without pause (a wall of live cells on a slow software renderer) would so keep the main
// thread waiting on the render thread nearly all the time, and a click or the desktop link would be
// answered a frame or several late. So a picture given while the window draws no frame goes to its
// sink at once and makes the window draw one; the pictures given after it wait here, the newest of
// each sink only, and go to their sinks together once the frame that shows the ones before is on
// the screen: the first frame synced after they went out, not the one that ends next, which the
// render thread may have begun before (the main thread hands over after a sync, never during one).
// A window that animates syncs its next frame as soon as it has drawn one, whatever the pacer does:
// there they go out at the end of every frame.
// A render thread kept waiting for the processor while it drew (a software renderer on a core it
// shares; not one asleep in a buffer swap) has drawn more than its share, and drawing on at once it
// would leave the main thread little of the core: the next frame then waits as long as the last one
// took of the processor.
class FramePacer : public QObject {
  Q_OBJECT

 public:
  // A frame the render thread never finishes (a lost device, a window torn down) holds no picture
  // longer than this.
  static constexpr int kMaxHoldMs = 1000;

  explicit FramePacer(QQuickWindow* window);

  // The pacer of the window whose item shows the sink, made on the first call; null while the sink
  // is in no window's item.
  static FramePacer* of(QVideoSink* sink);

  // Main thread: `frame` goes to `sink` now while the window draws no frame, else once it has drawn
  // the one it draws; a later picture for the same sink (an empty one among them) takes the place of one waiting.
  // Every picture a sink is given goes through here, so that none overtakes another.
  void deliver(QVideoSink* sink, const QVideoFrame& frame);

 private:
  struct Waiting {
    QPointer<QVideoSink> sink;
    QVideoFrame frame;
  };

  void flush();
  // Main thread: pictures go to their sinks; the next wait for the frame of the next sync.
  void handOver();
  // Main thread: the window's animations run, so that it draws one frame after another.
  bool animates() const;
  // Main thread: the frame of the `sync`th sync is on the screen; the next hand-over, if that frame
  // shows the last, waits `rest` from `end`.
  void drawn(std::chrono::steady_clock::time_point end, std::chrono::nanoseconds rest, std::uint64_t sync);

  // Whether the window draws a frame or is to draw one for pictures given: set on both threads,
  // cleared on the main thread once the frame is on the screen and its rest is over.
  std::atomic<bool> _drawing = false;
  // Syncs of the window's scene so far: counted on the render thread, while the main thread waits.
  std::atomic<std::uint64_t> _syncs = 0;
  // Main thread: the sync that takes the last pictures handed over (the first after them).
  std::uint64_t _handedOverSync = 0;
  // Render thread: a frame is begun, the sync it draws, and the thread's account of the scheduler then.
  bool _frameBegun = false;
  std::uint64_t _frameSync = 0;
  std::optional<ThreadSchedule> _frameStart;
  std::vector<Waiting> _waiting;
  QTimer _holdLimit;
  QTimer _rest;
};

}  // namespace VideoWall::Components::VideoProcessing
