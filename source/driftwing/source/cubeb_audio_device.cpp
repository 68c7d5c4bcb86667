/*
 * Plays and records 16-bit mono sound through cubeb, with one Direction object per stream that
 * fits cubeb's buffer sizes to the 10 ms blocks of the registered transport. init() makes the
 * context, settles the sample rate and builds both directions before it asks for device-list
 * notifications; terminateImpl() undoes this in reverse. The public start, stop and query methods
 * lock mutex_ and forward to a direction, while the audio callbacks run without that lock. A
 * device failure is kept as a flag in the direction, and the next device-list change reopens the
 * stream if the direction is still started.
 */
#include "cubeb_audio_device.h"

#include "library_logging.h"

#include <algorithm>
#include <cstring>

namespace Orvo::Driftwing {

// One cubeb stream, playout or recording, with the 10 ms block adaptation of its direction.
class CubebAudioDevice::Direction {
 public:
  Direction(CubebAudioDevice& owner, bool output)
      : owner_(owner), output_(output), logger_(registeredLogger(output ? "cubeb-playout" : "cubeb-recording")) {}
  // stop() is enough here: a stream is opened only on the way through start() or for a direction
  // already started, so an unstarted one holds none.
  ~Direction() { stop(); }

  bool initialized() const { return stream_ != nullptr || failed_.load(); }
  bool started() const { return started_; }
  // True from a failed open, start or running stream until a rebuild succeeds or stop() clears
  // both flags.
  bool waitsDeviceUpdate() const { return started_ && failed_.load(); }
  int latency() const { return latency_.load(); }

  void initialize() {
    // A failure already noted is not tried again here; it stays until stop() or a successful
    // rebuild clears it.
    if (stream_ == nullptr && !failed_.load() && !open()) {
      logger_->warn("unable to initialize device.");
      failed_.store(true);
    }
  }

  void start() {
    if (started_) {
      return;
    }
    initialize();
    // Set even when the device failed: it records that sound is wanted, and handleDeviceUpdate()
    // passes over a direction without it.
    started_ = true;
    if (failed_.load()) {
      return;
    }
    if (cubeb_stream_start(stream_) != CUBEB_OK) {
      logger_->warn("unable to start device.");
      failed_.store(true);
    }
  }

  void stop() {
    if (!started_) {
      return;
    }
    // The stream goes before the flags are cleared, because its state callback may still set
    // failed_ while it exists, and a leftover failure would keep the next initialize() from
    // opening.
    close();
    started_ = false;
    failed_.store(false);
    latency_.store(0);
  }

  void handleDeviceUpdate() {
    if (!failed_.load() || !started_) {
      return;
    }
    // The failed stream is released first. If open() then fails, failed_ is still set and the next
    // device change tries again.
    close();
    if (!open()) {
      return;
    }
    // Cleared before the start, so that an error the new stream reports from here on is kept
    // rather than overwritten.
    failed_.store(false);
    if (cubeb_stream_start(stream_) != CUBEB_OK) {
      failed_.store(true);
    }
  }

 private:
  // Makes the stream but leaves starting it to the caller, after the latency and the block state
  // below have been set.
  bool open() {
    const int rate = owner_.rate_;
    cubeb_stream_params parameters{};
    parameters.format = CUBEB_SAMPLE_S16LE;
    parameters.rate = static_cast<uint32_t>(rate);
    parameters.channels = 1;
    parameters.layout = CUBEB_LAYOUT_MONO;
    parameters.prefs = CUBEB_STREAM_PREF_NONE;
    uint32_t latencyFrames = 0;
    if (owner_.context_ == nullptr || cubeb_get_min_latency(owner_.context_, &parameters, &latencyFrames) != CUBEB_OK) {
      return false;
    }
    cubeb_stream* stream = nullptr;
    // Null device ids select the system defaults. Only one of the two parameter pointers is given,
    // which makes the stream output-only or input-only.
    const int result =
        output_ ? cubeb_stream_init(owner_.context_, &stream, "Orvo output", nullptr, nullptr, nullptr, &parameters,
                                    latencyFrames, &Direction::data, &Direction::state, this)
                : cubeb_stream_init(owner_.context_, &stream, "Orvo input", nullptr, &parameters, nullptr, nullptr,
                                    latencyFrames, &Direction::data, &Direction::state, this);
    if (result != CUBEB_OK) {
      return false;
    }
    close();
    stream_ = stream;
    uint32_t frames = 0;
    const int latencyResult = output_ ? cubeb_stream_get_latency(stream_, &frames)
                                      : cubeb_stream_get_input_latency(stream_, &frames);
    // Frames to whole milliseconds: at 48000 Hz, 960 frames / 48 = 20 ms. The rate check keeps the
    // divisor from being zero.
    latency_.store(latencyResult == CUBEB_OK && rate >= 1000 ? static_cast<int>(frames) / (rate / 1000) : 0);
    // 10 ms of mono samples: 480 at 48000 Hz, 441 at 44100 Hz. At least one, since the loops in
    // play() and record() would never advance with an empty block.
    block_.assign(static_cast<std::size_t>(std::max(rate / 100, 1)), 0);
    // A full mark means a used-up block for playout, so the first play() pulls a fresh one;
    // recording begins with an empty block.
    blockFill_ = output_ ? block_.size() : 0;
    return true;
  }

