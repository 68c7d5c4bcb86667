/*
 * Answers two questions for the link wiring without keeping state: whether the environment names a
 * log folder, and which company, if any, a session carries.
 */
#include "alarm_event_intake.h"

#include "orvo/desktop/videowall/v1/types/session_context.pb.h"
#include "videowall/configuration/environment.h"

namespace desktop::videowall::alarm_event_intake {

bool linksCanBeShown() {
  return !environment::logsDir().isEmpty();
}

QString companyIdOf(const orvo::desktop::videowall::v1::types::SessionContext& context) {
  if (!context.has_company_context()) {
    return {};
  }
  return QString::fromStdString(context.company_context().cluster_company_id());
}

}  // namespace desktop::videowall::alarm_event_intake
