#pragma once

#include <stdexcept>
#include <string>

namespace desktop::videowall::checks {

// Thrown by a failed VIDEOWALL_CHECK outside debug mode; what() is the check's message alone, the
// expression and the check site went to the log.
class CheckViolation : public std::runtime_error {
public:
  explicit CheckViolation(const std::string& message);
};

}  // namespace desktop::videowall::checks
