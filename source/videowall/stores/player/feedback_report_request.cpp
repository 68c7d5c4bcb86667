/*
 * Turns the user's verdict on a detection into the request for the cloud. The report type decides
 * the verdict and, for a correction, what should have been detected; the subject supplies what was
 * detected, where the video came from and the times. Expected and actual use the same set of
 * detection values, so the two can be compared directly.
 */
#include "videowall/stores/player/feedback_report_request.h"

namespace desktop::videowall {

namespace {

using FeedbackRequest = SendFeedbackOnVideoFunctionalityService::Request;
using DetectionResult = systems::orvo::api::ecosystem::v3::hx27svc::service::send_feedback_on_video_functionality::
    SendFeedbackOnVideoFunctionalityRequest_DetectionResult;
namespace video = systems::orvo::api::desktop::v2::common::video;

// Kinds outside these three map to missing, so a report on another activity still carries an
// actual value.
DetectionResult detectedObject(Timeline::Kind kind) {
  switch (kind) {
    case Timeline::kVehicle:
      return FeedbackRequest::DETECTION_RESULT_VEHICLE;
    case Timeline::kPet:
      return FeedbackRequest::DETECTION_RESULT_ANIMAL;
    case Timeline::kHuman:
      return FeedbackRequest::DETECTION_RESULT_HUMAN;
    default:
      return FeedbackRequest::DETECTION_RESULT_MISSING;
  }
}

}  // namespace

FeedbackRequest createReportRequest(const FeedbackSubject& subject, ReportType::Type type, const QString& text) {
  FeedbackRequest request;
  // The mutable_ call creates the details message at once, which is why the early return below
  // leaves it present but empty.
  auto* details = request.mutable_detection_feedback_details();
  switch (type) {
    case ReportType::Type::Positive:
      details->set_detection_feedback(video::DETECTION_FEEDBACK_TYPE_POSITIVE);
      break;
    case ReportType::Type::Negative:
      details->set_detection_feedback(video::DETECTION_FEEDBACK_TYPE_NEGATIVE);
      break;
    // Naming an object means the detection was wrong: Vehicle reported on a pet activity gives
    // expected VEHICLE, actual ANIMAL and negative feedback.
    case ReportType::Type::Vehicle:
      details->set_expected(FeedbackRequest::DETECTION_RESULT_VEHICLE);
      details->set_detection_feedback(video::DETECTION_FEEDBACK_TYPE_NEGATIVE);
      break;
    case ReportType::Type::Pet:
      details->set_expected(FeedbackRequest::DETECTION_RESULT_ANIMAL);
      details->set_detection_feedback(video::DETECTION_FEEDBACK_TYPE_NEGATIVE);
      break;
    case ReportType::Type::Human:
      details->set_expected(FeedbackRequest::DETECTION_RESULT_HUMAN);
      details->set_detection_feedback(video::DETECTION_FEEDBACK_TYPE_NEGATIVE);
      break;
    default:
      return request;
  }
  details->set_actual(detectedObject(subject.kind));
  request.mutable_space_locator()->set_space_id(subject.source.spaceId.toStdString());
  request.set_video_edge_id(subject.source.videoEdgeId.toStdString());
  details->set_channel_id(subject.source.channelId.toStdString());
  details->set_video_source_type(subject.cloudArchive ? video::VIDEO_SOURCE_TYPE_CLOUD_ARCHIVE
                                                      : video::VIDEO_SOURCE_TYPE_VIDEO_EDGE);
  // Trims the comment and folds inner whitespace, line breaks included, into single spaces.
  request.set_text(text.simplified().toStdString());
  details->mutable_time_range()->mutable_min_value()->set_seconds(subject.activity.lower());
  details->mutable_time_range()->mutable_max_value()->set_seconds(subject.activity.upper());
  details->mutable_timestamp()->set_seconds(subject.position);
  return request;
}

}  // namespace desktop::videowall
