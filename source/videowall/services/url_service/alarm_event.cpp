/*
 * Translates the trigger text of a link into its enum value through one fixed table.
 */
#include "alarm_event.h"

#include <QHash>

namespace desktop::videowall {

AlarmEvent::Trigger AlarmEvent::triggerFromText(QStringView text) {
  // Built on the first call and reused by later ones.
  static const QHash<QString, Trigger> triggers{
      {QStringLiteral("MotionDetected.IMPULSE"), MotionDetected},
      {QStringLiteral("HumanDetected.IMPULSE"), HumanDetected},
      {QStringLiteral("PetDetected.IMPULSE"), PetDetected},
      {QStringLiteral("CarDetected.IMPULSE"), CarDetected},
      {QStringLiteral("LineCrossed.IMPULSE"), LineCrossed},
      {QStringLiteral("HumanCrossedLine.IMPULSE"), HumanCrossedLine},
      {QStringLiteral("PetCrossedLine.IMPULSE"), PetCrossedLine},
      {QStringLiteral("CarCrossedLine.IMPULSE"), CarCrossedLine},
  };
  // The whole text must match, suffix and case included: "PetDetected.IMPULSE" gives PetDetected,
  // while "PetDetected" alone gives None, and parse() then rejects the link.
  return triggers.value(text.toString(), None);
}

}  // namespace desktop::videowall
