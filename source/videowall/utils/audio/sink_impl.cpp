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
  for (;;) {
    front = queue.front();
    if (front == nullptr) {
      return true;
    }
    if (!front->frame) {
      queue.pop();
      return true;
    }
    const AudioCalibration::Action action = audioCalibration(*front);
    if (action == AudioCalibration::Action::kWait) {
      return true;
    }
    if (action != AudioCalibration::Action::kDrop) {
      break;
    }
    queue.pop();
  }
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

AudioCalibration::Action SinkImpl::audioCalibration(const FrameStamped& front) {
  if (!clock->running) {
    return AudioCalibration::Action::kNone;
  }
  const double current = now();
  const double master = masterTime(*clock, current);
  // Nothing played just before at the start and after silence; a brief gap keeps the buffer played before it.
  const bool silence = buffer.empty() || (silentSince && current - *silentSince > kBriefGapSeconds);
  const auto samples =
      silence ? 0U : static_cast<unsigned>(buffer.size() / static_cast<std::size_t>(bytesPerFrame));
  // With nothing played just before, the sound heard next is this chunk's.
  const bool timed = samples == 0 || clock->audioTimeValid;
  const double audio = samples == 0 ? front.pts - outputLatency() : timed ? clock->audioTime.load() : 0.0;
  const AudioCalibration calibration =
      calibrateAudio(front.pts, queue.lastTime(), master, audio, resampler->outputSampleRate(), samples);
  switch (calibration.action) {
    case AudioCalibration::Action::kNone:
      // In step, the sound's own pace clocks the stream: a camera whose clock runs slower or faster than ours
      // stamps its sound so, and a clock kept at our pace would draw ever further from it, the sink squeezing or
      // stretching the sound to follow.
      if (timed) {
        rebaseClock(*clock, audio, current);
      }
      break;
    case AudioCalibration::Action::kCompensate:
      resampler->compensate(calibration.sampleDelta, calibration.distance);
      break;
    case AudioCalibration::Action::kWait:
    case AudioCalibration::Action::kDrop:
      break;
  }
  return calibration.action;
}

}  // namespace orvo::desktop::utils::audio
