#include "version.h"

#include <boost/algorithm/string/split.hpp>

#include <array>
#include <stdexcept>
#include <vector>

namespace Updates {

namespace {

std::int32_t parsePart(const std::string& piece)
{
  try {
    // std::stoi skips leading white space, takes one sign, stops at the first non-digit and checks
    // the int range.
    return std::stoi(piece, nullptr, 10);
  } catch (const std::logic_error&) {
    throw std::invalid_argument("Version part is not a valid integer: " + piece);
  }
}

} // namespace

Version::Version(std::int32_t major, std::int32_t minor, std::int32_t patch, std::int32_t build)
    : major(major), minor(minor), patch(patch), build(build)
{
}

Version::Version(const std::string& text)
{
  std::vector<std::string> pieces;
  boost::algorithm::split(pieces, text, [](char c) { return c == '.'; });
  if (pieces.size() != 4)
    throw std::invalid_argument("Version string must have 4 parts separated by '.'");
  major = parsePart(pieces[0]);
  minor = parsePart(pieces[1]);
  patch = parsePart(pieces[2]);
  build = parsePart(pieces[3]);
}

std::string Version::toString() const
{
  return std::to_string(major) + '.' + std::to_string(minor) + '.' + std::to_string(patch) + '.' +
         std::to_string(build);
}

} // namespace Updates
