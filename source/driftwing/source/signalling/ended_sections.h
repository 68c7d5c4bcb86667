#pragma once

#include <cstddef>
#include <string_view>

namespace Orvo::Driftwing {

// The media sections of a session description that carry nothing any more: an edge ends a stream's
// section by making it inactive or by rejecting it (port 0, unless it is bundle-only, which shares
// the bundle's port). Such sections stay in every later description of the connection.
std::size_t endedSections(std::string_view sdp);

}  // namespace Orvo::Driftwing
