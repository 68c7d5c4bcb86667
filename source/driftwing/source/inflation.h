#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Orvo::Driftwing {

enum class Inflated { kOk, kDamaged, kTooLarge };

// gzip or zlib content, detected by its header, appended to `content`; content past `cap` bytes is
// refused whole, never taken cut at the cap.
Inflated inflate(std::string_view data, std::size_t cap, std::string& content);

}  // namespace Orvo::Driftwing