  void close() {
    if (stream_ != nullptr) {
      cubeb_stream_stop(stream_);
      cubeb_stream_destroy(stream_);
      stream_ = nullptr;
    }
  }

  static long data(cubeb_stream*, void* user, const void* input, void* output, long frames) {
    auto* self = static_cast<Direction*>(user);
    if (self->output_) {
      self->play(static_cast<int16_t*>(output), static_cast<std::size_t>(frames));
    } else {
      self->record(static_cast<const int16_t*>(input), static_cast<std::size_t>(frames));
    }
    // The whole count is reported even if nothing was exchanged, because cubeb takes a smaller one
    // as the end of the stream.
    return frames;
  }

  // Only raises the flag: the stream cannot be destroyed from within its own callback, so the
  // rebuild waits for a device-list change.
  static void state(cubeb_stream*, void* user, cubeb_state state) {
    if (state == CUBEB_STATE_ERROR) {
      static_cast<Direction*>(user)->failed_.store(true);
    }
  }

  // Cubeb's output thread: hands out 10 ms blocks pulled from the media layer.
  void play(int16_t* out, std::size_t frames) {
    Rtc::AudioTransport* transport = owner_.transport_.load();
    std::size_t written = 0;
    // With 480-sample blocks and 512 frames asked, a used-up block is replaced, 480 samples are
    // copied, a second block is pulled and 32 are taken from it; the next call begins with the
    // remaining 448.
    while (written < frames) {
      if (blockFill_ == block_.size()) {
        // Zeroed before each pull, so that silence is heard when no transport is registered.
        std::fill(block_.begin(), block_.end(), int16_t{0});
        if (transport != nullptr) {
          transport->pullPlayout(block_.data(), block_.size(), owner_.rate_, 1);
        }
        blockFill_ = 0;
      }
      const std::size_t count = std::min(frames - written, block_.size() - blockFill_);
      std::memcpy(out + written, block_.data() + blockFill_, count * sizeof(int16_t));
      blockFill_ += count;
      written += count;
    }
  }

  // Cubeb's input thread: gathers 10 ms blocks for the media layer.
  void record(const int16_t* in, std::size_t frames) {
    if (in == nullptr) {
      return;
    }
    Rtc::AudioTransport* transport = owner_.transport_.load();
    std::size_t read = 0;
    while (read < frames) {
      const std::size_t count = std::min(frames - read, block_.size() - blockFill_);
      std::memcpy(block_.data() + blockFill_, in + read, count * sizeof(int16_t));
      blockFill_ += count;
      read += count;
      // Only full blocks are passed on; a remainder waits in block_ for the next call. Without a
      // transport the full block is dropped.
      if (blockFill_ == block_.size()) {
        if (transport != nullptr) {
          transport->pushRecorded(block_.data(), block_.size(), owner_.rate_, 1);
        }
        blockFill_ = 0;
      }
    }
  }

