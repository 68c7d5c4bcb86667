#pragma once

#include <QStringList>

#include <memory>
#include <vector>

class QProcess;

namespace desktop::videowall::benchmark {

// The reference: `ffmpeg <input> -f null -` processes, each decoding the input on its own. Each
// reports its decoded frame count ten times a second (-progress); its processor time is
// read from /proc, so that both are taken over the same window as the program's.
class FfmpegDecoders {
public:
  FfmpegDecoders(int count, const QStringList& input);
  // Stops the decoders that still run.
  ~FfmpegDecoders();
  FfmpegDecoders(const FfmpegDecoders&) = delete;
  FfmpegDecoders& operator=(const FfmpegDecoders&) = delete;

  // Every decoder has reported a decoded frame.
  bool everyDecoderShows() const;
  // Some decoder has ended (failed, or its input ended).
  bool anyEnded() const;
  // Frames each decoder reported so far.
  std::vector<long long> framesDecoded() const;
  // Processor seconds all decoders used so far.
  double cpuSeconds() const;

private:
  struct Decoder;

  std::vector<std::unique_ptr<Decoder>> _decoders;
};

}  // namespace desktop::videowall::benchmark
