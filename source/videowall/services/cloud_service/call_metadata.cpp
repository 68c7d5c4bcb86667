#include "videowall/services/cloud_service/call_metadata.h"

#include <QLoggingCategory>

#include <algorithm>
#include <string_view>

Q_LOGGING_CATEGORY(lcCallMetadata, "cloud_service")

namespace desktop::videowall {

namespace {

char lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool isKeyCharacter(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '-' || c == '_' || c == '.';
}

bool isPrintableAscii(char c) { return c >= 0x20 && c <= 0x7e; }

bool isBinaryKey(std::string_view key) { return key.ends_with("-bin"); }

}  // namespace

std::unordered_map<std::string, std::string> checkedCallMetadata(
    const std::unordered_map<std::string, std::string>& metadata) {
  std::unordered_map<std::string, std::string> result;
  for (const auto& [key, value] : metadata) {
    std::string name(key);
    std::ranges::transform(name, name.begin(), lowered);
    if (name.empty() || !std::ranges::all_of(name, isKeyCharacter)) {
      // The key is shown escaped: it is the desktop application's text, not a secret.
      qCWarning(lcCallMetadata) << "Refused call metadata key" << QByteArray::fromStdString(key)
                                << ": not a valid key";
      continue;
    }
    if (!isBinaryKey(name) && !std::ranges::all_of(value, isPrintableAscii)) {
      qCWarning(lcCallMetadata) << "Refused call metadata key" << QByteArray::fromStdString(key)
                                << ": its value is not printable ASCII";
      continue;
    }
    result.emplace(std::move(name), value);
  }
  return result;
}

}  // namespace desktop::videowall
