#pragma once

#include <string>
#include <unordered_map>

namespace desktop::videowall {

// The desktop application's metadata pairs that gRPC accepts on a call: keys lower-cased, a pair whose
// key has a character outside [0-9a-z-_.] or whose value is not printable ASCII (unless the key ends
// in "-bin") left out with a warning naming its key. gRPC aborts the process on such a pair.
std::unordered_map<std::string, std::string> checkedCallMetadata(
    const std::unordered_map<std::string, std::string>& metadata);

}  // namespace desktop::videowall
