#include "frame_pacer.h"

#include "thread_schedule/thread_schedule.h"

#include <QAbstractAnimation>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuick/private/qquickwindow_p.h>
#include <QtQuick/private/qsgrenderloop_p.h>

#include <algorithm>
#include <limits>
#include <utility>

namespace VideoWall::Components::VideoProcessing {

FramePacer::FramePacer(QQuickWindow* window) : QObject(window) {
  connect(window, &QQuickWindow::beforeSynchronizing, this, [this] { ++_syncs; }, Qt::DirectConnection);
  // The render thread draws between these (a frame a picture asked for, or any other); direct, so
  // that the flag holds from the frame's start.
  connect(
      window, &QQuickWindow::beforeRendering, this,
      [this] {
        _drawing = true;
        _frameBegun = true;
        _frameSync = _syncs;
        _frameStart = ThreadSchedule::now();
      },
      Qt::DirectConnection);
  // A frame's second end signal finds it ended.
  const auto drawn = [this] {
    if (!std::exchange(_frameBegun, false)) {
      return;
    }
    const auto end = std::chrono::steady_clock::now();
    const auto after = ThreadSchedule::now();
    const auto rest = _frameStart && after && ThreadSchedule::keptWaiting(*_frameStart, *after)
                          ? after->ran - _frameStart->ran
                          : std::chrono::nanoseconds{};
    QMetaObject::invokeMethod(
        this, [this, end, rest, sync = _frameSync] { this->drawn(end, rest, sync); }, Qt::QueuedConnection);
  };
  connect(window, &QQuickWindow::frameSwapped, this, drawn, Qt::DirectConnection);
  connect(window, &QQuickWindow::afterFrameEnd, this, drawn, Qt::DirectConnection);
  connect(
      window, &QQuickWindow::sceneGraphInvalidated, this,
      [this] {
        _frameBegun = false;
        // No frame comes until the window has a scene graph again: whatever waits goes out.
        QMetaObject::invokeMethod(
            this, [this] { this->drawn(std::chrono::steady_clock::now(), {}, std::numeric_limits<std::uint64_t>::max()); },
            Qt::QueuedConnection);
      },
      Qt::DirectConnection);
  _holdLimit.setSingleShot(true);
  _holdLimit.setInterval(kMaxHoldMs);
  connect(&_holdLimit, &QTimer::timeout, this, &FramePacer::flush);
  _rest.setSingleShot(true);
  _rest.setTimerType(Qt::PreciseTimer);
  connect(&_rest, &QTimer::timeout, this, [this] {
    _drawing = false;
    flush();
  });
}

void FramePacer::drawn(std::chrono::steady_clock::time_point end, std::chrono::nanoseconds rest, std::uint64_t sync) {
  if (sync < _handedOverSync && !animates()) {
    // A frame synced before the last hand-over: the one that shows it comes after.
    return;
  }
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(end + rest - std::chrono::steady_clock::now());
  if (left.count() > 0) {
    // Pictures given meanwhile wait too.
    _drawing = true;
    _rest.start(left);
    return;
  }
  _drawing = false;
  flush();
}

FramePacer* FramePacer::of(QVideoSink* sink) {
  for (QObject* object = sink != nullptr ? sink->parent() : nullptr; object != nullptr; object = object->parent()) {
    if (auto* item = qobject_cast<QQuickItem*>(object)) {
      QQuickWindow* window = item->window();
      if (window == nullptr) {
        return nullptr;
      }
      auto* pacer = window->findChild<FramePacer*>(QString(), Qt::FindDirectChildrenOnly);
      return pacer != nullptr ? pacer : new FramePacer(window);
    }
  }
  return nullptr;
}

void FramePacer::deliver(QVideoSink* sink, const QVideoFrame& frame) {
  if (!_drawing) {
    // What still waits from the frame before goes first: each sink's pictures keep their order.
    flush();
    // The picture makes the window draw a frame: the next ones wait until it is on the screen.
    handOver();
    sink->setVideoFrame(frame);
    return;
  }
  const auto same = std::find_if(_waiting.begin(), _waiting.end(), [sink](const Waiting& entry) { return entry.sink == sink; });
  if (same != _waiting.end()) {
    same->frame = frame;
  } else {
    _waiting.push_back({sink, frame});
  }
  if (!_holdLimit.isActive()) {
    _holdLimit.start();
  }
}

void FramePacer::flush() {
  _holdLimit.stop();
  if (_waiting.empty()) {
    return;
  }
  // These pictures make the window draw the next frame, which the pictures after them wait for.
  handOver();
  for (auto& entry : std::exchange(_waiting, {})) {
    if (entry.sink) {
      entry.sink->setVideoFrame(entry.frame);
    }
  }
}

bool FramePacer::animates() const {
  const QSGRenderLoop* loop = QQuickWindowPrivate::get(qobject_cast<QQuickWindow*>(parent()))->windowManager;
  const QAnimationDriver* driver = loop != nullptr ? loop->animationDriver() : nullptr;
  return driver != nullptr && driver->isRunning();
}

void FramePacer::handOver() {
  _drawing = true;
  _handedOverSync = _syncs + 1;
}

}  // namespace VideoWall::Components::VideoProcessing
