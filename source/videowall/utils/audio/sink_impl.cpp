#include "videowall/utils/audio/sink_impl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <spdlog/spdlog.h>

#include "init_logger.h"
#include "videowall/utils/audio/cubeb_audio_output.h"
#include "videowall/utils/audio/resampler_impl.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace orvo::desktop::utils::audio {

namespace {

std::shared_ptr<spdlog::logger> sinkLogger() {
  return ::desktop::videowall::namedLogger("audio_sink");
}

}  // namespace

SinkImpl::SinkImpl() : SinkImpl(std::make_unique<CubebAudioOutput>(sinkLogger())) {}

SinkImpl::SinkImpl(std::unique_ptr<AudioOutput> output, std::function<double()> now)
    : logger(sinkLogger()), output(std::move(output)), now(std::move(now)) {}

SinkImpl::~SinkImpl() {
  output->close();
  queue.close();
  queue.clear();
}

bool SinkImpl::init(std::shared_ptr<MasterClock> masterClock) {
  if (inited) {
    logger->info("{}: Sink is already inited", "init");
    return true;
  }
  if (!masterClock) {
    logger->info("{}: Master clock is not set", "init");
    return false;
  }
  bytesPerFrame = 1 * av_get_bytes_per_sample(AV_SAMPLE_FMT_S16);
  clock = std::move(masterClock);
  std::lock_guard lock(outputMutex);
  if (!openOutput()) {
    clock.reset();
    resampler.reset();
    return false;
  }
  inited = true;
  return true;
}

bool SinkImpl::openOutput() {
  // A failed output pulls no more: closing the queue lets a producer waiting on a full one go on, and the
  // frames it brings until the output is open again are dropped.
  if (!output->open([this](std::uint8_t* data, long frames) { processAudioCallback(data, frames); },
                    [this] {
                      lost = true;
                      queue.close();
                    })) {
    return false;
  }
  // Everything the data callback reads is in place before the device starts pulling.
  if (!resampler || resampler->outputSampleRate() != output->sampleRate()) {
    resampler = std::make_shared<ResamplerImpl>(1, output->sampleRate(), AV_SAMPLE_FMT_S16);
  }
  output->setVolume(volume);
  lost = false;
  if (!output->start()) {
    output->close();
    lost = true;
    return false;
  }
  return true;
}

void SinkImpl::reopenLostOutput() {
  const double current = now();
  if (current < reopenAt) {
    return;
  }
  reopenAt = current + kReopenSeconds;
  std::lock_guard lock(outputMutex);
  // No data callback runs once the output is closed: its buffer and the queue's entries are this thread's.
  output->close();
  buffer.clear();
  offset = 0;
  silentSince.reset();
  run.reset();
  queue.clear();
  queue.reopen();
  if (openOutput()) {
    logger->info("{}: Audio output opened again", "run");
  }
}

void SinkImpl::push(FrameStamped frame) {
  if (lost) {
    reopenLostOutput();
  }
  if (!lost) {
    queue.push(std::move(frame));
  }
}

void SinkImpl::muteAudio(bool muted) {
  logger->debug("mute audio = {}", muted);
  std::lock_guard lock(outputMutex);
  volume = muted ? 0.0f : 1.0f;
  output->setVolume(volume);
}

bool SinkImpl::playing() const {
  return inited && !lost;
}

void SinkImpl::processAudioCallback(std::uint8_t* data, long frames) {
  std::size_t remaining = static_cast<std::size_t>(frames) * static_cast<std::size_t>(bytesPerFrame);
  while (remaining > 0) {
    if (setAudioBuffer()) {
      silentSince = silentSince.value_or(now());
      std::memset(data, 0, remaining);
      return;
    }
    const std::size_t length = std::min(remaining, buffer.size() - offset);
    std::memcpy(data, buffer.data() + offset, length);
    data += length;
    remaining -= length;
    offset += static_cast<std::uint32_t>(length);
  }
}

