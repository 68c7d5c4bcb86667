/*
 * Runs recorded and played audio in place through one shared WebRTC audio processing module, so
 * that its echo canceller sees both directions. The singleton hands out a capture or a render
 * processor, and the processors keep the common state alive while the singleton only looks it up
 * through a weak reference. Each processor cuts its buffer into blocks and passes them to the
 * module under the state's mutex. Where both locks are needed, the singleton's mutex is taken
 * before the state's.
 */
#include "voxline/desktop_aec.h"

#include <modules/audio_processing/include/audio_processing.h>

#include <cerrno>

namespace DesktopAec {

namespace vs = mosaiq::voxsip;

// What the capture and render processors share. The mutex guards the enabled flag and the module
// calls; config is set at construction and then only read, which lets a start request compare it
// without this mutex.
class AudioProcessingState
{
public:
  AudioProcessingState(int sampleRate, rtc::scoped_refptr<webrtc::AudioProcessing> module, bool enabled)
    : config(sampleRate, 1)
    , module(std::move(module))
    , enabled(enabled)
  {
  }

  std::mutex mutex;
  webrtc::StreamConfig config;
  rtc::scoped_refptr<webrtc::AudioProcessing> module;
  bool enabled;
};

namespace {

// Returned for whatever error the module gives; the module's own code appears only in the log.
constexpr int kModuleError = 100;

// Changes only the fields named here, so the others keep the values the module reported.
webrtc::AudioProcessing::Config processingConfig(webrtc::AudioProcessing::Config config)
{
  config.high_pass_filter.enabled = true;
  config.high_pass_filter.apply_in_full_band = true;
  config.echo_canceller.enabled = true;
  config.echo_canceller.mobile_mode = false;
  config.noise_suppression.enabled = true;
  config.noise_suppression.level = webrtc::AudioProcessing::Config::NoiseSuppression::kModerate;
  config.gain_controller2.enabled = true;
  // Zero decibels leaves the level as it is, so gain changes come from the adaptive stage.
  config.gain_controller2.fixed_digital.gain_db = 0.f;
  config.gain_controller2.adaptive_digital.enabled = true;
  config.gain_controller2.adaptive_digital.level_estimator_adjacent_speech_frames_threshold = 12;
  config.gain_controller2.adaptive_digital.gain_applier_adjacent_speech_frames_threshold = 12;
  config.gain_controller2.adaptive_digital.max_gain_change_db_per_second = 3.f;
  config.gain_controller2.adaptive_digital.max_output_noise_level_dbfs = -50.f;
  config.pre_amplifier.enabled = false;
  config.transient_suppression.enabled = false;
  config.gain_controller1.enabled = false;
  config.pipeline.maximum_internal_processing_rate = 48000;
  config.pipeline.multi_channel_render = false;
  config.pipeline.multi_channel_capture = false;
  return config;
}

// Rounds to the nearest millisecond, halves up: 1499 gives 1 and 1500 gives 2.
int roundedMs(uint32_t us)
{
  return static_cast<int>(static_cast<double>(us) / 1000.0 + 0.5);
}

// A block is 10 ms of audio, the unit WebRTC works in. At 48000 Hz mono that is 480 samples: a
// buffer of 960 takes two steps, one of 500 is refused before any sample changes, and an empty one
// succeeds without a step.
template <typename Sample, typename Step>
int processBlocks(AudioProcessingState& state, Sample* samples, size_t count, const char* errorFormat, Step step)
{
  // Held for the whole buffer, so switching processing on or off takes effect between buffers, not
  // inside one.
  std::lock_guard lock(state.mutex);
  // Disabled processing counts as success and leaves the samples untouched, whatever the count.
  if (!state.enabled || !state.module)
    return 0;
  const size_t block = state.config.num_channels() * state.config.num_frames();
  // The zero test must come first, as it protects the remainder from a division by zero.
  if (block == 0 || count % block != 0)
    return EINVAL;
  for (size_t offset = 0; offset < count; offset += block) {
    const int err = step(samples + offset);
    // Stops at the first failing block; the blocks before it stay processed.
    if (err != 0) {
      vs::warning(errorFormat, err);
      return kModuleError;
    }
  }
  return 0;
}

} // namespace

StreamProcessorBase::StreamProcessorBase(std::shared_ptr<AudioProcessingState> state)
  : state_(std::move(state))
{
}

int CaptureStreamProcessor::process(int16_t* samples, size_t sampleCount)
{
  AudioProcessingState& s = *state_;
  return processBlocks(s, samples, sampleCount, "coreaudio_webrtc_aec: processFrameBuf error (%d)\n",
                       [&s](int16_t* block) {
                         // Set again before each block, because the echo canceller needs the
                         // current delay for the capture block that follows.
                         s.module->set_stream_delay_ms(WebrtcAec::getInstance()->getStreamsDelayMs());
                         return s.module->ProcessStream(block, s.config, s.config, block);
                       });
}

int CaptureStreamProcessor::process(float* samples, size_t sampleCount)
{
  AudioProcessingState& s = *state_;
  return processBlocks(s, samples, sampleCount, "coreaudio_webrtc_aec: processFrameBuf error (%d)\n",
                       [&s](float* block) {
                         s.module->set_stream_delay_ms(WebrtcAec::getInstance()->getStreamsDelayMs());
                         // The float interface takes one pointer per channel; one is enough
                         // because streams of two or more channels are refused at start.
                         float* const channels[1] = {block};
                         return s.module->ProcessStream(channels, s.config, s.config, channels);
                       });
}

int RenderStreamProcessor::process(int16_t* samples, size_t sampleCount)
{
  AudioProcessingState& s = *state_;
  return processBlocks(s, samples, sampleCount, "coreaudio_webrtc_aec: processReverseFrameBuf error (%d)\n",
                       [&s](int16_t* block) { return s.module->ProcessReverseStream(block, s.config, s.config, block); });
}

int RenderStreamProcessor::process(float* samples, size_t sampleCount)
{
  AudioProcessingState& s = *state_;
  return processBlocks(s, samples, sampleCount, "coreaudio_webrtc_aec: processReverseFrameBuf error (%d)\n",
                       [&s](float* block) {
                         float* const channels[1] = {block};
                         return s.module->ProcessReverseStream(channels, s.config, s.config, channels);
                       });
}

WebrtcAec* WebrtcAec::getInstance()
{
  static WebrtcAec instance;
  return &instance;
}

std::unique_ptr<StreamProcessor> WebrtcAec::startCaptureStream(int sampleRate, size_t channels)
{
  if (channels >= 2) {
    vs::warning("coreaudio_webrtc_aec: unsupported capture stream channels (%u > %u)\n",
                 static_cast<unsigned>(channels), 1u);
    return nullptr;
  }
  // Covers both lookup and creation, so capture and render starting together cannot create two
  // modules.
  std::lock_guard lock(mutex_);
  auto state = createAudioProcessingState(sampleRate, channels);
  if (!state)
    return nullptr;
  return std::make_unique<CaptureStreamProcessor>(std::move(state));
}

std::unique_ptr<StreamProcessor> WebrtcAec::startRenderStream(int sampleRate, size_t channels)
{
  if (channels >= 2) {
    vs::warning("coreaudio_webrtc_aec: unsupported render stream channels (%u > %u)\n",
                 static_cast<unsigned>(channels), 1u);
    return nullptr;
  }
  std::lock_guard lock(mutex_);
  auto state = createAudioProcessingState(sampleRate, channels);
  if (!state)
    return nullptr;
  return std::make_unique<RenderStreamProcessor>(std::move(state));
}

std::shared_ptr<AudioProcessingState> WebrtcAec::createAudioProcessingState(int sampleRate, size_t channels)
{
  // The first stream fixes the rate. While a 48000 Hz state lives, a request for 16000 Hz gets
  // null; once the last processor is gone, the next request creates a new state at its own rate.
  if (auto live = state_.lock()) {
    if (live->config.sample_rate_hz() == sampleRate && live->config.num_channels() == channels)
      return live;
    vs::info("coreaudio_webrtc_aec: ignoring audio processing request with unsupported params: [actual srate: %u "
              "Hz, actual channels: %u, requested srate: %u Hz, requested channels: %u]\n",
              static_cast<unsigned>(live->config.sample_rate_hz()), static_cast<unsigned>(live->config.num_channels()),
              static_cast<unsigned>(sampleRate), static_cast<unsigned>(channels));
    return nullptr;
  }
  rtc::scoped_refptr<webrtc::AudioProcessing> module(webrtc::AudioProcessingBuilder().Create());
  if (!module) {
    vs::info("coreaudio_webrtc_aec: failed to start audio processing with params: [srate: %u Hz, channels: %u]\n",
              static_cast<unsigned>(sampleRate), static_cast<unsigned>(channels));
    return nullptr;
  }
  module->ApplyConfig(processingConfig(module->GetConfig()));
  auto state = std::make_shared<AudioProcessingState>(sampleRate, module, enabled_);
  state_ = state;
  vs::info("coreaudio_webrtc_aec: audio processing started with params: [srate: %u Hz, channels: %u]\n",
            static_cast<unsigned>(sampleRate), static_cast<unsigned>(channels));
  return state;
}

// Called with the state's mutex held, so it reads atomics and must not take the singleton's mutex,
// which would reverse the lock order. Each direction is summed and then rounded by itself: 1400 us
// on each side gives 1 + 1 = 2 ms.
int WebrtcAec::getStreamsDelayMs() const
{
  return roundedMs(captureDelayUs_.load() + captureLatencyUs_.load()) +
         roundedMs(renderDelayUs_.load() + renderLatencyUs_.load());
}

// Remembers the choice for states created later and passes it to the live one, waiting for a
// buffer in progress to finish.
void WebrtcAec::setProcessingEnabled(bool enabled)
{
  std::lock_guard lock(mutex_);
  enabled_ = enabled;
  if (auto live = state_.lock()) {
    std::lock_guard stateLock(live->mutex);
    live->enabled = enabled;
  }
}

bool WebrtcAec::isProcessingEnabled()
{
  std::lock_guard lock(mutex_);
  return enabled_;
}

void enableAecProcessing(bool enabled)
{
  WebrtcAec::getInstance()->setProcessingEnabled(enabled);
}

void enableAudioAec(bool enabled)
{
  enableAecProcessing(enabled);
}

} // namespace DesktopAec
