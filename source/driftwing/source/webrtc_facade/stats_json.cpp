/*
 * Builds statistics reports as JSON text by plain string concatenation. Every setter converts its
 * value to JSON straight away and stores it through setRaw, so toJson and statsReportJson only
 * join finished pieces. String values are therefore escaped once, on the way in, while member
 * names are escaped on the way out. Names are found by linear search, which lets the members keep
 * their insertion order.
 */
#include "webrtc_facade/stats_json.h"

#include <cmath>
#include <cstdio>

namespace Orvo::Driftwing::Rtc {

std::string jsonString(std::string_view text) {
  std::string out = "\"";
  for (char character : text) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass the control
    // character test below; as unsigned they are copied unchanged.
    const auto byte = static_cast<unsigned char>(character);
    switch (character) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (byte < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
          out += escaped;
        } else {
          out.push_back(character);
        }
    }
  }
  return out + "\"";
}

std::string camelCase(std::string_view name) {
  std::string out;
  bool upper = false;
  for (char character : name) {
    if (character == '-' || character == '_') {
      // A leading separator is dropped without capitalising: "-bytes_sent" gives "bytesSent".
      upper = !out.empty();
      continue;
    }
    if (upper && character >= 'a' && character <= 'z') {
      character = static_cast<char>(character - 32);
    }
    upper = false;
    out.push_back(character);
  }
  return out;
}

StatsObject::StatsObject(std::string type, std::string id) : type_(std::move(type)), id_(std::move(id)) {}

// Setting a name again replaces the value but keeps the member's original position.
StatsObject& StatsObject::setRaw(std::string_view name, std::string json) {
  for (auto& [key, value] : members_) {
    if (key == name) {
      value = std::move(json);
      return *this;
    }
  }
  members_.emplace_back(std::string(name), std::move(json));
  return *this;
}

StatsObject& StatsObject::set(std::string_view name, std::string_view text) { return setRaw(name, jsonString(text)); }

StatsObject& StatsObject::set(std::string_view name, double number) {
  // JSON has no literal for NaN or infinity.
  if (!std::isfinite(number)) {
    return setRaw(name, "null");
  }
  char text[64];
  // 17 significant digits let a double survive the round trip, so 0.1 is written as
  // 0.10000000000000001.
  std::snprintf(text, sizeof text, "%.17g", number);
  return setRaw(name, text);
}

StatsObject& StatsObject::set(std::string_view name, std::int64_t number) { return setRaw(name, std::to_string(number)); }

StatsObject& StatsObject::set(std::string_view name, std::uint64_t number) {
  return setRaw(name, std::to_string(number));
}

StatsObject& StatsObject::setBool(std::string_view name, bool value) { return setRaw(name, value ? "true" : "false"); }

bool StatsObject::has(std::string_view name) const {
  for (const auto& [key, value] : members_) {
    if (key == name) {
      return true;
    }
  }
  return false;
}

std::string StatsObject::raw(std::string_view name) const {
  for (const auto& [key, value] : members_) {
    if (key == name) {
      return value;
    }
  }
  // Unambiguous, because even an empty string is stored as two quote characters.
  return {};
}

std::string StatsObject::toJson() const {
  std::string out = "{\"type\":" + jsonString(type_) + ",\"id\":" + jsonString(id_);
  for (const auto& [key, value] : members_) {
    // The constructor's values win and the keys stay unique, though has and raw still see such
    // members.
    if (key == "type" || key == "id") {
      continue;
    }
    out += "," + jsonString(key) + ":" + value;
  }
  return out + "}";
}

std::string statsReportJson(const std::vector<StatsObject>& objects) {
  std::string out = "[";
  for (std::size_t index = 0; index < objects.size(); ++index) {
    if (index > 0) {
      out += ",";
    }
    out += objects[index].toJson();
  }
  return out + "]";
}

}  // namespace Orvo::Driftwing::Rtc
