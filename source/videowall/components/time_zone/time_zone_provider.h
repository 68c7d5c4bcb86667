#pragma once

#include <QByteArray>
#include <QTimeZone>

namespace VideoWall::Components::TimeZone {

// The zone of a name reported for a space or device: the system's own, an old alias's current
// name, or at last the computer's zone.
class TimeZoneProvider {
public:
  static QTimeZone getTimeZone(const QByteArray& name);
};

}  // namespace VideoWall::Components::TimeZone
