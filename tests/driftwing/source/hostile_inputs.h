#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Orvo::Driftwing::test {

// Runs hostile_inputs.py for one case and hands each datagram or data-channel message it writes
// to `each`, in order, as it arrives. False when the script cannot run or fails.
bool forEachHostileInput(const std::string& name, const std::vector<std::string>& arguments,
                         const std::function<void(std::string_view)>& each);

// The same, collected.
std::vector<std::string> hostileInputs(const std::string& name, const std::vector<std::string>& arguments = {});

}  // namespace Orvo::Driftwing::test
