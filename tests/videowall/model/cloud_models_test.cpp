/*
 * Tests small helpers that turn cloud messages into the values the video wall works with: reminder
 * delays, fragment outcomes, security modes, channel references, PTZ presets and space locators.
 * The enum helpers take plain integers, so their tests also pass undeclared numbers to pin the
 * fallback. The PTZ helpers form a chain: ptzPresetEntries converts the received presets, and
 * offersAutofocus and filterPtzPresets work on its result.
 */
#include "videowall/model/cloud_models.h"

#include "v3/hx27svc/commonmodels/space/security/space_security_activated_mode.pb.h"
#include "v3/hx27svc/commonmodels/video/videoedge/cloudarchive/fragment_status.pb.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace desktop::videowall::model {
namespace {

namespace cloudarchive = commonmodels::video::videoedge::cloudarchive;
namespace security = commonmodels::space::security;
using commonmodels::video::feedback::DetectionFeedbackReportReminderConfig;
using commonmodels::video::videoedge::channel::ptz::PtzPreset;

TEST(CloudModels, ReminderDelay) {
  struct Row {
    const char* name;
    bool show;
    std::optional<std::pair<int64_t, int32_t>> delay;
    // nullopt means that no reminder is shown, which differs from 0, a reminder without delay.
    std::optional<int64_t> expected;
  };
  // Seconds count 1000 each and nanos are divided by 1,000,000 with truncation: 999,999,999 ns
  // adds 999 to 1000, and -500,000 ns adds nothing to -1000.
  const std::vector<Row> rows{
      {"1 s 999999999 ns truncates to 1999 ms", true, std::make_pair(int64_t{1}, 999'999'999), 1999},
      {"absent delay is 0 ms", true, std::nullopt, 0},
      {"whole seconds", true, std::make_pair(int64_t{30}, 0), 30'000},
      {"negative delay truncates toward zero", true, std::make_pair(int64_t{-1}, -500'000), -1000},
      {"not shown", false, std::make_pair(int64_t{5}, 0), std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DetectionFeedbackReportReminderConfig config;
    config.set_show_reminder(row.show);
    if (row.delay) {
      config.mutable_display_reminder_delay()->set_seconds(row.delay->first);
      config.mutable_display_reminder_delay()->set_nanos(row.delay->second);
    }
    EXPECT_EQ(reminderDelayMs(config), row.expected);
  }
}

TEST(CloudModels, FragmentStatus) {
  struct Row {
    int status;
    FragmentOutcome video;
    FragmentOutcome metadata;
  };
  // Video and metadata differ for FAILED alone: a failed video fragment is a download error, while
  // failed metadata counts as not found. Undeclared numbers such as 17 are treated like a missing
  // fragment.
  const std::vector<Row> rows{
      {cloudarchive::FRAGMENT_STATUS_OK, FragmentOutcome::kDownload, FragmentOutcome::kDownload},
      {cloudarchive::FRAGMENT_STATUS_FAILED, FragmentOutcome::kDownloadError, FragmentOutcome::kNotFound},
      {cloudarchive::FRAGMENT_STATUS_MISSING, FragmentOutcome::kNotFound, FragmentOutcome::kNotFound},
      {cloudarchive::FRAGMENT_STATUS_UNSPECIFIED, FragmentOutcome::kNotFound, FragmentOutcome::kNotFound},
      {17, FragmentOutcome::kNotFound, FragmentOutcome::kNotFound},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.status);
    EXPECT_EQ(videoFragmentOutcome(row.status), row.video);
    EXPECT_EQ(metadataFragmentOutcome(row.status), row.metadata);
  }
}

TEST(CloudModels, SecurityMode) {
  EXPECT_EQ(securityModeOf(security::SPACE_SECURITY_ACTIVATED_MODE_REGULAR), SecurityMode::kRegular);
  EXPECT_EQ(securityModeOf(security::SPACE_SECURITY_ACTIVATED_MODE_GROUP), SecurityMode::kGroup);
  EXPECT_EQ(securityModeOf(security::SPACE_SECURITY_ACTIVATED_MODE_UNSPECIFIED), SecurityMode::kUnspecified);
  EXPECT_EQ(securityModeOf(42), SecurityMode::kUnspecified);
}

TEST(CloudModels, ChannelReferences) {
  const auto reference = channelSpaceReference("s", "e", "c");
  EXPECT_EQ(reference.space_id(), "s");
  EXPECT_EQ(reference.channel_reference().video_edge_id(), "e");
  EXPECT_EQ(reference.channel_reference().channel_id(), "c");
  struct Row {
    const char* name;
    commonmodels::video::videoedge::channel::ChannelSpaceReference other;
    // sameChannel has two overloads. The one taking space references also compares the space, so
    // the same channel seen from another space matches only through the channel references.
    bool sameWithSpace;
    bool sameChannelOnly;
  };
  // Ids are compared with case: "C" is not "c".
  const std::vector<Row> rows{
      {"identical", channelSpaceReference("s", "e", "c"), true, true},
      {"other space", channelSpaceReference("t", "e", "c"), false, true},
      {"other edge", channelSpaceReference("s", "f", "c"), false, false},
      {"other channel", channelSpaceReference("s", "e", "C"), false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(sameChannel(reference, row.other), row.sameWithSpace);
    EXPECT_EQ(sameChannel(reference.channel_reference(), row.other.channel_reference()), row.sameChannelOnly);
  }
}

// Types come in as int so that a preset can also carry a number the enum does not declare, such as
// 9.
PtzPreset presetOf(const std::string& id, const std::string& name, std::vector<int> types) {
  PtzPreset preset;
  preset.set_id(id);
  preset.set_name(name);
  for (const int type : types) {
    preset.add_types(static_cast<PtzPreset::PtzPresetType>(type));
  }
  return preset;
}

TEST(CloudModels, PtzPresets) {
  google::protobuf::RepeatedPtrField<PtzPreset> received;
  *received.Add() = presetOf("1", "Front Door", {PtzPreset::PTZ_PRESET_TYPE_UNSPECIFIED});
  *received.Add() = presetOf("2", "Yard", {PtzPreset::PTZ_PRESET_TYPE_TECHNICAL, 9});
  *received.Add() = presetOf("3", "DOORWAY focus", {PtzPreset::PTZ_PRESET_TYPE_AUTOFOCUS});
  // The two flags are technical and autofocus, in that order. The undeclared 9 beside TECHNICAL in
  // the second preset changes neither.
  const auto entries = ptzPresetEntries(received);
  const std::vector<PtzPresetEntry> expected{
      {"1", "Front Door", false, false}, {"2", "Yard", true, false}, {"3", "DOORWAY focus", false, true}};
  EXPECT_EQ(entries, expected);
  EXPECT_TRUE(offersAutofocus(entries));
  // Only the third preset has the autofocus flag, so leaving it out turns the answer to false.
  EXPECT_FALSE(offersAutofocus({entries[0], entries[1]}));

  struct Row {
    QString filter;
    std::vector<std::string> ids;
  };
  // The filter matches any part of the name regardless of case: "door" finds both "Front Door" and
  // "DOORWAY focus". An empty filter keeps every entry, and the order of the entries is preserved.
  const std::vector<Row> rows{{"", {"1", "2", "3"}}, {"door", {"1", "3"}}, {"YARD", {"2"}}, {"garage", {}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.filter.toStdString());
    std::vector<std::string> ids;
    for (const auto& entry : filterPtzPresets(entries, row.filter)) {
      ids.push_back(entry.id);
    }
    EXPECT_EQ(ids, row.ids);
  }
}

TEST(CloudModels, SpaceLocatorSetsOnlyTheSpaceId) {
  auto locator = spaceLocatorFor("space-1");
  EXPECT_EQ(locator.locator_case(), locator.kSpaceId);
  // On the wire, 0x0a is the tag of field 1 with a length-delimited value, 7 is the length of
  // "space-1", and together they make 9 bytes. An additional field would lengthen the string.
  EXPECT_EQ(locator.SerializeAsString(), std::string("\x0a\x07space-1", 9));
  // The hub id and the space id exclude each other, so setting the space id last drops the hub id
  // and leaves three bytes.
  locator.set_hub_id("hub");
  locator.set_space_id("s");
  EXPECT_EQ(locator.SerializeAsString(), std::string("\x0a\x01s", 3));
}

}  // namespace
}  // namespace desktop::videowall::model