bool SinkImpl::setAudioBuffer() {
  if (offset < buffer.size()) {
    return false;
  }
  FrameStamped* front = nullptr;
  // Nothing played just before at the start and after silence; a brief gap keeps the buffer played before it. A chunk
  // after one dropped does not follow on it either: it starts in step, as after silence.
  bool follows = !buffer.empty() && !(silentSince && now() - *silentSince > kBriefGapSeconds);
  AudioCalibration::Action action = AudioCalibration::Action::kNone;
  for (;;) {
    front = queue.front();
    if (front == nullptr) {
      return true;
    }
    if (!front->frame) {
      queue.pop();
      return true;
    }
    action = audioCalibration(*front, follows);
    if (action == AudioCalibration::Action::kWait) {
      return true;
    }
    if (action != AudioCalibration::Action::kDrop) {
      break;
    }
    follows = false;
    queue.pop();
  }
  followRun(*front, follows, action == AudioCalibration::Action::kNone);
  buffer = resampler->resample(front->frame.get());
  offset = 0;
  silentSince.reset();
  const int rate = resampler->outputSampleRate();
  if (clock->running && rate > 0) {
    // The clock tells the sound heard now: the chunk's end leaves the speaker the output's latency after its
    // samples are handed over.
    const double endTime = front->pts +
                           static_cast<double>(buffer.size() / static_cast<std::size_t>(bytesPerFrame)) / rate -
                           outputLatency();
    setAudioTime(*clock, endTime, now());
  }
  queue.pop();
  return false;
}

double SinkImpl::outputLatency() const {
  const int rate = resampler->outputSampleRate();
  return rate > 0 ? static_cast<double>(output->latencyFrames()) / rate : 0.0;
}

bool SinkImpl::continuesRun(const FrameStamped& front, bool follows) const {
  return follows && run && std::abs(front.pts - run->lastTime - run->lastSeconds) < kBriefGapSeconds;
}

void SinkImpl::followRun(const FrameStamped& front, bool follows, bool inStep) {
  if (!continuesRun(front, follows)) {
    run = Run{front.pts};
    run->stepped = follows && !inStep;
  }
  run->stepped = run->stepped && !inStep;
  run->lastTime = front.pts;
  run->lastSeconds = static_cast<double>(front.frame->nb_samples) / std::max(front.frame->sample_rate, 1);
  run->seconds += run->lastSeconds;
}

double SinkImpl::pace(const FrameStamped& front, bool follows) const {
  // A camera whose times run apart from its samples (its sender reports drift from its sound's clock) makes the
  // samples come that much slower or faster than its times: they are played as they come.
  const double stamped =
      continuesRun(front, follows) && run->seconds >= 1.0 ? (front.pts - run->firstTime) / run->seconds : 1.0;
  return std::clamp(clock->pace.load() / stamped, 1.0 - kMaxPaceChange, 1.0 + kMaxPaceChange);
}

AudioCalibration::Action SinkImpl::audioCalibration(const FrameStamped& front, bool follows) {
  if (!clock->running) {
    return AudioCalibration::Action::kNone;
  }
  const double current = now();
  const double master = masterTime(*clock, current);
  const auto samples =
      follows ? static_cast<unsigned>(buffer.size() / static_cast<std::size_t>(bytesPerFrame)) : 0U;
  // The sound the chunk would have heard now: it leaves the speaker the output's latency after it is handed over.
  const double audio = front.pts - outputLatency();
  const AudioCalibration calibration = calibrateAudio(front.pts, queue.lastTime(), master, audio,
                                                      resampler->outputSampleRate(), samples, pace(front, follows),
                                                      follows && (!continuesRun(front, follows) || run->stepped));
  if (calibration.sampleDelta != 0) {
    resampler->compensate(calibration.sampleDelta, calibration.distance);
  }
  if (calibration.action == AudioCalibration::Action::kNone) {
    // In step, the sound's own pace clocks the stream: a camera whose clock runs slower or faster than ours
    // stamps its sound so, and the sound played at its pace carries the clock, and the pictures, along with it.
    rebaseClock(*clock, audio, current);
  }
  return calibration.action;
}

}  // namespace orvo::desktop::utils::audio
