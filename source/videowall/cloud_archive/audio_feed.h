#pragma once

#include "videowall/utils/audio/resampler_impl.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Orvo::CloudArchive {

class Clock;
class FrameQ;
class PacketQ;

// Feeds the sound device from the audio frame queue, converted to signed 16-bit mono at the device's
// rate, and keeps the audio clock at the media time being heard. Used by the device's thread alone.
class AudioFeed {
public:
  AudioFeed(FrameQ& frames, const PacketQ& packets, Clock& clock, int rate);

  // Fills `length` bytes. Frames of an older run than the packet queue's are dropped; with nothing
  // queued the device plays silence and the clock stays at the end of the last real audio.
  void fill(std::uint8_t* buffer, std::size_t length);

private:
  FrameQ& _frames;
  const PacketQ& _packets;
  Clock& _clock;
  const int _rate;
  orvo::desktop::utils::audio::ResamplerImpl _resampler;
  // Sized per frame: however large a decoded frame is, it fits.
  std::vector<std::uint8_t> _buffer;
  std::size_t _index = 0;
  double _endTime = 0;
  double _speed = 1.0;
  std::uint64_t _tag;
};

}  // namespace Orvo::CloudArchive
