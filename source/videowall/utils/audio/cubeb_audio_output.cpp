/*
 * Plays sound through cubeb: open creates a context and a mono 16-bit stream, start sets it
 * running, and cubeb then calls back for samples and state changes until close destroys both. The
 * mutex orders the calls that touch the stream, while the callbacks never take it, since close
 * holds it until they have ended. An open that fails leaves neither context nor stream behind.
 */
#include "videowall/utils/audio/cubeb_audio_output.h"

#include <algorithm>

#include <spdlog/spdlog.h>

namespace orvo::desktop::utils::audio {

namespace {

const char* stateName(cubeb_state state) {
  switch (state) {
    case CUBEB_STATE_STARTED:
      return "CUBEB_STATE_STARTED";
    case CUBEB_STATE_STOPPED:
      return "CUBEB_STATE_STOPPED";
    case CUBEB_STATE_DRAINED:
      return "CUBEB_STATE_DRAINED";
    case CUBEB_STATE_ERROR:
      return "CUBEB_STATE_ERROR";
  }
  return "unknown";
}

}  // namespace

CubebAudioOutput::CubebAudioOutput(std::shared_ptr<spdlog::logger> logger)
    : CubebAudioOutput(std::move(logger), Names{}) {}

CubebAudioOutput::CubebAudioOutput(std::shared_ptr<spdlog::logger> logger, Names names)
    : logger(std::move(logger)), names(names) {}

CubebAudioOutput::~CubebAudioOutput() {
  close();
}

// Call only while the output is closed: context and stream are set anew here.
bool CubebAudioOutput::open(DataCallback data, FailureCallback failed) {
  std::lock_guard lock(mutex);
  // Stored before the stream exists, since its callbacks read both functions without the lock.
  onData = std::move(data);
  onFailure = std::move(failed);
  deviceLatency.store(0);
  if (cubeb_init(&context, names.context, nullptr) != CUBEB_OK) {
    context = nullptr;
    logger->error("{}, cubeb_init failed", "init");
    return false;
  }
  cubeb_stream_params parameters{};
  parameters.format = CUBEB_SAMPLE_S16LE;
  std::uint32_t preferredRate = 0;
  parameters.rate = cubeb_get_preferred_sample_rate(context, &preferredRate) == CUBEB_OK ? preferredRate
                                                                                         : names.fallbackRate;
  parameters.channels = 1;
  parameters.layout = CUBEB_LAYOUT_MONO;
  parameters.prefs = CUBEB_STREAM_PREF_NONE;

  std::uint32_t minLatency = 0;
  if (cubeb_get_min_latency(context, &parameters, &minLatency) != CUBEB_OK) {
    minLatency = 0;
  }
  // At least 10 ms of sound, more if the device needs it: at 48000 Hz that is 480 frames, and a
  // device minimum of 512 would win. An unknown minimum counts as 0, so the 10 ms stand.
  const std::uint32_t latency = std::max(minLatency, parameters.rate * 10 / 1000);

  if (cubeb_stream_init(context, &stream, names.stream, nullptr, nullptr, nullptr, &parameters, latency,
                        &CubebAudioOutput::dataCallback, &CubebAudioOutput::stateCallback, this) != CUBEB_OK) {
    stream = nullptr;
    logger->error("{}, cubeb_stream_init failed", "init");
    cubeb_destroy(context);
    context = nullptr;
    return false;
  }
  rate = static_cast<int>(parameters.rate);
  return true;
}

bool CubebAudioOutput::start() {
  std::lock_guard lock(mutex);
  if (stream == nullptr || cubeb_stream_start(stream) != CUBEB_OK) {
    logger->error("{}, cubeb_stream_start failed", "init");
    return false;
  }
  return true;
}

void CubebAudioOutput::setVolume(float volume) {
  std::lock_guard lock(mutex);
  // A volume set before open is not remembered; the caller has to set it again once the stream
  // exists.
  if (stream != nullptr) {
    cubeb_stream_set_volume(stream, volume);
  }
}

long CubebAudioOutput::latencyFrames() const {
  return deviceLatency.load();
}

void CubebAudioOutput::close() {
  std::lock_guard lock(mutex);
  // The stream goes before the context it was created in. Nulling both pointers makes a second
  // close, such as the destructor's, do nothing.
  if (stream != nullptr) {
    cubeb_stream_stop(stream);
    cubeb_stream_destroy(stream);
    stream = nullptr;
  }
  if (context != nullptr) {
    cubeb_destroy(context);
    context = nullptr;
  }
}

long CubebAudioOutput::dataCallback(cubeb_stream* stream, void* user, const void*, void* output, long frames) {
  auto* self = static_cast<CubebAudioOutput*>(user);
  // Read here, on the device's thread, for the data callback to take without the lock that close holds while
  // it waits for this callback.
  std::uint32_t reported = 0;
  self->deviceLatency.store(cubeb_stream_get_latency(stream, &reported) == CUBEB_OK ? static_cast<long>(reported) : 0);
  self->onData(static_cast<std::uint8_t*>(output), frames);
  // Fewer frames than asked for would tell cubeb that the sound is ending, so onData has to fill
  // them all.
  return frames;
}

void CubebAudioOutput::stateCallback(cubeb_stream*, void* user, cubeb_state state) {
  auto* self = static_cast<CubebAudioOutput*>(user);
  self->logger->debug("cubeb state = {}", stateName(state));
  // Other states are only logged. The failure function must not call close, which would destroy
  // the stream while this callback is still running.
  if (state == CUBEB_STATE_ERROR && self->onFailure) {
    self->onFailure();
  }
}

}  // namespace orvo::desktop::utils::audio
