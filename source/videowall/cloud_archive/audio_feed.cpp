/*
 * Copies converted audio to the device piece by piece: fill() first uses up what is left in
 * _buffer, then takes and converts the next frame. At the end it sets the clock to the end time of
 * the buffered audio minus the part not yet copied.
 */
#include "videowall/cloud_archive/audio_feed.h"

#include "videowall/cloud_archive/clock.h"
#include "videowall/cloud_archive/frame_q.h"
#include "videowall/cloud_archive/packet_q.h"

#include <algorithm>
#include <cstring>

namespace Orvo::CloudArchive {

AudioFeed::AudioFeed(FrameQ& frames, const PacketQ& packets, Clock& clock, int rate)
    : _frames(frames), _packets(packets), _clock(clock), _rate(rate), _resampler(1, rate, AV_SAMPLE_FMT_S16),
      _tag(kNoTag) {}

void AudioFeed::fill(std::uint8_t* buffer, std::size_t length) {
  std::size_t written = 0;
  while (written < length) {
    if (_index < _buffer.size()) {
      const std::size_t n = std::min(_buffer.size() - _index, length - written);
      std::memcpy(buffer + written, _buffer.data() + _index, n);
      _index += n;
      written += n;
      continue;
    }
    Frame frame = _frames.get();
    if (!frame.frame) {
      // Silence plays as if it were the rest of the last real audio, so the clock stops at its end.
      std::memset(buffer + written, 0, length - written);
      _buffer.assign(length - written, 0);
      // Nothing counts as unplayed now, so the clock is set to exactly _endTime.
      _index = _buffer.size();
      break;
    }
    if (frame.tag != _packets.tag()) {
      _resampler.resample(nullptr);
      continue;
    }
    _buffer = _resampler.resample(frame.frame.get());
    _index = 0;
    _tag = frame.tag;
    _speed = frame.speed;
    // Two bytes make one sample: 9600 bytes at 48000 Hz last 0.1 s, which at speed 2 covers 0.2 s
    // of media.
    _endTime = frame.pts + static_cast<double>(_buffer.size() / 2) / _rate * frame.speed;
  }
  const double unplayed = static_cast<double>((_buffer.size() - _index) / 2) / _rate * _speed;
  _clock.set(_endTime - unplayed, _speed, _tag);
}

}  // namespace Orvo::CloudArchive
