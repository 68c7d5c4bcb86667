#pragma once

#include <videowall/timeline/timeline_types.h>

namespace Timeline::test {

// An interval from `lower` up to, not including, `upper`: the tests' tables stay short.
inline Interval iv(long long lower, long long upper) { return Interval(lower, upper); }

}  // namespace Timeline::test
