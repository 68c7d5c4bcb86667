/*
 * Plain access to the bindable inputs of a live store. Each getter reads its property through
 * value(), so a read inside a binding registers a dependency. Each setter goes through setValue(),
 * which drops a binding set earlier and emits the change signal if the value differs. The derived
 * store listens to several of these signals and turns them into stream requests, so a setter call
 * can cause traffic during playback.
 */
#include "live_store.h"

namespace desktop::videowall {

LiveStore::LiveStore(AbstractStore* parent) : AbstractStore(parent) {}

QString LiveStore::quality() const {
  return _quality.value();
}

// Writing the current value again emits nothing, so it does not clear a quality downgrade the
// derived store remembers.
void LiveStore::setQuality(const QString& value) {
  _quality.setValue(value);
}

// The returned object points at the member, so it must not be used after the store is destroyed.
QBindable<QString> LiveStore::bindableQuality() {
  return &_quality;
}

bool LiveStore::muteAudio() const {
  return _muteAudio.value();
}

void LiveStore::setMuteAudio(bool value) {
  _muteAudio.setValue(value);
}

QBindable<bool> LiveStore::bindableMuteAudio() {
  return &_muteAudio;
}

bool LiveStore::muteMicrophone() const {
  return _muteMicrophone.value();
}

void LiveStore::setMuteMicrophone(bool value) {
  _muteMicrophone.setValue(value);
}

QBindable<bool> LiveStore::bindableMuteMicrophone() {
  return &_muteMicrophone;
}

bool LiveStore::muteVideo() const {
  return _muteVideo.value();
}

void LiveStore::setMuteVideo(bool value) {
  _muteVideo.setValue(value);
}

QBindable<bool> LiveStore::bindableMuteVideo() {
  return &_muteVideo;
}

bool LiveStore::muteFigures() const {
  return _muteFigures.value();
}

void LiveStore::setMuteFigures(bool value) {
  _muteFigures.setValue(value);
}

QBindable<bool> LiveStore::bindableMuteFigures() {
  return &_muteFigures;
}

bool LiveStore::mutePirMotion() const {
  return _mutePirMotion.value();
}

// This input and the radar one start as true: motion data is requested once somebody unmutes it.
void LiveStore::setMutePirMotion(bool value) {
  _mutePirMotion.setValue(value);
}

QBindable<bool> LiveStore::bindableMutePirMotion() {
  return &_mutePirMotion;
}

bool LiveStore::muteRadarMotion() const {
  return _muteRadarMotion.value();
}

void LiveStore::setMuteRadarMotion(bool value) {
  _muteRadarMotion.setValue(value);
}

QBindable<bool> LiveStore::bindableMuteRadarMotion() {
  return &_muteRadarMotion;
}

bool LiveStore::hasAudio() const {
  return _hasAudio.value();
}

void LiveStore::setHasAudio(bool value) {
  _hasAudio.setValue(value);
}

QBindable<bool> LiveStore::bindableHasAudio() {
  return &_hasAudio;
}

bool LiveStore::hasMicrophone() const {
  return _hasMicrophone.value();
}

void LiveStore::setHasMicrophone(bool value) {
  _hasMicrophone.setValue(value);
}

QBindable<bool> LiveStore::bindableHasMicrophone() {
  return &_hasMicrophone;
}

bool LiveStore::hasObjectDetection() const {
  return _hasObjectDetection.value();
}

void LiveStore::setHasObjectDetection(bool value) {
  _hasObjectDetection.setValue(value);
}

QBindable<bool> LiveStore::bindableHasObjectDetection() {
  return &_hasObjectDetection;
}

bool LiveStore::hasStatistics() const {
  return _hasStatistics.value();
}

void LiveStore::setHasStatistics(bool value) {
  _hasStatistics.setValue(value);
}

QBindable<bool> LiveStore::bindableHasStatistics() {
  return &_hasStatistics;
}

bool LiveStore::hasAccessToSound() const {
  return _hasAccessToSound.value();
}

// Without this access a request asks for neither audio nor microphone, whatever the other inputs
// say.
void LiveStore::setHasAccessToSound(bool value) {
  _hasAccessToSound.setValue(value);
}

QBindable<bool> LiveStore::bindableHasAccessToSound() {
  return &_hasAccessToSound;
}

}  // namespace desktop::videowall
