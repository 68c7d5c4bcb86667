/*
 * Holds a list and a single-shot timer that empties it; pausing turns the timer into a stored
 * remainder and resuming turns it back.
 */
#include "videowall/stores/player/figures_context.h"

#include <utility>

namespace desktop::videowall {

FiguresContext::FiguresContext(QObject* parent) : QObject(parent) {
  _expiry.setSingleShot(true);
  // Figures follow moving objects: a coarse timer would leave them visibly late.
  _expiry.setTimerType(Qt::PreciseTimer);
  connect(&_expiry, &QTimer::timeout, this, [this] {
    _figures.clear();
    Q_EMIT figuresChanged();
  });
}

void FiguresContext::start(QList<QVariant> figures, std::chrono::milliseconds duration) {
  _figures = std::move(figures);
  // A new list drops an earlier pause, so a later resume() cannot replace its time with the old
  // remainder.
  _paused = false;
  _expiry.start(duration);
  Q_EMIT figuresChanged();
}

void FiguresContext::pause() {
  // A second pause() leaves the first remainder untouched.
  if (!_expiry.isActive()) {
    return;
  }
  // Must be read before stop(), because a stopped timer reports -1. With 500 ms given and 200
  // gone, 300 are kept.
  _remaining = _expiry.remainingTime();
  _paused = true;
  _expiry.stop();
}

void FiguresContext::resume() {
  if (!_paused) {
    return;
  }
  _expiry.start(_remaining);
  _paused = false;
}

void FiguresContext::clear() {
  _expiry.stop();
  _paused = false;
  _figures.clear();
  Q_EMIT figuresChanged();
}

void FiguresContext::enable(bool enabled) {
  if (enabled == _enabled) {
    return;
  }
  _enabled = enabled;
  Q_EMIT figuresChanged();
}

QVariantList FiguresContext::figures() const {
  return _enabled ? _figures : QVariantList();
}

}  // namespace desktop::videowall
