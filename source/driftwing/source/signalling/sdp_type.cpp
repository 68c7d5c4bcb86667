/*
 * Maps description kinds to their SDP names and back through one table indexed by the enum's
 * value.
 */
#include "signalling/sdp_type.h"

#include <array>

namespace Orvo::Driftwing {

namespace {

// The order must follow SdpType: kAnswer has the value 2, so "answer" stands at index 2.
constexpr std::array<std::string_view, 4> kNames{"offer", "pranswer", "answer", "rollback"};

}  // namespace

std::string_view sdpTypeName(SdpType type) { return kNames.at(static_cast<size_t>(type)); }

std::optional<SdpType> sdpTypeFromName(std::string_view name) {
  for (size_t index = 0; index < kNames.size(); ++index) {
    if (kNames[index] == name) {
      return static_cast<SdpType>(index);
    }
  }
  return std::nullopt;
}

}  // namespace Orvo::Driftwing
