/*
 * Adds two bindable properties to the third-party player: where the pictures go and whether the
 * sound is off. The property objects raise the change signals themselves, so a write through a
 * setter and a change through a binding notify alike.
 */
#pragma once

#include "third_party_player_store.h"

#include <QBindable>
#include <QObjectBindableProperty>
#include <QVideoSink>

namespace desktop::videowall {

// The player of an RTSP camera: it draws into the video sink that QML hands over.
class RtspPlayerStore : public ThirdPartyPlayerStore {
  Q_OBJECT
  Q_PROPERTY(QVideoSink* videoSink READ videoSink WRITE setVideoSink NOTIFY videoSinkChanged BINDABLE bindableVideoSink
                 FINAL)
  Q_PROPERTY(bool isMuted READ isMuted WRITE setIsMuted NOTIFY isMutedChanged BINDABLE bindableIsMuted FINAL)

public:
  using ThirdPartyPlayerStore::ThirdPartyPlayerStore;

  QVideoSink* videoSink() const;
  void setVideoSink(QVideoSink* value);
  QBindable<QVideoSink*> bindableVideoSink();
  bool isMuted() const;
  void setIsMuted(bool value);
  QBindable<bool> bindableIsMuted();

signals:
  void videoSinkChanged(QVideoSink* value);
  void isMutedChanged(bool value);

private:
  // The starting values, no sink and sound on, are set without a signal.
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(RtspPlayerStore, QVideoSink*, _videoSink, nullptr,
                                       &RtspPlayerStore::videoSinkChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(RtspPlayerStore, bool, _isMuted, false, &RtspPlayerStore::isMutedChanged)
};

}  // namespace desktop::videowall
