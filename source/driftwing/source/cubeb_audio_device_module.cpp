#include "cubeb_audio_device_module.h"

#include "library_logging.h"

namespace Orvo::Driftwing {

namespace {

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
  NotificationGuard(const NotificationGuard&) = delete;
  NotificationGuard& operator=(const NotificationGuard&) = delete;

  static void deviceCollectionChangedCallback(cubeb*, void* user) {
    auto* guard = static_cast<NotificationGuard*>(user);
    std::unique_lock lock(guard->mutex_, std::try_to_lock);
    if (!lock.owns_lock()) {
      return;
    }
    CubebAudioDeviceModule& module = guard->module_;
    module.updates_->post([&module] { module.handleDeviceUpdates(); });
  }

 private:
  std::mutex mutex_;
  CubebAudioDeviceModule& module_;
};

CubebAudioDeviceModule::CubebAudioDeviceModule() : logger_(registeredLogger("cubeb")) {}

CubebAudioDeviceModule::~CubebAudioDeviceModule() { terminateImpl(); }

void CubebAudioDeviceModule::registerAudioTransport(Rtc::AudioTransport* transport) { transport_.store(transport); }

bool CubebAudioDeviceModule::init() {
  std::lock_guard lock(mutex_);
  cubeb_set_log_callback(CUBEB_LOG_DISABLED, nullptr);
  cubeb* context = nullptr;
  if (cubeb_init(&context, "Orvo Kordel audio backend", nullptr) != CUBEB_OK || context == nullptr) {
    logger_->error("unable to initialize cubeb context.");
    terminateImpl();
    logger_->error("audio module wasn't initialized. The audio i/o will be unavailable.");
    return true;
  }
  context_ = context;
  std::uint32_t rate = 0;
  if (cubeb_get_preferred_sample_rate(context_, &rate) != CUBEB_OK) {
    logger_->warn("unable to retrieve preferred sample rate. Swithing to default.");
    rate = 48000;
  }
  playout_ = std::make_unique<CubebAudioDeviceGeneric>(context_, transport_, true, rate, 1);
  recording_ = std::make_unique<CubebAudioDeviceGeneric>(context_, transport_, false, rate, 1);
  updates_ = std::make_unique<Rtc::QueueThread>("cubeb-devices");
  guard_ = std::make_unique<NotificationGuard>(*this);
  logger_->debug("module successfully initialized");
  return true;
}

void CubebAudioDeviceModule::terminate() {
  terminateImpl();
  logger_->info("module has been terminated.");
}

void CubebAudioDeviceModule::terminateImpl() {
  // Unregistered first, so that nothing posts any more; then the rebuilds already posted run, and
  // take the streams' mutex, which is why it is not held here.
  std::unique_ptr<NotificationGuard> guard;
  {
    std::lock_guard lock(mutex_);
    guard = std::move(guard_);
  }
  guard.reset();
  std::unique_ptr<Rtc::QueueThread> updates;
  {
    std::lock_guard lock(mutex_);
    updates = std::move(updates_);
  }
  updates.reset();
  std::lock_guard lock(mutex_);
  recording_.reset();
  playout_.reset();
  if (context_ != nullptr) {
    cubeb_destroy(context_);
    context_ = nullptr;
  }
}

void CubebAudioDeviceModule::handleDeviceUpdates() {
  std::lock_guard lock(mutex_);
  if (!playout_ || !recording_) {
    return;
  }
  if (playout_->waitsDeviceUpdate() || recording_->waitsDeviceUpdate()) {
    playout_->handleDeviceUpdate();
    recording_->handleDeviceUpdate();
  }
}

bool CubebAudioDeviceModule::initialized() const {
  std::lock_guard lock(mutex_);
  return context_ != nullptr;
}

CubebAudioDeviceGeneric* CubebAudioDeviceModule::stream(const std::unique_ptr<CubebAudioDeviceGeneric>& which,
                                                        const char* operation) const {
  if (!which) {
    logger_->error("{}: module isn't initialized.", operation);
  }
  return which.get();
}

bool CubebAudioDeviceModule::startStream(const std::unique_ptr<CubebAudioDeviceGeneric>& which, const char* operation) {
  std::lock_guard lock(mutex_);
  CubebAudioDeviceGeneric* started = stream(which, operation);
  if (started == nullptr) {
    return false;
  }
  started->initialize();
  started->start();
  return true;
}

void CubebAudioDeviceModule::stopStream(const std::unique_ptr<CubebAudioDeviceGeneric>& which, const char* operation) {
  std::lock_guard lock(mutex_);
  if (CubebAudioDeviceGeneric* stopped = stream(which, operation)) {
    stopped->stop();
  }
}

bool CubebAudioDeviceModule::streamStarted(const std::unique_ptr<CubebAudioDeviceGeneric>& which,
                                           const char* operation) const {
  std::lock_guard lock(mutex_);
  const CubebAudioDeviceGeneric* asked = stream(which, operation);
  return asked != nullptr && asked->started();
}

bool CubebAudioDeviceModule::startPlayout() { return startStream(playout_, "StartPlayout"); }

void CubebAudioDeviceModule::stopPlayout() { stopStream(playout_, "StopPlayout"); }

bool CubebAudioDeviceModule::playing() const { return streamStarted(playout_, "Playing"); }

bool CubebAudioDeviceModule::startRecording() { return startStream(recording_, "StartRecording"); }

void CubebAudioDeviceModule::stopRecording() { stopStream(recording_, "StopRecording"); }

bool CubebAudioDeviceModule::recording() const { return streamStarted(recording_, "Recording"); }

int CubebAudioDeviceModule::playoutDelay() const {
  std::lock_guard lock(mutex_);
  const CubebAudioDeviceGeneric* playout = stream(playout_, "PlayoutDelay");
  return playout != nullptr ? static_cast<int>(playout->latency()) : -1;
}

}  // namespace Orvo::Driftwing
