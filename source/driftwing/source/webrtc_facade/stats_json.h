#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Orvo::Driftwing::Rtc {

// One statistics object: members in insertion order, values already in JSON form.
class StatsObject {
 public:
  StatsObject(std::string type, std::string id);

  const std::string& type() const { return type_; }
  const std::string& id() const { return id_; }
  StatsObject& set(std::string_view name, std::string_view text);
  StatsObject& set(std::string_view name, const char* text) { return set(name, std::string_view(text)); }
  StatsObject& set(std::string_view name, double number);
  StatsObject& set(std::string_view name, std::int64_t number);
  StatsObject& set(std::string_view name, std::uint64_t number);
  StatsObject& set(std::string_view name, int number) { return set(name, static_cast<std::int64_t>(number)); }
  StatsObject& set(std::string_view name, unsigned number) { return set(name, static_cast<std::uint64_t>(number)); }
  StatsObject& setBool(std::string_view name, bool value);
  bool has(std::string_view name) const;
  // The JSON text of a member, empty when absent.
  std::string raw(std::string_view name) const;
  std::string toJson() const;

 private:
  StatsObject& setRaw(std::string_view name, std::string json);

  std::string type_;
  std::string id_;
  std::vector<std::pair<std::string, std::string>> members_;
};

// A JSON string literal, quotes included.
std::string jsonString(std::string_view text);
// "bytes-received" -> "bytesReceived".
std::string camelCase(std::string_view name);
// The report: a JSON array of the objects, in order.
std::string statsReportJson(const std::vector<StatsObject>& objects);

}  // namespace Orvo::Driftwing::Rtc
