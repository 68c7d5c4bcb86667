#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "videowall/utils/audio/audio_output.h"
#include "videowall/utils/audio/resampler.h"
#include "videowall/utils/audio/sink.h"
#include "videowall/utils/bounded_frame_queue.h"

namespace spdlog {
class logger;
}

namespace orvo::desktop::utils::audio {

// Plays mono 16-bit audio at the output's rate, following the master clock by swresample compensation and by
// playing silence while the audio runs far ahead.
class SinkImpl : public Sink {
 public:
  static constexpr std::size_t kQueueCapacity = 9;

  // Plays through cubeb's default output device.
  SinkImpl();
  // Plays through `output`; `now` gives the monotonic time in seconds that the clock is read with.
  explicit SinkImpl(std::unique_ptr<AudioOutput> output, std::function<double()> now = monotonicSeconds);
  ~SinkImpl() override;

  SinkImpl(const SinkImpl&) = delete;
  SinkImpl& operator=(const SinkImpl&) = delete;

  bool init(std::shared_ptr<MasterClock> clock) override;
  void push(FrameStamped frame) override;
  void muteAudio(bool muted) override;

  // Fills `frames` sample frames at `data` (the output's data callback); silence where nothing is due.
  void processAudioCallback(std::uint8_t* data, long frames);

 private:
  // Refills the buffer; true when there is nothing to play now.
  bool setAudioBuffer();
  // Follows the clock before `front` is played; true when it must wait.
  bool audioCalibration(const FrameStamped& front);

  std::shared_ptr<spdlog::logger> logger;
  std::unique_ptr<AudioOutput> output;
  std::vector<std::uint8_t> buffer;
  std::uint32_t offset = 0;
  std::int32_t bytesPerFrame = 0;
  bool inited = false;
  BoundedFrameQueue queue{kQueueCapacity};
  std::shared_ptr<MasterClock> clock;
  std::shared_ptr<Resampler> resampler;
  std::function<double()> now;
};

}  // namespace orvo::desktop::utils::audio
