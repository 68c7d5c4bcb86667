#pragma once

#include <optional>
#include <string_view>

namespace Orvo::Driftwing {

// The kinds of session description, named as in SDP negotiation.
enum class SdpType { kOffer, kPrAnswer, kAnswer, kRollback };

std::string_view sdpTypeName(SdpType type);

// Exactly one of "offer", "pranswer", "answer" and "rollback"; any other text (letter case
// included) names no type and the description cannot be applied.
std::optional<SdpType> sdpTypeFromName(std::string_view name);

}  // namespace Orvo::Driftwing
