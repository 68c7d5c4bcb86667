#pragma once

#include <memory>
#include <string>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

struct AVFilterContext;
struct AVFilterGraph;
struct AVFrame;

namespace Orvo::CloudArchive {

// An FFmpeg audio filter graph between one source and one sink (the player's tempo filter).
class AudioFilter {
public:
  struct AudioFormat {
    int sampleRate = 0;
    AVSampleFormat sampleFormat = AV_SAMPLE_FMT_NONE;
    AVChannelLayout channelLayout{};
  };

  // Null when any step of building the graph fails: a half-built graph is never fed.
  static std::unique_ptr<AudioFilter> create(const std::string& description, const AudioFormat& in,
                                             const AudioFormat& out);
  // The filter description that plays at `speed`, chaining tempo stages where one stage cannot reach it;
  // empty for a speed that is not a positive number (no tempo plays it).
  static std::string tempoDescription(double speed);

  ~AudioFilter();
  AudioFilter(const AudioFilter&) = delete;
  AudioFilter& operator=(const AudioFilter&) = delete;

  int write(AVFrame& frame);
  // 0 when a frame was produced; its time base is the sink's.
  int read(AVFrame& frame);

private:
  AudioFilter() = default;

  AVFilterGraph* _graph = nullptr;
  AVFilterContext* _source = nullptr;
  AVFilterContext* _sink = nullptr;
};

}  // namespace Orvo::CloudArchive
