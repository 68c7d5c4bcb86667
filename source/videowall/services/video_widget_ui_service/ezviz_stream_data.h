#pragma once

#include <cstdint>
#include <string>

namespace desktop::videowall {

// What the other maker's camera cloud needs to play one camera, as the desktop application sends it.
struct EzvizStreamData {
  std::string authAddr;
  std::string openAddr;
  std::string appId;
  std::string accessToken;
  std::string serial;
  std::uint32_t channel = 0;
  std::uint32_t level = 0;
  std::string code;

  bool operator==(const EzvizStreamData&) const = default;
};

}  // namespace desktop::videowall
