#pragma once

#include <QByteArray>
#include <QTimeZone>

#include <functional>
#include <optional>

namespace VideoWall::Components::TimeZone {

// The zone of a name reported for a space or device: the system's own, an old alias's current
// name, or at last the computer's zone.
class TimeZoneProvider {
public:
  static QTimeZone getTimeZone(const QByteArray& name);

  // The name whose zone stands for `name`: itself when `isKnown` knows it, else the zone an old alias
  // links to when that one is known; nothing when neither is.
  static std::optional<QByteArray> resolveName(const QByteArray& name,
                                               const std::function<bool(const QByteArray&)>& isKnown);
};

}  // namespace VideoWall::Components::TimeZone
