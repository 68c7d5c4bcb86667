#pragma once

#include "videowall/cloud_archive/ewma.h"

#include <chrono>
#include <cstdint>

namespace Orvo::CloudArchive {

// Download bandwidth in bits per second: the lower of a fast and a slow average of the samples,
// trusted once enough bytes were measured.
class BandwidthEstimator {
public:
  // Samples below 16000 bytes say little about bandwidth and are ignored.
  void sample(std::chrono::duration<double> time, unsigned int bytes);
  double get() const;
  bool isGoodEstimate() const;

private:
  Ewma _fast{2};
  Ewma _slow{5};
  std::uint64_t _totalBytes = 0;
};

}  // namespace Orvo::CloudArchive
