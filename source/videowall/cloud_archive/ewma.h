#pragma once

namespace Orvo::CloudArchive {

// An exponentially weighted moving average whose samples lose half their weight after `halfLife`
// units of newer sample weight, corrected for its start at zero.
class Ewma {
public:
  explicit Ewma(double halfLife);

  // A sample that would make the average not a number is ignored.
  void sample(double weight, double value);
  // NaN before the first sample.
  double getEstimate() const;

private:
  double _alpha;
  double _estimate = 0;
  double _totalWeight = 0;
};

}  // namespace Orvo::CloudArchive
