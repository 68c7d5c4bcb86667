#include "videowall/model/cloud_models.h"

#include "v3/hx27svc/commonmodels/space/security/space_security_activated_mode.pb.h"
#include "v3/hx27svc/commonmodels/video/videoedge/cloudarchive/fragment_status.pb.h"

#include <google/protobuf/util/time_util.h>

#include <algorithm>

namespace desktop::videowall::model {

namespace cloudarchive = commonmodels::video::videoedge::cloudarchive;
namespace channel = commonmodels::video::videoedge::channel;
using channel::ptz::PtzPreset;

std::optional<int64_t> reminderDelayMs(
    const commonmodels::video::feedback::DetectionFeedbackReportReminderConfig& config) {
  if (!config.show_reminder()) {
    return std::nullopt;
  }
  return google::protobuf::util::TimeUtil::DurationToMilliseconds(config.display_reminder_delay());
}

FragmentOutcome videoFragmentOutcome(int fragmentStatus) {
  switch (fragmentStatus) {
    case cloudarchive::FRAGMENT_STATUS_OK: return FragmentOutcome::kDownload;
    case cloudarchive::FRAGMENT_STATUS_FAILED: return FragmentOutcome::kDownloadError;
    default: return FragmentOutcome::kNotFound;
  }
}

FragmentOutcome metadataFragmentOutcome(int fragmentStatus) {
  return fragmentStatus == cloudarchive::FRAGMENT_STATUS_OK ? FragmentOutcome::kDownload : FragmentOutcome::kNotFound;
}

SecurityMode securityModeOf(int spaceSecurityActivatedMode) {
  switch (spaceSecurityActivatedMode) {
    case commonmodels::space::security::SPACE_SECURITY_ACTIVATED_MODE_REGULAR: return SecurityMode::kRegular;
    case commonmodels::space::security::SPACE_SECURITY_ACTIVATED_MODE_GROUP: return SecurityMode::kGroup;
    default: return SecurityMode::kUnspecified;
  }
}

bool sameChannel(const channel::ChannelReference& a, const channel::ChannelReference& b) {
  return a.video_edge_id() == b.video_edge_id() && a.channel_id() == b.channel_id();
}

bool sameChannel(const channel::ChannelSpaceReference& a, const channel::ChannelSpaceReference& b) {
  return a.space_id() == b.space_id() && sameChannel(a.channel_reference(), b.channel_reference());
}

channel::ChannelSpaceReference channelSpaceReference(const std::string& spaceId, const std::string& videoEdgeId,
                                                     const std::string& channelId) {
  channel::ChannelSpaceReference reference;
  reference.set_space_id(spaceId);
  reference.mutable_channel_reference()->set_video_edge_id(videoEdgeId);
  reference.mutable_channel_reference()->set_channel_id(channelId);
  return reference;
}

std::vector<PtzPresetEntry> ptzPresetEntries(const google::protobuf::RepeatedPtrField<PtzPreset>& presets) {
  std::vector<PtzPresetEntry> entries;
  entries.reserve(static_cast<size_t>(presets.size()));
  for (const PtzPreset& preset : presets) {
    PtzPresetEntry entry{preset.id(), preset.name()};
    for (const int type : preset.types()) {
      entry.technical |= type == PtzPreset::PTZ_PRESET_TYPE_TECHNICAL;
      entry.autofocus |= type == PtzPreset::PTZ_PRESET_TYPE_AUTOFOCUS;
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

bool offersAutofocus(const std::vector<PtzPresetEntry>& presets) {
  return std::any_of(presets.begin(), presets.end(), [](const PtzPresetEntry& preset) { return preset.autofocus; });
}

std::vector<PtzPresetEntry> filterPtzPresets(const std::vector<PtzPresetEntry>& presets, const QString& filter) {
  std::vector<PtzPresetEntry> shown;
  std::copy_if(presets.begin(), presets.end(), std::back_inserter(shown), [&](const PtzPresetEntry& preset) {
    return QString::fromStdString(preset.name).contains(filter, Qt::CaseInsensitive);
  });
  return shown;
}

systems::orvo::api::desktop::v2::common::space::SpaceLocator spaceLocatorFor(const std::string& spaceId) {
  systems::orvo::api::desktop::v2::common::space::SpaceLocator locator;
  locator.set_space_id(spaceId);
  return locator;
}

}  // namespace desktop::videowall::model
