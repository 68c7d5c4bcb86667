/*
 * Runs a single cubeb stream, playout or recording, and fits cubeb's buffer sizes to the
 * transport's 10 ms blocks. initialize() opens the stream, start() sets it running and stop()
 * destroys it, so a new start needs initialize() again. These calls return 0 even when the device
 * fails: the failure is held in failed_, and handleDeviceUpdate() uses it to rebuild a stream that
 * is still started.
 */
#include "cubeb_audio_device_generic.h"

#include "library_logging.h"

#include <algorithm>
#include <cstring>

namespace Orvo::Driftwing {

// The context and the transport's atomic are borrowed and must outlive this object; holding the
// atomic by reference lets a transport registered later reach an existing stream. A block is 10 ms
// over all channels, 480 samples for 48000 Hz mono. The minimum of 1 keeps it from being empty at
// rates below 100, where play() and record() would not advance.
CubebAudioDeviceGeneric::CubebAudioDeviceGeneric(cubeb* context, const std::atomic<Rtc::AudioTransport*>& transport,
                                                 bool playout, unsigned sampleRate, unsigned channels)
    : context_(context),
      transport_(transport),
      playout_(playout),
      sampleRate_(sampleRate),
      channels_(channels),
      block_(static_cast<std::size_t>(std::max(sampleRate / 100, 1U)) * channels),
      blockFill_(playout ? block_.size() : 0),
      logger_(registeredLogger(playout ? "cubeb-playout" : "cubeb-recording")) {}

// release() rather than stop(), which would return early for a stream that was initialised but
// never started.
CubebAudioDeviceGeneric::~CubebAudioDeviceGeneric() { release(); }

int CubebAudioDeviceGeneric::initialize() {
  if (stream_ == nullptr && !failed_.load() && !open()) {
    logger_->warn("unable to initialize device.");
    failed_.store(true);
  }
  return 0;
}

int CubebAudioDeviceGeneric::start() {
  if (started_) {
    return 0;
  }
  // Set before the outcome is known: handleDeviceUpdate() rebuilds only a started stream, so a
  // failed start must count as started too.
  started_ = true;
  if (failed_.load()) {
    return 0;
  }
  // Starting without initialize() ends here as well: it counts as a failure, and the next device
  // change opens the stream.
  if (stream_ == nullptr || cubeb_stream_start(stream_) != CUBEB_OK) {
    logger_->warn("unable to start device.");
    failed_.store(true);
    return 0;
  }
  running_ = true;
  return 0;
}

int CubebAudioDeviceGeneric::stop() {
  if (!started_) {
    return 0;
  }
  // Released before the flags are reset, since the state callback can set failed_ for as long as
  // the stream exists.
  release();
  started_ = false;
  failed_.store(false);
  latency_.store(0);
  return 0;
}

void CubebAudioDeviceGeneric::handleDeviceUpdate() {
  if (!failed_.load() || !started_) {
    return;
  }
  release();
  if (!open()) {
    return;
  }
  // Cleared between opening and starting, so that an error the new stream reports while starting
  // is not lost.
  failed_.store(false);
  if (cubeb_stream_start(stream_) != CUBEB_OK) {
    // The opened stream is kept but not marked running; the next update or stop() destroys it.
    failed_.store(true);
    return;
  }
  running_ = true;
}

bool CubebAudioDeviceGeneric::open() {
  cubeb_stream_params parameters{};
  parameters.format = CUBEB_SAMPLE_S16LE;
  parameters.rate = sampleRate_;
  parameters.channels = channels_;
  parameters.layout = CUBEB_LAYOUT_MONO;
  parameters.prefs = CUBEB_STREAM_PREF_NONE;
  std::uint32_t latencyFrames = 0;
  if (context_ == nullptr || cubeb_get_min_latency(context_, &parameters, &latencyFrames) != CUBEB_OK) {
    return false;
  }
  cubeb_stream* stream = nullptr;
  const int result = playout_ ? cubeb_stream_init(context_, &stream, "Orvo output", nullptr, nullptr, nullptr,
                                                  &parameters, latencyFrames, &dataPlayoutCallback, &stateCallback, this)
                              : cubeb_stream_init(context_, &stream, "Orvo input", nullptr, &parameters, nullptr,
                                                  nullptr, latencyFrames, &dataRecordingCallback, &stateCallback, this);
  if (result != CUBEB_OK) {
    return false;
  }
  release();
  stream_ = stream;
  std::uint32_t frames = 0;
  const int latencyResult =
      playout_ ? cubeb_stream_get_latency(stream_, &frames) : cubeb_stream_get_input_latency(stream_, &frames);
  // Whole frames per millisecond, rounded down: 44100 Hz gives 44, so 882 frames read as 20 ms.
  // Below 1000 Hz it is 0 and the latency is reported as 0.
  const unsigned perMillisecond = sampleRate_ / 1000;
  latency_.store(latencyResult == CUBEB_OK && perMillisecond > 0 ? frames / perMillisecond : 0);
  // Drops what an earlier stream left in the block: playout pulls anew, recording gathers from the
  // start.
  blockFill_ = playout_ ? block_.size() : 0;
  return true;
}

// Stops the running stream, then destroys the stream.
void CubebAudioDeviceGeneric::release() {
  // running_ is set only after a successful start, so a stream that never ran is destroyed without
  // being stopped.
  if (running_) {
    cubeb_stream_stop(stream_);
    running_ = false;
  }
  if (stream_ != nullptr) {
    cubeb_stream_destroy(stream_);
    stream_ = nullptr;
  }
}

long CubebAudioDeviceGeneric::dataPlayoutCallback(cubeb_stream*, void* user, const void*, void* output, long frames) {
  auto* self = static_cast<CubebAudioDeviceGeneric*>(user);
  if (output != nullptr && frames > 0) {
    // play() counts single samples, not frames: 256 frames of two channels would be 512 samples.
    self->play(static_cast<std::int16_t*>(output), static_cast<std::size_t>(frames) * self->channels_);
  }
  return frames;
}

long CubebAudioDeviceGeneric::dataRecordingCallback(cubeb_stream*, void* user, const void* input, void*, long frames) {
  auto* self = static_cast<CubebAudioDeviceGeneric*>(user);
  if (input != nullptr && frames > 0) {
    self->record(static_cast<const std::int16_t*>(input), static_cast<std::size_t>(frames) * self->channels_);
  }
  // Frames without input still count as taken, because a smaller result would end the stream.
  return frames;
}

void CubebAudioDeviceGeneric::stateCallback(cubeb_stream*, void* user, cubeb_state state) {
  if (state == CUBEB_STATE_ERROR) {
    static_cast<CubebAudioDeviceGeneric*>(user)->failed_.store(true);
  }
}

// Cubeb's output thread: hands out 10 ms blocks pulled from the media layer.
void CubebAudioDeviceGeneric::play(std::int16_t* out, std::size_t samples) {
  Rtc::AudioTransport* transport = transport_.load();
  std::size_t written = 0;
  while (written < samples) {
    if (blockFill_ == block_.size()) {
      // Cleared first, so that without a transport the device plays silence and not the previous
      // block again.
      std::fill(block_.begin(), block_.end(), std::int16_t{0});
      if (transport != nullptr) {
        // The transport is given frames per channel, hence the division; block_ itself is measured
        // in samples.
        transport->pullPlayout(block_.data(), block_.size() / channels_, static_cast<int>(sampleRate_),
                               static_cast<int>(channels_));
      }
      blockFill_ = 0;
    }
    const std::size_t count = std::min(samples - written, block_.size() - blockFill_);
    std::memcpy(out + written, block_.data() + blockFill_, count * sizeof(std::int16_t));
    blockFill_ += count;
    written += count;
  }
}

// Cubeb's input thread: gathers 10 ms blocks for the media layer.
void CubebAudioDeviceGeneric::record(const std::int16_t* in, std::size_t samples) {
  Rtc::AudioTransport* transport = transport_.load();
  std::size_t read = 0;
  while (read < samples) {
    const std::size_t count = std::min(samples - read, block_.size() - blockFill_);
    std::memcpy(block_.data() + blockFill_, in + read, count * sizeof(std::int16_t));
    blockFill_ += count;
    read += count;
    // A part-filled block stays for the next call: 1000 mono samples at 480 per block push two
    // blocks and leave 40.
    if (blockFill_ == block_.size()) {
      if (transport != nullptr) {
        transport->pushRecorded(block_.data(), block_.size() / channels_, static_cast<int>(sampleRate_),
                                static_cast<int>(channels_));
      }
      blockFill_ = 0;
    }
  }
}

}  // namespace Orvo::Driftwing
