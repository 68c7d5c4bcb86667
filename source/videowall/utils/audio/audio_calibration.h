#pragma once

namespace orvo::desktop::utils::audio {

// How the audio sink follows the master clock before it starts the next chunk.
struct AudioCalibration {
  enum class Action {
    kNone,        // in step (played at the camera's pace), or no clock to follow
    kCompensate,  // out of step: stretch (positive delta) or squeeze the output towards the clock
    kWait,        // ahead: play silence, keep the chunk queued
    kDrop,        // behind: too late to be heard in step, skip the chunk
  };
  Action action = Action::kNone;
  // Samples to add over `distance` output samples (none when `distance` is 0).
  int sampleDelta = 0;
  unsigned distance = 0;
};

// `frameTime`: time of the next chunk; `lastTime`: time of the chunk before; `master`: the master time (NaN
// while the clock is not running); `audio`: the time of the sound the chunk would have heard now;
// `previousSamples`: sample frames of the buffer played last, over which a compensation is spread; 0 when nothing
// played just before (the start, after silence, after a chunk dropped), where the sound starts in step: late
// sound is dropped up to the clock, early sound waited for. `pace`: how fast the camera's clock runs against ours,
// which the sound is played at (a camera's sound at its own pitch), its own rate of samples a second times `pace`.
// While sound plays, a small offset is closed by a change of that rate of at most 6.5 % (never heard 8 % off the
// pitch); a large one as at a start, the sound soon back in step and never far off its pitch. `afterStep`: the sound's
// own times stepped while it played and it has not been in step since: behind, it plays on, followed by a change of
// rate up to two seconds off, while the clock is moved to the step.
AudioCalibration calibrateAudio(double frameTime, double lastTime, double master, double audio, int sampleRate,
                                unsigned previousSamples, double pace, bool afterStep);

}  // namespace orvo::desktop::utils::audio
