#pragma once

#include "v3/hx27svc/commonmodels/video/time_zone.pb.h"

#include <google/protobuf/repeated_ptr_field.h>

#include <QTimeZone>

#include <cstdint>
#include <map>
#include <optional>

namespace desktop::videowall::model {

// An archive's time zones: from each instant (seconds since the epoch) on, a fixed UTC offset
// (seconds), until the next instant.
class TimeZoneMap {
 public:
  // A pair replaces a held pair of the same instant; afterwards every pair whose offset equals the
  // offset of the pair before it is dropped.
  void merge(int64_t instant, int64_t offsetSeconds);
  void merge(const google::protobuf::RepeatedPtrField<
             systems::orvo::api::ecosystem::v3::hx27svc::commonmodels::video::TimeZone>& entries);

  // The offset of the pair with the greatest instant not after t; none before every pair.
  std::optional<int64_t> offsetAt(int64_t t) const;
  // The same as a fixed-offset time zone, or defaultZone where offsetAt has none.
  QTimeZone zoneAt(int64_t t, const QTimeZone& defaultZone) const;

  const std::map<int64_t, int64_t>& pairs() const { return pairs_; }

 private:
  void dropRepeatedOffsets();

  std::map<int64_t, int64_t> pairs_;
};

}  // namespace desktop::videowall::model
