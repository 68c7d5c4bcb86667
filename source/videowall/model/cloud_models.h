#pragma once

#include "v2/common/space/space_locator.pb.h"
#include "v3/hx27svc/commonmodels/video/feedback/detection_feedback_report_reminder_config.pb.h"
#include "v3/hx27svc/commonmodels/video/videoedge/channel/channel_space_reference.pb.h"
#include "v3/hx27svc/commonmodels/video/videoedge/channel/ptz/ptz_preset.pb.h"

#include <google/protobuf/repeated_ptr_field.h>

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace desktop::videowall::model {

namespace commonmodels = systems::orvo::api::ecosystem::v3::hx27svc::commonmodels;

// The detection-feedback reminder delay in milliseconds when the reminder is to be shown.
std::optional<int64_t> reminderDelayMs(
    const commonmodels::video::feedback::DetectionFeedbackReportReminderConfig& config);

// What a fragment loader does with a fragment's status.
enum class FragmentOutcome { kDownload, kDownloadError, kNotFound };
FragmentOutcome videoFragmentOutcome(int fragmentStatus);
FragmentOutcome metadataFragmentOutcome(int fragmentStatus);

// The space's activated security mode as the camera bar keeps it.
enum class SecurityMode { kUnspecified, kRegular, kGroup };
SecurityMode securityModeOf(int spaceSecurityActivatedMode);

// Two references name the same channel when all their ids are equal byte for byte.
bool sameChannel(const commonmodels::video::videoedge::channel::ChannelReference& a,
                 const commonmodels::video::videoedge::channel::ChannelReference& b);
bool sameChannel(const commonmodels::video::videoedge::channel::ChannelSpaceReference& a,
                 const commonmodels::video::videoedge::channel::ChannelSpaceReference& b);
commonmodels::video::videoedge::channel::ChannelSpaceReference channelSpaceReference(const std::string& spaceId,
                                                                                     const std::string& videoEdgeId,
                                                                                     const std::string& channelId);

// A PTZ preset as the video wall keeps it; only the technical and autofocus kinds count.
struct PtzPresetEntry {
  std::string id;
  std::string name;
  bool technical = false;
  bool autofocus = false;

  bool operator==(const PtzPresetEntry&) const = default;
};

std::vector<PtzPresetEntry> ptzPresetEntries(
    const google::protobuf::RepeatedPtrField<commonmodels::video::videoedge::channel::ptz::PtzPreset>& presets);
bool offersAutofocus(const std::vector<PtzPresetEntry>& presets);
// The presets whose name contains the filter text, without regard to case, in received order.
std::vector<PtzPresetEntry> filterPtzPresets(const std::vector<PtzPresetEntry>& presets, const QString& filter);

// Every request names its space by the space id alternative of the locator.
systems::orvo::api::desktop::v2::common::space::SpaceLocator spaceLocatorFor(const std::string& spaceId);

}  // namespace desktop::videowall::model
