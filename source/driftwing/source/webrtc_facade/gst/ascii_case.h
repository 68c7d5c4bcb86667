#pragma once

#include <string>
#include <string_view>

namespace Orvo::Driftwing::Rtc {

// SDP and codec names are ASCII; the C locale's case mapping must not touch anything else.
inline std::string asciiLower(std::string_view text) {
  std::string result(text);
  for (char& character : result) {
    if (character >= 'A' && character <= 'Z') {
      character = static_cast<char>(character + 32);
    }
  }
  return result;
}

inline std::string asciiUpper(std::string_view text) {
  std::string result(text);
  for (char& character : result) {
    if (character >= 'a' && character <= 'z') {
      character = static_cast<char>(character - 32);
    }
  }
  return result;
}

}  // namespace Orvo::Driftwing::Rtc
