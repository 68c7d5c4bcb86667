/*
 * Turns timed downloads into one bits-per-second figure: sample() feeds the same measurement to
 * two averages with different half-lives, and get() reports the lower.
 */
#include "videowall/cloud_archive/bandwidth_estimator.h"

#include <algorithm>

namespace Orvo::CloudArchive {

namespace {
constexpr unsigned int kMinimumSampleBytes = 16000;
constexpr std::uint64_t kGoodEstimateBytes = 128000;
}  // namespace

void BandwidthEstimator::sample(std::chrono::duration<double> time, unsigned int bytes) {
  if (bytes < kMinimumSampleBytes) {
    return;
  }
  _totalBytes += bytes;
  const double seconds = time.count();
  // 16000 bytes in 0.5 s give 256000 bits per second, entered with weight 0.5.
  const double bitsPerSecond = static_cast<double>(bytes) * 8 / seconds;
  _slow.sample(seconds, bitsPerSecond);
  _fast.sample(seconds, bitsPerSecond);
}

double BandwidthEstimator::get() const { return std::min(_fast.getEstimate(), _slow.getEstimate()); }

bool BandwidthEstimator::isGoodEstimate() const { return _totalBytes >= kGoodEstimateBytes; }

}  // namespace Orvo::CloudArchive
