#pragma once

#include "videowall/services/ai_reminder_service/ai_reminder_subscription.h"
#include "videowall/services/ai_reminder_service/source_id.h"
#include "videowall/services/service.h"

#include <memory>

namespace desktop::videowall {

// The cloud side of the detection-feedback reminder: its configuration per source and the user's
// answer to it.
class AiReminderService : public Service {
  Q_OBJECT

public:
  using Service::Service;

  // A new subscription that has not asked anything yet; the caller owns it.
  virtual std::unique_ptr<AiReminderSubscription> getConfiguration(const SourceId& sourceId) = 0;
  // Only the latest answer is sure to be sent: a newer one cancels one still in flight.
  virtual void confirm(const SourceId& sourceId, bool positive) = 0;
};

}  // namespace desktop::videowall
