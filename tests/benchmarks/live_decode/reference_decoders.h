#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace desktop::videowall::benchmark {

// Decoders outside the program that decode what N cells play, the physical limit the program's path
// is held against. Their processor time and frame counts are taken over the same window as the
// program's.
class ReferenceDecoders {
public:
  virtual ~ReferenceDecoders() = default;

  // Every decoder has decoded a frame.
  virtual bool everyDecoderShows() const = 0;
  // Some decoder has ended (failed, or its input ended).
  virtual bool anyEnded() const = 0;
  // Frames each decoder decoded so far.
  virtual std::vector<long long> framesDecoded() const = 0;
  // Processor seconds all decoders used so far.
  virtual double cpuSeconds() const = 0;
};

// A reference as the rows name it ("ffmpeg -f null"), and how to start it for N streams.
struct Reference {
  QString name;
  std::function<std::unique_ptr<ReferenceDecoders>(int count)> start;
};

}  // namespace desktop::videowall::benchmark
