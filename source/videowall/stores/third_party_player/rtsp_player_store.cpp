/*
 * Forwards the sink and the mute flag to their bindable properties, whose setValue drops a binding
 * and signals only when the value differs.
 */
#include "rtsp_player_store.h"

namespace desktop::videowall {

QVideoSink* RtspPlayerStore::videoSink() const {
  return _videoSink.value();
}

void RtspPlayerStore::setVideoSink(QVideoSink* value) {
  _videoSink.setValue(value);
}

QBindable<QVideoSink*> RtspPlayerStore::bindableVideoSink() {
  return &_videoSink;
}

bool RtspPlayerStore::isMuted() const {
  return _isMuted.value();
}

void RtspPlayerStore::setIsMuted(bool value) {
  _isMuted.setValue(value);
}

QBindable<bool> RtspPlayerStore::bindableIsMuted() {
  return &_isMuted;
}

}  // namespace desktop::videowall
