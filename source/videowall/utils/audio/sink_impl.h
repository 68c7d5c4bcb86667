#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "videowall/utils/audio/audio_calibration.h"
#include "videowall/utils/audio/audio_output.h"
#include "videowall/utils/audio/resampler.h"
#include "videowall/utils/audio/sink.h"
#include "videowall/utils/bounded_frame_queue.h"

namespace spdlog {
class logger;
}

namespace orvo::desktop::utils::audio {

// Plays mono 16-bit audio at the output's rate and at the camera's pace (the clock's), following the master clock
// by swresample compensation within a tenth of a second of it, and by dropping sound later than that up to the clock
// or playing silence while it is earlier; the clock is held to the sound as it leaves the speaker, the output's
// latency after the sink hands it over. An output that fails (its sound server restarts, say) is
// opened again at most every kReopenSeconds as frames come; meanwhile the frames are dropped.
class SinkImpl : public Sink {
 public:
  static constexpr std::size_t kQueueCapacity = 9;
  static constexpr double kReopenSeconds = 1.0;
  // A gap in the sound at most this long (the queue run dry for a moment, as when the sink squeezes the sound it
  // holds to catch up) is no silence: the sound after it is followed as the sound before it was.
  static constexpr double kBriefGapSeconds = 0.1;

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
  bool playing() const override;

  // Fills `frames` sample frames at `data` (the output's data callback); silence where nothing is due.
  void processAudioCallback(std::uint8_t* data, long frames);

 private:
  // Refills the buffer; true when there is nothing to play now.
  bool setAudioBuffer();
  // Follows the clock before `front` is played (`follows`: on the buffer played last): whether to play it now, wait
  // or drop it.
  AudioCalibration::Action audioCalibration(const FrameStamped& front, bool follows);
  // Whether `front` goes on the run of chunks played one after another; `front` played, the run it goes on.
  bool continuesRun(const FrameStamped& front, bool follows) const;
  void followRun(const FrameStamped& front, bool follows, bool inStep);
  // The pace to play `front` at: the camera's (the clock's), beside how fast its times run against its samples.
  double pace(const FrameStamped& front, bool follows) const;
  // Seconds from handing samples to the output to their leaving the speaker.
  double outputLatency() const;
  // Opens and starts the output with the current volume; false (and the output closed) when it cannot.
  bool openOutput();
  // The failed output closed and, when its time has come, opened again.
  void reopenLostOutput();

  std::shared_ptr<spdlog::logger> logger;
  std::unique_ptr<AudioOutput> output;
  std::vector<std::uint8_t> buffer;
  std::uint32_t offset = 0;
  // When the buffer played last ran out with nothing due after it; unset while sound plays and before any did.
  std::optional<double> silentSince;
  // The chunks played one after another since the last silence, drop or step in their times: the first one's time,
  // the seconds of their samples, the last one's time and seconds, and whether the run began with a step of the
  // times while sound played and has not been in step with the clock since.
  struct Run {
    double firstTime = 0.0;
    double seconds = 0.0;
    double lastTime = 0.0;
    double lastSeconds = 0.0;
    bool stepped = false;
  };
  std::optional<Run> run;
  std::int32_t bytesPerFrame = 0;
  bool inited = false;
  BoundedFrameQueue queue{kQueueCapacity};
  std::shared_ptr<MasterClock> clock;
  std::shared_ptr<Resampler> resampler;
  std::function<double()> now;
  // Serialises the output's opening against volume changes, so that a reopened output plays at the chosen one.
  std::mutex outputMutex;
  float volume = 1.0f;
  // Set by the output's failure (its own thread), cleared by the producer once it opened the output again.
  std::atomic<bool> lost{false};
  double reopenAt = 0.0;
};

}  // namespace orvo::desktop::utils::audio
