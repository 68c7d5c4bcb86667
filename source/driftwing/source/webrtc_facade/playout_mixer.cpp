/*
 * Moves audio both ways between an audio device and the tracks. For playout, push() queues samples
 * in a source, and pullPlayout() takes a block from each live source, sums them and converts the
 * sum to the device's rate and channel count. For capture, pushRecorded() converts a block to 48
 * kHz mono and hands it to the live sinks. The mixer keeps weak references only, so dropping the
 * pointer from addSource() or addCaptureSink() is what unregisters.
 */
#include "webrtc_facade/playout_mixer.h"

#include <algorithm>

namespace Orvo::Driftwing::Rtc {

void PlayoutMixer::Source::push(const std::int16_t* samples, std::size_t frames) {
  std::lock_guard lock(mutex_);
  samples_.insert(samples_.end(), samples, samples + frames);
  // With 23900 samples held, a push of 480 makes 24380, so the oldest 380 go and 24000 stay.
  if (samples_.size() > kMaxHeldFrames) {
    samples_.erase(samples_.begin(), samples_.begin() + static_cast<long>(samples_.size() - kMaxHeldFrames));
  }
}

std::size_t PlayoutMixer::Source::held() const {
  std::lock_guard lock(mutex_);
  return samples_.size();
}

std::size_t PlayoutMixer::Source::take(std::int16_t* samples, std::size_t frames) {
  std::lock_guard lock(mutex_);
  // A short queue gives a short count; the rest of the caller's buffer is left untouched, so only
  // the first count samples are valid.
  const std::size_t count = std::min(frames, samples_.size());
  std::copy_n(samples_.begin(), count, samples);
  samples_.erase(samples_.begin(), samples_.begin() + static_cast<long>(count));
  return count;
}

std::shared_ptr<PlayoutMixer::Source> PlayoutMixer::addSource(std::function<bool()> audible) {
  std::shared_ptr<Source> source(new Source(std::move(audible)));
  std::lock_guard lock(mutex_);
  std::erase_if(sources_, [](const std::weak_ptr<Source>& entry) { return entry.expired(); });
  sources_.push_back(source);
  return source;
}

std::size_t PlayoutMixer::pullPlayout(std::int16_t* samples, std::size_t frames, int sampleRate, int channels) {
  if (samples == nullptr || frames == 0 || sampleRate <= 0 || channels <= 0) {
    return 0;
  }
  // The sources' 48 kHz frames that this block spans.
  const std::size_t sourceFrames = frames * kSampleRate / static_cast<std::size_t>(sampleRate);
  // 32-bit sums let several loud 16-bit sources add up without wrapping; clamping comes after all
  // are added.
  std::vector<std::int32_t> mixed(sourceFrames, 0);
  std::vector<std::int16_t> block(sourceFrames);
  std::vector<std::shared_ptr<Source>> sources;
  {
    // Strong references are copied under the lock and used after its release, so audible_() is not
    // called under mutex_ and no source dies during the mix.
    std::lock_guard lock(mutex_);
    for (const auto& entry : sources_) {
      if (auto source = entry.lock()) {
        sources.push_back(std::move(source));
      }
    }
  }
  for (const auto& source : sources) {
    // Taken before the audible check, so a muted source keeps draining and does not play stale
    // audio once it is enabled again.
    const std::size_t got = source->take(block.data(), sourceFrames);
    if (source->audible_ && !source->audible_()) {
      continue;
    }
    for (std::size_t index = 0; index < got; ++index) {
      mixed[index] += block[index];
    }
  }
  for (std::size_t frame = 0; frame < frames; ++frame) {
    // At 16 kHz a block of 160 frames spans 480 source frames, so output frame 1 reads source
    // frame 3.
    const std::size_t from = sourceFrames == 0 ? 0 : std::min(frame * sourceFrames / frames, sourceFrames - 1);
    const std::int32_t value = sourceFrames == 0 ? 0 : std::clamp<std::int32_t>(mixed[from], INT16_MIN, INT16_MAX);
    for (int channel = 0; channel < channels; ++channel) {
      samples[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)] =
          static_cast<std::int16_t>(value);
    }
  }
  return frames;
}

std::shared_ptr<void> PlayoutMixer::addCaptureSink(CaptureSink sink) {
  auto owned = std::make_shared<CaptureSink>(std::move(sink));
  std::lock_guard lock(mutex_);
  std::erase_if(captureSinks_, [](const std::weak_ptr<CaptureSink>& entry) { return entry.expired(); });
  captureSinks_.push_back(owned);
  return owned;
}

void PlayoutMixer::pushRecorded(const std::int16_t* samples, std::size_t frames, int sampleRate, int channels) {
  if (samples == nullptr || frames == 0 || sampleRate <= 0 || channels <= 0) {
    return;
  }
  std::vector<std::shared_ptr<CaptureSink>> sinks;
  {
    std::lock_guard lock(mutex_);
    for (const auto& entry : captureSinks_) {
      if (auto sink = entry.lock()) {
        sinks.push_back(std::move(sink));
      }
    }
  }
  if (sinks.empty()) {
    return;
  }
  // Channels averaged, then the nearest sample of the device's rate for each 48 kHz frame.
  const std::size_t outFrames = frames * kSampleRate / static_cast<std::size_t>(sampleRate);
  std::vector<std::int16_t> converted(outFrames);
  for (std::size_t frame = 0; frame < outFrames; ++frame) {
    // At 44.1 kHz, 441 frames become 480, and output frame 479 reads input frame 440.
    const std::size_t from = std::min(frame * frames / std::max<std::size_t>(outFrames, 1), frames - 1);
    std::int32_t sum = 0;
    for (int channel = 0; channel < channels; ++channel) {
      sum += samples[from * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)];
    }
    converted[frame] = static_cast<std::int16_t>(sum / channels);
  }
  for (const auto& sink : sinks) {
    (*sink)(converted.data(), converted.size());
  }
}

}  // namespace Orvo::Driftwing::Rtc
