/*
 * Hands the message to std::runtime_error, which keeps a copy for what().
 */
#include "check_violation.h"

namespace desktop::videowall::checks {

CheckViolation::CheckViolation(const std::string& message) : std::runtime_error(message) {}

}  // namespace desktop::videowall::checks
