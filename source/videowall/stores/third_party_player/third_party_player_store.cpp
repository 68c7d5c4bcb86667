/*
 * Holds the values QML binds to for an outside camera's player and announces their changes. A
 * derived player calls the protected setters; each of them compares first, stores next and emits
 * last, so a slot that reads the getter back sees the new value. The tolerance has no setter here:
 * it is read once, at construction.
 */
#include "third_party_player_store.h"

#include "videowall/configuration/environment.h"

namespace desktop::videowall {

ThirdPartyPlayerStore::ThirdPartyPlayerStore(AbstractStore* parent)
    : AbstractStore(parent), _aspectRatioTolerance(environment::aspectRatioTolerance()) {}

QSize ThirdPartyPlayerStore::aspectRatio() const {
  return _aspectRatio;
}

float ThirdPartyPlayerStore::aspectRatioTolerance() const {
  return _aspectRatioTolerance;
}

bool ThirdPartyPlayerStore::isLoading() const {
  return _isLoading;
}

bool ThirdPartyPlayerStore::isPlaying() const {
  return _isPlaying;
}

bool ThirdPartyPlayerStore::hasAudio() const {
  return _hasAudio;
}

bool ThirdPartyPlayerStore::isNativeRendering() const {
  return _isNativeRendering;
}

// QSize compares width and height, not the ratio: going from 14x9 to 28x18 emits although the
// shape stays the same.
void ThirdPartyPlayerStore::setAspectRatio(QSize value) {
  if (_aspectRatio == value) {
    return;
  }
  _aspectRatio = value;
  Q_EMIT aspectRatioChanged(value);
}

void ThirdPartyPlayerStore::setPlaying(bool value) {
  if (_isPlaying == value) {
    return;
  }
  _isPlaying = value;
  Q_EMIT isPlayingChanged(value);
}

void ThirdPartyPlayerStore::setLoading(bool value) {
  if (_isLoading == value) {
    return;
  }
  _isLoading = value;
  Q_EMIT isLoadingChanged(value);
}

void ThirdPartyPlayerStore::setHasAudio(bool value) {
  if (_hasAudio == value) {
    return;
  }
  _hasAudio = value;
  Q_EMIT hasAudioChanged(value);
}

void ThirdPartyPlayerStore::setIsNativeRendering(bool value) {
  if (_isNativeRendering == value) {
    return;
  }
  _isNativeRendering = value;
  Q_EMIT isNativeRenderingChanged(value);
}

}  // namespace desktop::videowall
