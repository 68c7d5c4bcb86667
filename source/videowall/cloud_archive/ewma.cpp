/*
 * Keeps a running average that starts at zero and divides that bias out on reading.
 */
#include "videowall/cloud_archive/ewma.h"

#include <cmath>

namespace Orvo::CloudArchive {

Ewma::Ewma(double halfLife) : _alpha(std::exp(-std::log(2.0) / halfLife)) {}

void Ewma::sample(double weight, double value) {
  const double adjusted = std::pow(_alpha, weight);
  const double candidate = adjusted * _estimate + (1 - adjusted) * value;
  if (std::isnan(candidate)) {
    return;
  }
  _estimate = candidate;
  _totalWeight += weight;
}

// With half-life 2, one sample of 100 at weight 2 stores 50, and 50 / (1 - 0.5) gives 100.
double Ewma::getEstimate() const { return _estimate / (1 - std::pow(_alpha, _totalWeight)); }

}  // namespace Orvo::CloudArchive
