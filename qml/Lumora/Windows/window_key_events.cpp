#include "window_key_events.h"

#include <QKeyEvent>

WindowKeyEvents::WindowKeyEvents(QObject* parent) : QObject(parent) {}

void WindowKeyEvents::keyPressHandle(QKeyEvent* event) {
  if (event->nativeScanCode() == kComma) {
    commaPressedWithControl_ = event->modifiers() == Qt::ControlModifier;
  }
  if (event->modifiers() != Qt::NoModifier) {
    return;
  }
  // Auto-repeated presses count: holding the key repeats the signal.
  switch (event->nativeScanCode()) {
    case kPeriod:
      Q_EMIT periodKeyPressed();
      break;
    case kComma:
      Q_EMIT commaKeyPressed();
      break;
    default:
      break;
  }
}

void WindowKeyEvents::keyReleaseHandle(QKeyEvent* event) {
  const quint32 code = event->nativeScanCode();
  if (code == kComma) {
    // Control let go before the comma still makes the shortcut: the comma went down with it.
    const bool withControl = event->modifiers() == Qt::ControlModifier ||
                             (event->modifiers() == Qt::NoModifier && commaPressedWithControl_);
    commaPressedWithControl_ = false;
    if (withControl) {
      Q_EMIT ctrlCommaKeysSequence();
    }
    return;
  }
  if (event->modifiers() != Qt::NoModifier || event->isAutoRepeat()) {
    return;
  }
  switch (code) {
    case kF:
      Q_EMIT fKeyReleased();
      break;
    case kH:
      Q_EMIT hKeyReleased();
      break;
    case kP:
      // Emitted on the release although the name says press: views listen for this name.
      Q_EMIT pKeyPressed();
      break;
    case kM:
      Q_EMIT mKeyReleased();
      break;
    default:
      break;
  }
}