  CubebAudioDevice& owner_;
  const bool output_;
  std::shared_ptr<spdlog::logger> logger_;
  cubeb_stream* stream_ = nullptr;
  bool started_ = false;
  // Atomic because state() sets it without the owner's mutex.
  std::atomic<bool> failed_ = false;
  std::atomic<int> latency_ = 0;
  std::vector<int16_t> block_;
  // Playout: samples of block_ already handed out. Recording: samples gathered so far.
  std::size_t blockFill_ = 0;
};

CubebAudioDevice::CubebAudioDevice() : logger_(registeredLogger("cubeb")) {}

CubebAudioDevice::~CubebAudioDevice() { terminateImpl(); }

// Stored without the mutex; each audio callback loads the pointer once, so one already running
// finishes with the earlier transport.
void CubebAudioDevice::registerAudioTransport(Rtc::AudioTransport* transport) { transport_.store(transport); }

bool CubebAudioDevice::init() {
  std::lock_guard lock(mutex_);
  if (context_ != nullptr) {
    return true;
  }
  if (cubeb_init(&context_, "Orvo", nullptr) != CUBEB_OK) {
    context_ = nullptr;
    logger_->error("cubeb_init failed");
    return false;
  }
  uint32_t rate = 0;
  if (cubeb_get_preferred_sample_rate(context_, &rate) != CUBEB_OK || rate == 0) {
    logger_->warn("unable to retrieve preferred sample rate. Swithing to default.");
    rate = 48000;
  }
  // Must be set before a direction starts, as open() sizes the stream and its blocks from it.
  rate_ = static_cast<int>(rate);
  playout_ = std::make_unique<Direction>(*this, true);
  recording_ = std::make_unique<Direction>(*this, false);
  {
    // Registered once both directions exist; a notification arriving on another thread meanwhile
    // finds this mutex busy and leaves.
    std::lock_guard notification(notificationMutex_);
    cubeb_register_device_collection_changed(
        context_, static_cast<cubeb_device_type>(CUBEB_DEVICE_TYPE_INPUT | CUBEB_DEVICE_TYPE_OUTPUT),
        &CubebAudioDevice::deviceCollectionChanged, this);
  }
  return true;
}

void CubebAudioDevice::terminate() { terminateImpl(); }

void CubebAudioDevice::terminateImpl() {
  std::lock_guard lock(mutex_);
  // A null context means nothing is left to do, so the destructor may follow terminate().
  if (context_ == nullptr) {
    return;
  }
  {
    // A notification running now holds this mutex; later ones find it busy and leave.
    std::lock_guard notification(notificationMutex_);
    cubeb_register_device_collection_changed(
        context_, static_cast<cubeb_device_type>(CUBEB_DEVICE_TYPE_INPUT | CUBEB_DEVICE_TYPE_OUTPUT), nullptr, nullptr);
  }
  // Both streams must be destroyed before the context they were made in.
  recording_.reset();
  playout_.reset();
  cubeb_destroy(context_);
  context_ = nullptr;
}

void CubebAudioDevice::deviceCollectionChanged(cubeb*, void* user) {
  auto* self = static_cast<CubebAudioDevice*>(user);
  std::unique_lock notification(self->notificationMutex_, std::try_to_lock);
  if (!notification.owns_lock()) {
    return;
  }
  // Must not wait: terminateImpl() holds mutex_ while it waits for notificationMutex_, which is
  // held here, so blocking would leave each waiting for the other.
  std::unique_lock lock(self->mutex_, std::try_to_lock);
  if (!lock.owns_lock()) {
    return;
  }
  for (Direction* direction : {self->playout_.get(), self->recording_.get()}) {
    if (direction != nullptr && direction->waitsDeviceUpdate()) {
      direction->handleDeviceUpdate();
    }
  }
}

// False only without a direction, that is, outside init() and terminate(). A device that fails
// still gives true and is left to the device-list notification.
bool CubebAudioDevice::startPlayout() {
  std::lock_guard lock(mutex_);
  if (!playout_) {
    return false;
  }
  playout_->start();
  return true;
}

void CubebAudioDevice::stopPlayout() {
  std::lock_guard lock(mutex_);
  if (playout_) {
    playout_->stop();
  }
}

bool CubebAudioDevice::playing() const {
  std::lock_guard lock(mutex_);
  return playout_ && playout_->started();
}

bool CubebAudioDevice::startRecording() {
  std::lock_guard lock(mutex_);
  if (!recording_) {
    return false;
  }
  recording_->start();
  return true;
}

void CubebAudioDevice::stopRecording() {
  std::lock_guard lock(mutex_);
  if (recording_) {
    recording_->stop();
  }
}

// Tells whether recording was started and not stopped, not whether samples arrive.
bool CubebAudioDevice::recording() const {
  std::lock_guard lock(mutex_);
  return recording_ && recording_->started();
}

// 0 also when playout is stopped or cubeb could not give a latency.
int CubebAudioDevice::playoutDelay() const {
  std::lock_guard lock(mutex_);
  return playout_ ? playout_->latency() : 0;
}

}  // namespace Orvo::Driftwing
