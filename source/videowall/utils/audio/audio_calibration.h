#pragma once

namespace orvo::desktop::utils::audio {

// How the audio sink follows the master clock before it starts the next chunk.
struct AudioCalibration {
  enum class Action {
    kNone,        // in step, or no clock to follow
    kCompensate,  // stretch (positive delta) or squeeze the output
    kWait,        // far ahead: play silence, keep the chunk queued
    kDrop,        // behind with nothing played just before: too late to be heard in step, skip the chunk
  };
  Action action = Action::kNone;
  int sampleDelta = 0;
  unsigned distance = 0;
};

// `frameTime`: time of the next chunk; `lastTime`: time of the chunk before; `master`: the master time (NaN
// while the clock is not running); `audio`: the clock's audio time (0 while unset); `previousSamples`: sample
// frames of the buffer played last, over which a compensation is spread (and which bounds it to 6.5 %: the sound
// follows the clock by a change of rate, not of pitch); 0 when nothing played just before (the start, or after
// silence), where late sound is dropped up to the clock instead: squeezed away it would be heard too high.
AudioCalibration calibrateAudio(double frameTime, double lastTime, double master, double audio, int sampleRate,
                                unsigned previousSamples);

}  // namespace orvo::desktop::utils::audio
