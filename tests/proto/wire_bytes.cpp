#include "wire_bytes.h"

#include <cctype>
#include <stdexcept>

namespace mosaiq::test {

namespace {

int nibble(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower >= 'a' && lower <= 'f')
        return lower - 'a' + 10;
    throw std::invalid_argument(std::string("not a hex digit: ") + c);
}

} // namespace

std::string bytesFromHex(std::string_view hex)
{
    std::string bytes;
    int high = -1;
    for (const char c : hex) {
        if (c == ' ')
            continue;
        if (high < 0) {
            high = nibble(c);
        } else {
            bytes.push_back(static_cast<char>((high << 4) | nibble(c)));
            high = -1;
        }
    }
    if (high >= 0)
        throw std::invalid_argument("odd number of hex digits");
    return bytes;
}

std::string hexFromBytes(std::string_view bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        const auto octet = static_cast<unsigned char>(c);
        if (!hex.empty())
            hex.push_back(' ');
        hex.push_back(digits[octet >> 4]);
        hex.push_back(digits[octet & 0x0f]);
    }
    return hex;
}

} // namespace mosaiq::test
