#pragma once

#include "videowall/services/ai_reminder_service/source_id.h"
#include "videowall/services/request_services/send_feedback_on_video_functionality_service.h"
#include "videowall/stores/player/report_type.h"
#include "videowall/timeline/timeline_types.h"

#include <QString>

#include <cstdint>

namespace desktop::videowall {

// The moment of archive video a detection-feedback report is about.
struct FeedbackSubject {
  SourceId source;
  // Seconds since the epoch.
  int64_t position = 0;
  // The reported activity, in seconds since the epoch.
  Timeline::Interval activity;
  Timeline::Kind kind = Timeline::kOffline;
  // The video came from the cloud archive, not from the video edge.
  bool cloudArchive = false;
};

// The cloud's request for the user's report of the given type with the given comment. An Unknown
// report is an empty details message and nothing else.
SendFeedbackOnVideoFunctionalityService::Request createReportRequest(const FeedbackSubject& subject,
                                                                     ReportType::Type type, const QString& text);

}  // namespace desktop::videowall
