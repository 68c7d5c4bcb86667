/*
 * Answers audio device calls with constants and keeps no state, so a setter or start call never
 * changes what a later query returns. A derived device should therefore override related
 * operations together: with startPlayout() alone overridden, playing() would still say false.
 */
#include "webrtc_facade/default_audio_device.h"

namespace Orvo::Driftwing::Rtc {

// The layer is not written despite the 0, so a caller should set its variable beforehand.
int DefaultAudioDevice::activeAudioLayer(AudioLayer&) const { return 0; }
// The transport pointer is discarded, so nothing here ever calls it; a device that moves audio has
// to override this and keep the pointer.
int DefaultAudioDevice::registerAudioTransport(AudioTransport*) { return 0; }

int DefaultAudioDevice::init() { return 0; }
int DefaultAudioDevice::terminate() { return 0; }
bool DefaultAudioDevice::initialized() const { return true; }

// Here 0 is a count and not a status: a loop over the devices runs zero times.
int DefaultAudioDevice::playoutDevices() { return 0; }
int DefaultAudioDevice::recordingDevices() { return 0; }
// The index is not checked against the count of 0, so any index succeeds with name and guid
// untouched.
int DefaultAudioDevice::playoutDeviceName(std::uint16_t, std::string&, std::string&) { return 0; }
int DefaultAudioDevice::recordingDeviceName(std::uint16_t, std::string&, std::string&) { return 0; }
int DefaultAudioDevice::setPlayoutDevice(std::uint16_t) { return 0; }
int DefaultAudioDevice::setRecordingDevice(std::uint16_t) { return 0; }

// Success does not mean available: the flag keeps whatever value the caller gave it.
int DefaultAudioDevice::playoutIsAvailable(bool&) { return 0; }
int DefaultAudioDevice::initPlayout() { return 0; }
bool DefaultAudioDevice::playoutIsInitialized() const { return true; }
int DefaultAudioDevice::recordingIsAvailable(bool&) { return 0; }
int DefaultAudioDevice::initRecording() { return 0; }
bool DefaultAudioDevice::recordingIsInitialized() const { return true; }

int DefaultAudioDevice::startPlayout() { return 0; }
int DefaultAudioDevice::stopPlayout() { return 0; }
// Stays false even after startPlayout() has returned 0.
bool DefaultAudioDevice::playing() const { return false; }
int DefaultAudioDevice::startRecording() { return 0; }
int DefaultAudioDevice::stopRecording() { return 0; }
bool DefaultAudioDevice::recording() const { return false; }

int DefaultAudioDevice::initSpeaker() { return 0; }
bool DefaultAudioDevice::speakerIsInitialized() const { return true; }
int DefaultAudioDevice::initMicrophone() { return 0; }
bool DefaultAudioDevice::microphoneIsInitialized() const { return true; }

int DefaultAudioDevice::speakerVolumeIsAvailable(bool&) { return 0; }
// The volume is accepted and forgotten; speakerVolume() will not report it back.
int DefaultAudioDevice::setSpeakerVolume(std::uint32_t) { return 0; }
int DefaultAudioDevice::speakerVolume(std::uint32_t&) const { return 0; }
int DefaultAudioDevice::maxSpeakerVolume(std::uint32_t&) const { return 0; }
int DefaultAudioDevice::minSpeakerVolume(std::uint32_t&) const { return 0; }
int DefaultAudioDevice::microphoneVolumeIsAvailable(bool&) { return 0; }
int DefaultAudioDevice::setMicrophoneVolume(std::uint32_t) { return 0; }
int DefaultAudioDevice::microphoneVolume(std::uint32_t&) const { return 0; }
int DefaultAudioDevice::maxMicrophoneVolume(std::uint32_t&) const { return 0; }
int DefaultAudioDevice::minMicrophoneVolume(std::uint32_t&) const { return 0; }

int DefaultAudioDevice::speakerMuteIsAvailable(bool&) { return 0; }
int DefaultAudioDevice::setSpeakerMute(bool) { return 0; }
int DefaultAudioDevice::speakerMute(bool&) const { return 0; }
int DefaultAudioDevice::microphoneMuteIsAvailable(bool&) { return 0; }
int DefaultAudioDevice::setMicrophoneMute(bool) { return 0; }
int DefaultAudioDevice::microphoneMute(bool&) const { return 0; }

// Unlike the volume and mute questions, this one writes its answer, so the caller reads a definite
// false even from an uninitialised variable.
int DefaultAudioDevice::stereoPlayoutIsAvailable(bool& available) const {
  available = false;
  return 0;
}
int DefaultAudioDevice::setStereoPlayout(bool) { return 0; }
int DefaultAudioDevice::stereoPlayout(bool&) const { return 0; }
int DefaultAudioDevice::stereoRecordingIsAvailable(bool& available) const {
  available = false;
  return 0;
}
int DefaultAudioDevice::setStereoRecording(bool) { return 0; }
int DefaultAudioDevice::stereoRecording(bool&) const { return 0; }

// The delay is written too, so a caller can use it in arithmetic without presetting it.
int DefaultAudioDevice::playoutDelay(std::uint32_t& delay) const {
  delay = 0;
  return 0;
}

bool DefaultAudioDevice::builtInAECIsAvailable() const { return false; }
bool DefaultAudioDevice::builtInAGCIsAvailable() const { return false; }
bool DefaultAudioDevice::builtInNSIsAvailable() const { return false; }
// Fails in step with builtInAECIsAvailable(), so a caller that skips the question still learns
// that the effect is not on.
int DefaultAudioDevice::enableBuiltInAEC(bool) { return -1; }
int DefaultAudioDevice::enableBuiltInAGC(bool) { return -1; }
int DefaultAudioDevice::enableBuiltInNS(bool) { return -1; }

// A 0 would read as a real count of no underruns.
int DefaultAudioDevice::getPlayoutUnderrunCount() const { return -1; }

}  // namespace Orvo::Driftwing::Rtc
