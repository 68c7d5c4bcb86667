#pragma once

#include <string>
#include <string_view>

namespace mosaiq::test {

// "0a 10 ff" -> the three octets; blanks are separators only.
std::string bytesFromHex(std::string_view hex);

// The octets as lower-case hex pairs separated by blanks, for readable failure messages.
std::string hexFromBytes(std::string_view bytes);

} // namespace mosaiq::test
