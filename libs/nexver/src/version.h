#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace Updates {

// A four-part application version, ordered part by part from the most significant one.
struct Version
{
  std::int32_t major = 0;
  std::int32_t minor = 0;
  std::int32_t patch = 0;
  std::int32_t build = 0;

  Version() = default;
  Version(std::int32_t major, std::int32_t minor, std::int32_t patch, std::int32_t build);
  // Parses "a.b.c.d"; throws std::invalid_argument for any other shape.
  explicit Version(const std::string& text);

  std::string toString() const;

  friend bool operator==(const Version&, const Version&) = default;
  friend std::strong_ordering operator<=>(const Version&, const Version&) = default;
};

} // namespace Updates
