#pragma once

#include <QObject>
#include <QtGlobal>
#include <QtQml/qqmlregistration.h>

class QKeyEvent;

// Turns a few keys typed anywhere in a design-system window into named signals. Keys are matched by
// their physical position: on X11 the native scan code (the X keycode of the US key position), so
// the signals follow the key and not the character the keyboard layout gives it.
class WindowKeyEvents : public QObject {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  explicit WindowKeyEvents(QObject* parent);

  // The window shows every key press and release here before its own handling. Neither handler
  // accepts, ignores or changes the event. Control+comma counts on the comma's release, whether
  // Control is still held then or was released first.
  void keyPressHandle(QKeyEvent* event);
  void keyReleaseHandle(QKeyEvent* event);

  quint32 commaNativeVirtualKey() const { return kComma; }
  quint32 periodNativeVirtualKey() const { return kPeriod; }
  quint32 pNativeVirtualKey() const { return kP; }
  quint32 fNativeVirtualKey() const { return kF; }
  quint32 hNativeVirtualKey() const { return kH; }
  quint32 mNativeVirtualKey() const { return kM; }

 Q_SIGNALS:
  void periodKeyPressed();
  void commaKeyPressed();
  void ctrlCommaKeysSequence();
  void pKeyPressed();
  void hKeyReleased();
  void fKeyReleased();
  void mKeyReleased();

 private:
  // X11 keycodes (evdev code + 8) of the US-ANSI positions.
  static constexpr quint32 kComma = 59;
  static constexpr quint32 kPeriod = 60;
  static constexpr quint32 kP = 33;
  static constexpr quint32 kF = 41;
  static constexpr quint32 kH = 43;
  static constexpr quint32 kM = 58;

  // Whether the comma key last went down with Control alone.
  bool commaPressedWithControl_ = false;
};
