/*
 * Offers the two cubeb streams through the media layer's device interface. init() makes the
 * context, both stream objects, the update thread and, last, the device-list registration;
 * terminateImpl() takes them down so that rebuilds already posted can finish first. Stream calls
 * go through onStream(), which locks mutex_ and answers for a missing stream. A device-list change
 * passes from cubeb's callback to the update thread, where handleDeviceUpdates() rebuilds what
 * failed. Setting volume or mute and asking for device names are logged and answered with -1.
 */
#include "cubeb_audio_device_module.h"

#include "library_logging.h"

namespace Orvo::Driftwing {

namespace {

// The cast is needed because combining two values of a C enum yields an integer in C++.
constexpr auto kAllDevices = static_cast<cubeb_device_type>(CUBEB_DEVICE_TYPE_INPUT | CUBEB_DEVICE_TYPE_OUTPUT);

}  // namespace

// Registered with cubeb for device-list changes. Teardown takes its mutex before unregistering, so
// a running notification ends first; a notification that finds the mutex busy does nothing. A
// notification only posts the rebuild and never waits, so it cannot hold up the teardown.
class CubebAudioDeviceModule::NotificationGuard {
 public:
  explicit NotificationGuard(CubebAudioDeviceModule& module) : module_(module) {
    std::lock_guard lock(mutex_);
    cubeb_register_device_collection_changed(module_.context_, kAllDevices, &deviceCollectionChangedCallback, this);
  }
  ~NotificationGuard() {
    std::lock_guard lock(mutex_);
    cubeb_register_device_collection_changed(module_.context_, kAllDevices, nullptr, nullptr);
  }
  // Not copyable, because cubeb holds this object's address as the callback's user pointer.
  NotificationGuard(const NotificationGuard&) = delete;
  NotificationGuard& operator=(const NotificationGuard&) = delete;

  static void deviceCollectionChangedCallback(cubeb*, void* user) {
    auto* guard = static_cast<NotificationGuard*>(user);
    std::unique_lock lock(guard->mutex_, std::try_to_lock);
    if (!lock.owns_lock()) {
      return;
    }
    CubebAudioDeviceModule& module = guard->module_;
    // updates_ exists whenever this is reached: init() makes it before the guard, and
    // terminateImpl() destroys the guard before it. The reference to the module stays valid
    // because teardown ends the update thread before the module goes.
    module.updates_->post([&module] { module.handleDeviceUpdates(); });
  }

