#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>

#include <cstdint>

namespace desktop::videowall {

// One alarm event as a link names it: a moment recorded by one camera channel.
struct AlarmEvent {
  enum Trigger : std::int32_t {
    None = 0,
    MotionDetected = 1,
    HumanDetected = 2,
    PetDetected = 3,
    CarDetected = 4,
    LineCrossed = 5,
    HumanCrossedLine = 6,
    PetCrossedLine = 7,
    CarCrossedLine = 8,
  };

  // The trigger a link's "tr" text selects (exact match); None for any other text.
  static Trigger triggerFromText(QStringView text);

  QString spaceId;
  QString videoEdgeId;
  QString channelId;
  std::int64_t eventTime = 0;
  Trigger trigger = None;
  QString companyId;

  bool operator==(const AlarmEvent&) const = default;
};

}  // namespace desktop::videowall

Q_DECLARE_METATYPE(desktop::videowall::AlarmEvent)
