/*
 * Implements the reminder's one stored value, visibility, as a bindable property.
 */
#include "ai_reminder_store.h"

namespace desktop::videowall {

AiReminderStore::AiReminderStore(AbstractStore* parent) : AbstractStore(parent) {}

QString AiReminderStore::visibility() const {
  return _visibility.value();
}

// Drops any binding on visibility; visibilityChanged follows only when the text differs.
void AiReminderStore::setVisibility(const QString& value) {
  _visibility.setValue(value);
}

QBindable<QString> AiReminderStore::bindableVisibility() {
  return &_visibility;
}

}  // namespace desktop::videowall
