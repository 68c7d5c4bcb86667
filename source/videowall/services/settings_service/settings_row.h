#pragma once

#include <cstdint>
#include <string>

namespace orvo::desktop::videowall::v1::settings {
class PersistedSettings;
}

namespace desktop::videowall {

// How much of a stored settings row could be read.
enum class RowContent : std::uint8_t {
  Whole,
  // Damaged or cut: the entries read in full before the damage (each user and company's tabs and
  // slideshows, each user's walls, each interface setting); the rest is lost.
  Part,
  Nothing,
};

// Reads a stored row, the gzip form (recognised by its first two bytes) or a bare protobuf
// serialization, into an empty settings message.
RowContent parseSettingsRow(const void* data, int size, orvo::desktop::videowall::v1::settings::PersistedSettings& settings);

// The written form: the whole message in a gzip stream; false when it cannot be made.
bool serializeSettingsRow(const orvo::desktop::videowall::v1::settings::PersistedSettings& settings, std::string& bytes);

}  // namespace desktop::videowall