 private:
  // Separate from the module's mutex_, so that a stream call in progress does not make a
  // notification give up.
  std::mutex mutex_;
  CubebAudioDeviceModule& module_;
};

CubebAudioDeviceModule::CubebAudioDeviceModule() : logger_(registeredLogger("cubeb")) {}

CubebAudioDeviceModule::~CubebAudioDeviceModule() { terminateImpl(); }

int CubebAudioDeviceModule::activeAudioLayer(Rtc::AudioLayer& layer) const {
  layer = Rtc::AudioLayer::kPlatformDefaultAudio;
  return 0;
}

// The streams refer to transport_ itself, so a change reaches their next audio callback without a
// restart.
int CubebAudioDeviceModule::registerAudioTransport(Rtc::AudioTransport* transport) {
  transport_.store(transport);
  return 0;
}

int CubebAudioDeviceModule::init() {
  std::lock_guard lock(mutex_);
  cubeb_set_log_callback(CUBEB_LOG_DISABLED, nullptr);
  cubeb* context = nullptr;
  if (cubeb_init(&context, "Orvo Kordel audio backend", nullptr) != CUBEB_OK || context == nullptr) {
    logger_->error("unable to initialize cubeb context.");
    terminateImpl();
    logger_->error("audio module wasn't initialized. The audio i/o will be unavailable.");
    return 0;
  }
  // Set only after success, so initialized() tells whether there is a sound backend although
  // init() returns 0 either way.
  context_ = context;
  std::uint32_t rate = 0;
  if (cubeb_get_preferred_sample_rate(context_, &rate) != CUBEB_OK) {
    logger_->warn("unable to retrieve preferred sample rate. Swithing to default.");
    rate = 48000;
  }
  // No device is opened yet; initPlayout() and initRecording() do that. The last argument is the
  // channel count, mono for both.
  playout_ = std::make_unique<CubebAudioDeviceGeneric>(context_, transport_, true, rate, 1);
  recording_ = std::make_unique<CubebAudioDeviceGeneric>(context_, transport_, false, rate, 1);
  updates_ = std::make_unique<Rtc::QueueThread>("cubeb-devices");
  // Last, since a notification may arrive at once and needs the update thread.
  guard_ = std::make_unique<NotificationGuard>(*this);
  logger_->debug("module successfully initialized");
  return 0;
}

int CubebAudioDeviceModule::terminate() {
  terminateImpl();
  logger_->info("module has been terminated.");
  return 0;
}

void CubebAudioDeviceModule::terminateImpl() {
  // Unregistered first, so that nothing posts any more; then the rebuilds already posted run, and
  // take the streams' mutex, which is why it is not held here.
  std::unique_ptr<NotificationGuard> guard;
  {
    std::lock_guard lock(mutex_);
    // Only moved out under the lock. The guard's destructor waits for a running notification, and
    // that wait should not block stream calls.
    guard = std::move(guard_);
  }
  guard.reset();
  std::unique_ptr<Rtc::QueueThread> updates;
  {
    std::lock_guard lock(mutex_);
    updates = std::move(updates_);
  }
  // The streams are still in place here, so a rebuild that is running works on live objects.
  updates.reset();
  std::lock_guard lock(mutex_);
  // Streams before the context that made them. On a repeated call all these pointers are null and
  // nothing happens.
  recording_.reset();
  playout_.reset();
  if (context_ != nullptr) {
    cubeb_destroy(context_);
    context_ = nullptr;
  }
}

void CubebAudioDeviceModule::handleDeviceUpdates() {
  std::lock_guard lock(mutex_);
  // A rebuild posted earlier may run when there are no streams.
  if (!playout_ || !recording_) {
    return;
  }
  // Both are called although perhaps one waits: a stream that has not failed or is not started
  // returns at once, so a lost speaker does not interrupt a working microphone.
  if (playout_->waitsDeviceUpdate() || recording_->waitsDeviceUpdate()) {
    playout_->handleDeviceUpdate();
    recording_->handleDeviceUpdate();
  }
}

bool CubebAudioDeviceModule::initialized() const {
  std::lock_guard lock(mutex_);
  return context_ != nullptr;
}

// `which` is a reference to the member pointer, so it is read only after the lock is taken; a
// plain pointer argument would be read before it and could be outdated. `call` runs with mutex_
// held and must not wait for the update thread, whose rebuilds take the same mutex.
template <typename Result, typename Call>
Result CubebAudioDeviceModule::onStream(const std::unique_ptr<CubebAudioDeviceGeneric>& which, const char* operation,
                                        Result absent, Call call) const {
  std::lock_guard lock(mutex_);
  if (!which) {
    logger_->error("{}: module isn't initialized.", operation);
    return absent;
  }
  return call(*which);
}

int CubebAudioDeviceModule::notExpected(const char* operation) const {
  logger_->error("{}: not expected to be called.", operation);
  return -1;
}

// Both strings are left as the caller passed them.
int CubebAudioDeviceModule::playoutDeviceName(std::uint16_t, std::string&, std::string&) {
  return notExpected("PlayoutDeviceName");
}

int CubebAudioDeviceModule::recordingDeviceName(std::uint16_t, std::string&, std::string&) {
  return notExpected("RecordingDeviceName");
}

// Answered without asking the system: a missing device shows up later as a stream waiting for a
// device change.
int CubebAudioDeviceModule::playoutIsAvailable(bool& available) {
  available = true;
  return 0;
}

// -1 means that there is no stream object. A device that cannot be opened still gives 0, as
// initialize() keeps that failure to itself.
int CubebAudioDeviceModule::initPlayout() {
  return onStream(playout_, "InitPlayout", -1, [](CubebAudioDeviceGeneric& stream) { return stream.initialize(); });
}

// Also true after a failed opening, until stopPlayout() ends a started stream.
bool CubebAudioDeviceModule::playoutIsInitialized() const {
  return onStream(playout_, "PlayoutIsInitialized", false,
                  [](const CubebAudioDeviceGeneric& stream) { return stream.initialized(); });
}

int CubebAudioDeviceModule::recordingIsAvailable(bool& available) {
  available = true;
  return 0;
}

int CubebAudioDeviceModule::initRecording() {
  return onStream(recording_, "InitRecording", -1, [](CubebAudioDeviceGeneric& stream) { return stream.initialize(); });
}

bool CubebAudioDeviceModule::recordingIsInitialized() const {
  return onStream(recording_, "RecordingIsInitialized", false,
                  [](const CubebAudioDeviceGeneric& stream) { return stream.initialized(); });
}

// Expects initPlayout() first: start() does not open a stream, and without one playout is marked
// failed until the next device change.
int CubebAudioDeviceModule::startPlayout() {
  return onStream(playout_, "StartPlayout", -1, [](CubebAudioDeviceGeneric& stream) { return stream.start(); });
}

int CubebAudioDeviceModule::stopPlayout() {
  return onStream(playout_, "StopPlayout", -1, [](CubebAudioDeviceGeneric& stream) { return stream.stop(); });
}

// True as well while a started stream waits for a device and nothing is heard.
bool CubebAudioDeviceModule::playing() const {
  return onStream(playout_, "Playing", false, [](const CubebAudioDeviceGeneric& stream) { return stream.started(); });
}

int CubebAudioDeviceModule::startRecording() {
  return onStream(recording_, "StartRecording", -1, [](CubebAudioDeviceGeneric& stream) { return stream.start(); });
}

// Destroys the stream of a started recording, so recordingIsInitialized() is false afterwards and
// initRecording() must come before the next start.
int CubebAudioDeviceModule::stopRecording() {
  return onStream(recording_, "StopRecording", -1, [](CubebAudioDeviceGeneric& stream) { return stream.stop(); });
}

bool CubebAudioDeviceModule::recording() const {
  return onStream(recording_, "Recording", false,
                  [](const CubebAudioDeviceGeneric& stream) { return stream.started(); });
}

// The query itself succeeds with 0; the answer is in `available`. A caller that heeds it has no
// reason to use the volume methods below, which return -1.
int CubebAudioDeviceModule::speakerVolumeIsAvailable(bool& available) {
  available = false;
  return 0;
}

int CubebAudioDeviceModule::setSpeakerVolume(std::uint32_t) { return notExpected("SetSpeakerVolume"); }

int CubebAudioDeviceModule::speakerVolume(std::uint32_t&) const { return notExpected("SpeakerVolume"); }

int CubebAudioDeviceModule::maxSpeakerVolume(std::uint32_t&) const { return notExpected("MaxSpeakerVolume"); }

int CubebAudioDeviceModule::minSpeakerVolume(std::uint32_t&) const { return notExpected("MinSpeakerVolume"); }

int CubebAudioDeviceModule::microphoneVolumeIsAvailable(bool& available) {
  available = false;
  return 0;
}

int CubebAudioDeviceModule::setMicrophoneVolume(std::uint32_t) { return notExpected("SetMicrophoneVolume"); }

int CubebAudioDeviceModule::microphoneVolume(std::uint32_t&) const { return notExpected("MicrophoneVolume"); }

int CubebAudioDeviceModule::maxMicrophoneVolume(std::uint32_t&) const { return notExpected("MaxMicrophoneVolume"); }

int CubebAudioDeviceModule::minMicrophoneVolume(std::uint32_t&) const { return notExpected("MinMicrophoneVolume"); }

int CubebAudioDeviceModule::speakerMuteIsAvailable(bool& available) {
  available = false;
  return 0;
}

int CubebAudioDeviceModule::setSpeakerMute(bool) { return notExpected("SetSpeakerMute"); }

int CubebAudioDeviceModule::speakerMute(bool&) const { return notExpected("SpeakerMute"); }

int CubebAudioDeviceModule::microphoneMuteIsAvailable(bool& available) {
  available = false;
  return 0;
}

int CubebAudioDeviceModule::setMicrophoneMute(bool) { return notExpected("SetMicrophoneMute"); }

// Unlike speakerMute(), this gives a real answer: as muting is not offered, the microphone is
// never reported muted.
int CubebAudioDeviceModule::microphoneMute(bool& enabled) const {
  enabled = false;
  return 0;
}

// Matches the single channel that init() gives both streams; a change to stereo would have to
// alter both places.
int CubebAudioDeviceModule::stereoPlayoutIsAvailable(bool& available) const {
  available = false;
  return 0;
}

int CubebAudioDeviceModule::stereoPlayout(bool& enabled) const {
  enabled = false;
  return 0;
}

int CubebAudioDeviceModule::stereoRecordingIsAvailable(bool& available) const {
  available = false;
  return 0;
}

int CubebAudioDeviceModule::stereoRecording(bool& enabled) const {
  enabled = false;
  return 0;
}

// `delay` is written only when the stream exists; with -1 the caller's value is unchanged. A
// stream that is stopped or has no known latency gives 0 ms.
int CubebAudioDeviceModule::playoutDelay(std::uint32_t& delay) const {
  return onStream(playout_, "PlayoutDelay", -1, [&delay](const CubebAudioDeviceGeneric& stream) {
    delay = stream.latency();
    return 0;
  });
}

// The -1 here is the refusal value, not a count.
int CubebAudioDeviceModule::getPlayoutUnderrunCount() const { return notExpected("GetPlayoutUnderrunCount"); }

}  // namespace Orvo::Driftwing
