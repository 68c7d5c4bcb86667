#pragma once

#include "reference_decoders.h"

#include <QStringList>

#include <memory>
#include <vector>

class QProcess;

namespace desktop::videowall::benchmark {

// `ffmpeg <input> -f null -` processes, each decoding the input on its own. Each reports its
// decoded frame count ten times a second (-progress); its processor time is read from /proc.
class FfmpegDecoders : public ReferenceDecoders {
public:
  FfmpegDecoders(int count, const QStringList& input);
  // Stops the decoders that still run.
  ~FfmpegDecoders() override;
  FfmpegDecoders(const FfmpegDecoders&) = delete;
  FfmpegDecoders& operator=(const FfmpegDecoders&) = delete;

  bool everyDecoderShows() const override;
  bool anyEnded() const override;
  std::vector<long long> framesDecoded() const override;
  double cpuSeconds() const override;

private:
  struct Decoder;

  std::vector<std::unique_ptr<Decoder>> _decoders;
};

}  // namespace desktop::videowall::benchmark
