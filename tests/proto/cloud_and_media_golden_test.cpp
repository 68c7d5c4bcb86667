// Golden wire encodings of the cloud stream and request services, the hub objects, the keep-alive,
// the data-channel protocol, in-stream metadata and the persisted settings record (the table form
// is in golden_case.h).

#include "golden_case.h"
#include "wire_bytes.h"

#include <cstdint>
#include <string>

#include <google/protobuf/io/gzip_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include "orvo/dcp/v1/dcp.pb.h"
#include "orvo/desktop/videowall/v1/settings/settings.pb.h"
#include "orvo/video/v1/metadata/metadata.pb.h"
#include "orvo/video/v1/types/types.pb.h"
#include "systems/orvo/api/ecosystem/v2/hubsvc/commonmodels/device/common/device_appearance.pb.h"
#include "systems/orvo/api/ecosystem/v2/hubsvc/commonmodels/object_type.pb.h"
#include "systems/orvo/api/ecosystem/v3/commonmodels/hub/device/light/properties/action_timer.pb.h"
#include "systems/orvo/api/ecosystem/v3/commonmodels/hub/device/light/properties/roller_position.pb.h"
#include "systems/orvo/api/ecosystem/v3/commonmodels/hub/device/light/properties/valvora_channel.pb.h"
#include "v1/hub/main/commands.pb.h"
#include "v1/ping/ping-endpoints.pb.h"
#include "v3/hx27svc/commonmodels/hub/device/light/light_common_hub_device.pb.h"
#include "v3/hx27svc/commonmodels/space/device/light/light_device_profile.pb.h"
#include "v3/hx27svc/service/add_video_edge_channel_ptz_preset/request.pb.h"
#include "v3/hx27svc/service/request_access_in_space/request.pb.h"
#include "v3/hx27svc/service/send_feedback_on_video_functionality/request.pb.h"
#include "v3/hx27svc/service/set_video_edge_channel_ptz_preset/request.pb.h"
#include "v3/hx27svc/service/stream_cambar/cambar_employee_access_rights.pb.h"
#include "v3/hx27svc/service/stream_cambar/cambar_updates.pb.h"
#include "v3/hx27svc/service/stream_home_automation_control/response.pb.h"
#include "v3/hx27svc/service/stream_multi_space_video_wall/request.pb.h"
#include "v3/hx27svc/service/stream_multi_space_video_wall/video_wall.pb.h"
#include "v3/hx27svc/service/stream_spaces_list/request.pb.h"
#include "v3/hx27svc/service/stream_webrtc/request.pb.h"
#include "v3/hx27svc/service/update_ring_bell_event/request.pb.h"

namespace {

using mosaiq::test::build;
using mosaiq::test::bytesFromHex;
using mosaiq::test::GoldenCase;
using mosaiq::test::GoldenEncoding;
using mosaiq::test::hexFromBytes;
using mosaiq::test::ReaderCase;
using mosaiq::test::ReaderForms;

namespace dcp = orvo::dcp::v1;
namespace metadata = orvo::video::v1::metadata;
namespace mediatypes = orvo::video::v1::types;
namespace settings = orvo::desktop::videowall::v1::settings;
namespace hubmain = systems::orvo::hx27::grpc::v1::hub::main;
namespace hubobjects = systems::orvo::api::ecosystem::v2::hubsvc::commonmodels;
namespace deviceplug = systems::orvo::api::ecosystem::v2::commonmodels::device::common;
namespace lightprops = systems::orvo::api::ecosystem::v3::commonmodels::hub::device::light::properties;
namespace commonmodels = systems::orvo::api::ecosystem::v3::hx27svc::commonmodels;
namespace service = systems::orvo::api::ecosystem::v3::hx27svc::service;
namespace desktopcommon = systems::orvo::api::desktop::v2::common;

using Ptz = service::set_video_edge_channel_ptz_preset::SetVideoEdgeChannelPtzPresetRequest;
using AccessRequest = service::request_access_in_space::RequestAccessInSpaceRequest;

const GoldenCase kCloudAndMediaGoldenCases[] = {
    // Cloud stream services.
    {"SpacesListFirstPageSendsAPresentEmptySearchPhrase",
     build<service::stream_spaces_list::StreamSpacesListRequest>([](auto& m) {
         m.mutable_pagination_token()->set_forward_inclusive_pagination_token("");
         m.set_limit(91);
         m.set_search_phrase("");
         m.set_context_role(desktopcommon::user::CONTEXT_ROLE_KORDEL);
     }),
     "0a 02 12 00 10 5b 1a 00 20 01"},
    {"SpacesListWithoutSearchPhraseLeavesFieldThreeOut",
     build<service::stream_spaces_list::StreamSpacesListRequest>([](auto& m) { m.set_limit(91); }), "10 5b"},
    {"PeerConnectionLatencyUnderOneSecondHasOnlyNanos",
     build<service::stream_webrtc::StreamWebrtcRequest>([](auto& m) {
         auto* established = m.mutable_peer_connection_established();
         established->mutable_latency()->set_nanos(250000000);
         established->set_ice_candidate_type(desktopcommon::video::ICE_CANDIDATE_TYPE_REFLEXIVE);
     }),
     "32 09 0a 05 10 80 e5 9a 77 20 02"},
    {"CambarEmployeeRightsArePacked",
     build<service::stream_cambar::CambarEmployeeAccessRights>([](auto& m) {
         m.add_access_rights(commonmodels::company::EMPLOYEE_ACCESS_RIGHT_VIDEO_VIEW_LIVE_STREAM);
         m.add_access_rights(commonmodels::company::EMPLOYEE_ACCESS_RIGHT_VIDEO_VIEW_ARCHIVE);
         m.add_access_rights(commonmodels::company::EMPLOYEE_ACCESS_RIGHT_VIDEO_EXPORT_ARCHIVE);
     }),
     "0a 03 07 08 14"},
    {"CambarChannelSnapshotNameIsFieldSeven",
     build<service::stream_cambar::CambarVideoEdgeSnapshot::CambarChannelSnapshot>(
         [](auto& m) { m.set_name("n"); }),
     "3a 01 6e"},
    {"CambarRoomRenamedToEmpty",
     build<service::stream_cambar::CambarRoomUpdated>([](auto& m) {
         m.set_id("r");
         m.set_name("");
     }),
     "0a 01 72 12 00"},
    {"PermanentSpaceAccessIsAnEmptyFieldOne",
     build<AccessRequest::RequestedSpacePermissions>([](auto& m) { m.mutable_permanent(); }), "0a 00"},
    {"SpaceAccessForFourHoursIsPositionThree",
     build<AccessRequest>([](auto& m) {
         m.set_space_id("s");
         m.mutable_space_permissions()->mutable_temporary()->set_duration(
             AccessRequest::TEMPORARY_PERMISSIONS_DURATION_4_HOURS);
     }),
     "0a 01 73 12 04 12 02 08 03"},
    {"PermanentCameraRightsWithoutCamerasLeaveDurationOut",
     build<AccessRequest>([](auto& m) {
         auto* video = m.mutable_video_permissions();
         for (const auto permission :
              {desktopcommon::video::privacy::VIEW_LIVE_STREAM, desktopcommon::video::privacy::VIEW_ARCHIVE,
               desktopcommon::video::privacy::SOUND, desktopcommon::video::privacy::PTZ,
               desktopcommon::video::privacy::EXPORT_ARCHIVE})
             video->add_permissions(permission);
     }),
     "1a 07 12 05 01 02 04 03 05"},
    {"VideoWallChannelLimitZeroIsPresent",
     build<service::stream_multi_space_video_wall::VideoWall>([](auto& m) { m.set_channels_limit(0); }),
     "b8 3e 00"},
    {"VideoWallSubscribeOneKey",
     build<service::stream_multi_space_video_wall::StreamMultiSpaceVideoWallRequest>([](auto& m) {
         auto* key = m.mutable_subscribe_request()->add_channel_space_references();
         key->set_space_id("s");
         key->mutable_channel_reference()->set_video_edge_id("e");
         key->mutable_channel_reference()->set_channel_id("c");
     }),
     "0a 0d 0a 0b 0a 01 73 12 06 0a 01 65 12 01 63"},

    // Data channel and in-stream metadata.
    {"MaskOfTwoMarkedCells",
     build<mediatypes::Mask>([](auto& m) {
         m.set_width(3);
         m.set_height(2);
         m.set_data(bytesFromHex("00 01 00 00 00 01"));
     }),
     "08 03 10 02 1a 06 00 01 00 00 00 01"},
    {"PtzMoveLeftLeavesSpeedYOut",
     build<dcp::PtzMove>([](auto& m) {
         m.set_speed_x(-1);
         m.set_speed_y(0);
     }),
     "08 ff ff ff ff ff ff ff ff ff 01"},
    {"ClientPtzMoveWithTagAndSyncMarker",
     build<dcp::ClientMsg>([](auto& m) {
         m.set_tag(3);
         m.mutable_ptz_move()->set_speed_x(1);
         m.set_sync_marker(7);
     }),
     "08 03 a2 0b 02 08 01 c0 0c 07"},
    {"ClientHelloListsGzipOnly",
     build<dcp::ClientMsg>([](auto& m) { m.mutable_hello()->add_supported_compression_methods(dcp::CM_GZIP); }),
     "a2 06 03 0a 01 01"},
    {"ServerHelloWithAllCapabilities",
     build<dcp::ServerMsg>([](auto& m) {
         auto* hello = m.mutable_hello();
         hello->set_supports_archive_reopen(true);
         hello->set_supports_export_archive(true);
         hello->set_supports_archive_iframe_only_play(true);
     }),
     "ca 06 06 08 01 10 01 18 01"},
    {"ArchiveStatusWithSyncMarker",
     build<dcp::ServerMsg>([](auto& m) {
         m.set_tag(2);
         m.mutable_archive_status()->set_state(dcp::ArchivePlayerStatus::PS_PAUSED);
         m.set_sync_marker(5);
     }),
     "08 02 aa 06 02 08 02 c0 0c 05"},
    {"ExportAcknowledgementOfFirstItem",
     build<dcp::ClientMsg>([](auto& m) {
         m.set_tag(4);
         m.mutable_export_archive_next()->set_seq_no_ack(1);
     }),
     "08 04 92 08 02 08 01"},
    {"ActivityMotionOfOneAndAHalfSecondsEnded",
     build<metadata::A>([](auto& m) {
         m.mutable_motion();
         m.set_duration_ms(1500);
         m.set_ended(true);
     }),
     "0a 00 a0 06 dc 0b a8 06 01"},
    {"RadarZonesAreFieldOneHundred",
     build<metadata::RadarMotion>([](auto& m) {
         m.set_detected(true);
         auto* zone = m.mutable_detected_zones()->add_zones();
         zone->set_x(1);
         zone->set_y(2);
     }),
     "08 01 a2 06 06 0a 04 08 01 10 02"},
    {"PirMotionWithRawData",
     build<metadata::PirMotion>([](auto& m) { m.mutable_raw_pir_data()->set_data("\x7f"); }), "12 03 0a 01 7f"},

    // Hub objects, the legacy hub command and the keep-alive.
    {"DeviceAppearanceAllDefaultIsEmpty",
     build<hubobjects::device::common::DeviceAppearance>([](auto&) {}), ""},
    {"DeviceAppearanceUkWithPlugG",
     build<hubobjects::device::common::DeviceAppearance>([](auto& m) {
         m.set_device_appearance_type(hubobjects::device::common::DeviceAppearance::DEVICE_APPEARANCE_TYPE_UK);
         m.set_device_power_plug_type(deviceplug::DEVICE_POWER_PLUG_TYPE_G);
     }),
     "08 02 10 06"},
    {"ObjectTypeUnsetIsEmpty", build<hubobjects::ObjectType>([](auto&) {}), ""},
    {"ObjectTypeModelOne", build<hubobjects::ObjectType>([](auto& m) { m.mutable_object_model_1(); }), "0a 00"},
    {"ObjectTypeSocket", build<hubobjects::ObjectType>([](auto& m) { m.mutable_socket(); }), "e2 01 00"},
    {"ObjectTypeValveBase", build<hubobjects::ObjectType>([](auto& m) { m.mutable_valvora_base(); }), "ba 06 00"},
    {"ObjectTypeValve", build<hubobjects::ObjectType>([](auto& m) { m.mutable_valvora(); }), "c2 06 00"},
    {"ObjectTypeLastModel", build<hubobjects::ObjectType>([](auto& m) { m.mutable_en54_va_blue(); }), "82 12 00"},
    {"CommonHubDeviceWithPresentEmptyObjectType",
     build<commonmodels::hub::device::light::LightCommonHubDevice>([](auto& m) { m.mutable_object_type(); }),
     "1a 00"},
    {"ValveOnCommand",
     build<hubmain::HubCommand>([](auto& m) {
         m.set_hub_id("h");
         auto* command = m.mutable_device_command();
         command->set_device_id("d");
         command->set_type(hubmain::DeviceCommand::SWITCH_ON);
         command->set_device_type(hubmain::VALVORA);
     }),
     "0a 01 68 82 2d 07 0a 01 64 10 06 18 48"},
    {"ValveOffCommand",
     build<hubmain::HubCommand>([](auto& m) {
         m.set_hub_id("h");
         auto* command = m.mutable_device_command();
         command->set_device_id("d");
         command->set_type(hubmain::DeviceCommand::SWITCH_OFF);
         command->set_device_type(hubmain::VALVORA);
     }),
     "0a 01 68 82 2d 07 0a 01 64 10 07 18 48"},
    {"HubCommandWithoutDeviceCommand", build<hubmain::HubCommand>([](auto& m) { m.set_hub_id("h"); }), "0a 01 68"},
    {"HubCommandEmpty", build<hubmain::HubCommand>([](auto&) {}), ""},
    {"DeviceCommandZeroFieldsAreLeftOut", build<hubmain::DeviceCommand>([](auto&) {}), ""},
    {"HubResultSuccessIsPresent",
     build<hubmain::HubCommand::Result>([](auto& m) { m.set_answer(hubmain::HubCommand::SUCCESS); }), "08 00"},
    {"HubResultLockedForCompany",
     build<hubmain::HubCommand::Result>([](auto& m) { m.set_answer(hubmain::HubCommand::HUB_LOCKED_FOR_COMPANY); }),
     "08 e9 07"},
    {"HubResultWithoutAnswer", build<hubmain::HubCommand::Result>([](auto&) {}), ""},
    {"PingWholeSeconds", build<Ping>([](auto& m) { m.mutable_timestamp()->set_seconds(1700000000); }),
     "0a 06 08 80 e2 cf aa 06"},
    {"PongWithEpochPingTimestamp", build<Pong>([](auto& m) { m.mutable_ping_timestamp(); }), "0a 00"},
    {"ValveChannelOnStuckWithLeakage",
     build<lightprops::ValvoraChannel>([](auto& m) {
         m.set_id(lightprops::ValvoraChannel::CHANNEL_ID_1);
         m.set_state(lightprops::ValvoraChannel::STATE_ON);
         m.add_malfunctions(lightprops::ValvoraChannel::MALFUNCTION_IS_STUCK);
         m.add_disabled_reasons(lightprops::ValvoraChannel::DISABLED_REASON_LEAKAGE_DETECTED);
     }),
     "08 01 10 03 22 01 02 2a 01 01"},
    {"RollerIdleFullyClosed",
     build<lightprops::RollerPosition>([](auto& m) { m.mutable_idle()->mutable_fully_closed(); }), "0a 02 1a 00"},
    {"RollerMovingClosing",
     build<lightprops::RollerPosition>([](auto& m) {
         m.mutable_moving()->set_direction(lightprops::RollerPosition::DIRECTION_CLOSING);
     }),
     "12 02 08 02"},
    {"ActionTimerPendingOneMinute",
     build<lightprops::ActionTimer>([](auto& m) { m.mutable_pending()->set_period_seconds(60); }), "12 02 08 3c"},
    {"ActionTimerWithoutCase", build<lightprops::ActionTimer>([](auto&) {}), ""},

    // Cloud request services.
    {"SetPresetAsTheControlSendsIt",
     build<Ptz>([](auto& m) {
         m.set_space_id("s");
         m.set_video_edge_id("e");
         m.set_channel_id("c");
         m.set_preset_id("p");
     }),
     "0a 01 73 12 01 65 1a 01 63 22 01 70"},
    {"SetPresetWithPresentEmptyName",
     build<Ptz>([](auto& m) {
         m.set_space_id("s");
         m.set_video_edge_id("e");
         m.set_channel_id("c");
         m.set_preset_id("p");
         m.set_preset_name("");
     }),
     "0a 01 73 12 01 65 1a 01 63 22 01 70 2a 00"},
    {"AddPresetWithEmptyNameLeavesFieldFourOut",
     build<service::add_video_edge_channel_ptz_preset::AddVideoEdgeChannelPtzPresetRequest>([](auto& m) {
         m.set_space_id("s");
         m.set_preset_name("");
     }),
     "0a 01 73"},
    {"LightDeviceProfileWritesFieldsInNumberOrder",
     build<commonmodels::space::device::light::LightDeviceProfile>([](auto& m) {
         m.add_states(commonmodels::space::device::light::LIGHT_DEVICE_STATE_LOCKED);
         m.add_states(commonmodels::space::device::light::LIGHT_DEVICE_STATE_OFFLINE);
         m.set_device_index(1);
         m.set_marketing_device_index(2);
         m.set_bypassed(true);
         m.set_device_marketing_id("m");
     }),
     "42 02 01 09 58 01 60 01 7a 01 6d 80 01 02"},
    {"AutomationFailureWritesErrorBeforeMessage",
     build<service::stream_home_automation_control::StreamHomeAutomationControlResponse::Failure>([](auto& m) {
         m.set_message("m");
         m.mutable_not_found();
     }),
     "1a 00 a2 06 01 6d"},
    {"UnknownFeedbackReportIsAnEmptyDetailsField",
     build<service::send_feedback_on_video_functionality::SendFeedbackOnVideoFunctionalityRequest>(
         [](auto& m) { m.mutable_detection_feedback_details(); }),
     "22 00"},
    {"RingBellAccept",
     build<service::update_ring_bell_event::UpdateRingBellEventRequest>([](auto& m) {
         m.set_video_edge_id("e");
         m.set_channel_id("c");
         m.set_space_id("s");
         m.mutable_accept();
     }),
     "0a 01 65 12 01 63 1a 01 73 a2 06 00"},
    {"RingBellDecline",
     build<service::update_ring_bell_event::UpdateRingBellEventRequest>([](auto& m) {
         m.set_video_edge_id("e");
         m.set_channel_id("c");
         m.set_space_id("s");
         m.mutable_decline();
     }),
     "0a 01 65 12 01 63 1a 01 73 aa 06 00"},
};

INSTANTIATE_TEST_SUITE_P(CloudAndMediaSchemas, GoldenEncoding, testing::ValuesIn(kCloudAndMediaGoldenCases),
                         [](const auto& info) { return info.param.name; });

const ReaderCase kCloudAndMediaReaderCases[] = {
    {"CambarRightsUnpacked",
     build<service::stream_cambar::CambarEmployeeAccessRights>([](auto& m) {
         m.add_access_rights(commonmodels::company::EMPLOYEE_ACCESS_RIGHT_VIDEO_VIEW_LIVE_STREAM);
         m.add_access_rights(commonmodels::company::EMPLOYEE_ACCESS_RIGHT_VIDEO_PTZ);
     }),
     "08 07 08 0a", "0a 02 07 0a"},
    {"ValveListsUnpacked",
     build<lightprops::ValvoraChannel>([](auto& m) {
         m.set_id(lightprops::ValvoraChannel::CHANNEL_ID_1);
         m.set_state(lightprops::ValvoraChannel::STATE_ON);
         m.add_malfunctions(lightprops::ValvoraChannel::MALFUNCTION_IS_STUCK);
         m.add_disabled_reasons(lightprops::ValvoraChannel::DISABLED_REASON_LEAKAGE_DETECTED);
     }),
     "08 01 10 03 20 02 28 01", "08 01 10 03 22 01 02 2a 01 01"},
    {"LightStatesUnpacked",
     build<commonmodels::space::device::light::LightDeviceProfile>([](auto& m) {
         m.add_states(commonmodels::space::device::light::LIGHT_DEVICE_STATE_SUSPENDED);
         m.add_states(commonmodels::space::device::light::LIGHT_DEVICE_STATE_WALK_TEST);
     }),
     "40 02 40 0b", "42 02 02 0b"},
    {"ObjectTypeLastAlternativeHolds",
     build<hubobjects::ObjectType>([](auto& m) { m.mutable_socket(); }), "0a 00 e2 01 00", "e2 01 00"},
    {"UndeclaredValveMalfunctionIsKept",
     build<lightprops::ValvoraChannel>([](auto& m) { m.add_malfunctions(static_cast<lightprops::ValvoraChannel::Malfunction>(5)); }),
     "20 05", "22 01 05"},
    {"UndeclaredHubAnswerIsKept",
     build<hubmain::HubCommand::Result>([](auto& m) { m.set_answer(static_cast<hubmain::HubCommand::Answer>(23)); }),
     "08 17", "08 17"},
};

INSTANTIATE_TEST_SUITE_P(CloudAndMediaSchemas, ReaderForms, testing::ValuesIn(kCloudAndMediaReaderCases),
                         [](const auto& info) { return info.param.name; });

std::string littleEndian32(std::uint32_t value)
{
    return {static_cast<char>(value & 0xff), static_cast<char>((value >> 8) & 0xff),
            static_cast<char>((value >> 16) & 0xff), static_cast<char>(value >> 24)};
}

TEST(GoldenDataChannelFrame, HelloFrameCountsItsOwnLengthPrefix)
{
    // A frame is a 32-bit little-endian length of the whole frame, prefix included, then the
    // envelope.
    dcp::ClientMsg hello;
    hello.mutable_hello()->add_supported_compression_methods(dcp::CM_GZIP);
    const std::string payload = hello.SerializeAsString();
    const std::string frame = littleEndian32(static_cast<std::uint32_t>(payload.size() + 4)) + payload;
    EXPECT_EQ(hexFromBytes(frame), "0a 00 00 00 a2 06 03 0a 01 01");
}

TEST(GoldenDataChannelFrame, CompressedTimelineUnwrapsToTheSameTimeline)
{
    dcp::ServerMsg::Uncompressed content;
    auto* timeline = content.mutable_archive_timeline();
    timeline->set_update_type(dcp::ArchiveTimeline::REPLACE);
    timeline->mutable_ts_range()->mutable_min_value()->set_seconds(1700000000);
    timeline->set_seconds(bytesFromHex("01 01 00 81 02"));

    std::string compressed;
    {
        google::protobuf::io::StringOutputStream sink(&compressed);
        google::protobuf::io::GzipOutputStream gzip(&sink);
        ASSERT_TRUE(content.SerializeToZeroCopyStream(&gzip));
        ASSERT_TRUE(gzip.Close());
    }
    ASSERT_GE(compressed.size(), 2U);
    EXPECT_EQ(hexFromBytes(compressed.substr(0, 2)), "1f 8b");

    dcp::ServerMsg message;
    message.set_tag(1);
    message.mutable_compressed()->set_method(dcp::CM_GZIP);
    message.mutable_compressed()->set_data(compressed);
    dcp::ServerMsg received;
    ASSERT_TRUE(received.ParseFromString(message.SerializeAsString()));
    ASSERT_EQ(received.msg_union_case(), dcp::ServerMsg::kCompressed);

    google::protobuf::io::ArrayInputStream source(received.compressed().data().data(),
                                                  static_cast<int>(received.compressed().data().size()));
    google::protobuf::io::GzipInputStream gunzip(&source, google::protobuf::io::GzipInputStream::AUTO);
    dcp::ServerMsg::Uncompressed unwrapped;
    ASSERT_TRUE(unwrapped.ParseFromZeroCopyStream(&gunzip));
    EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(unwrapped, content));
}

settings::PersistedSettings fullSettingsRecord()
{
    settings::PersistedSettings record;
    auto* ui = record.mutable_ui();
    ui->set_screenshot_save_path("/home/u/Pictures/Ekran görüntüleri");
    auto* player = ui->add_player_settings();
    player->set_video_edge_id("e1");
    player->set_channel_id("0");
    player->set_main_stream_width(1920);
    player->set_main_stream_height(1080);
    player->set_source_video_edge_id("nvr");
    player->set_source_channel_id("3");
    player->set_source_type("nvr_source");
    ui->add_player_settings()->set_video_edge_id("e2");
    auto* position = ui->mutable_archive_position();
    position->set_zoom_level(3);
    position->mutable_cursor_timestamp()->set_seconds(1700000000);
    position->mutable_cursor_timestamp()->set_nanos(123456000);
    position->mutable_timeline_left_timestamp()->set_seconds(1699990000);
    position->mutable_saved_at()->set_seconds(1700000100);
    auto& windows = (*ui->mutable_multi_space_windows())["u1_c9"];
    auto& window = (*windows.mutable_windows_by_monitor_id())["DP-1"];
    window.set_tab_id("{00000000-0000-0000-0000-000000000001}");
    window.set_is_active(true);
    window.set_cambar_space_id("s1");
    (*windows.mutable_windows_by_monitor_id())["HDMI-2"].set_tab_id("t2");
    (*ui->mutable_multi_space_windows())["u1_"];
    ui->mutable_ptz()->set_hide_onboarding(true);
    ui->set_dummy("kept");
    auto* tabs = record.mutable_tabs()->add_user_tabs();
    tabs->set_user_id("u1");
    tabs->set_company_id("c9");
    tabs->add_tabs()->set_id("{00000000-0000-0000-0000-000000000001}");
    auto* slideshows = record.mutable_slideshows()->add_user_slideshows();
    slideshows->set_user_id("u1");
    slideshows->add_slideshows()->set_id("show");
    slideshows->set_interval_seconds(5);
    return record;
}

TEST(PersistedSettingsRecord, RoundTripsThroughItsBinaryEncoding)
{
    const settings::PersistedSettings record = fullSettingsRecord();
    std::string bytes;
    ASSERT_TRUE(record.SerializeToString(&bytes));
    settings::PersistedSettings read;
    ASSERT_TRUE(read.ParseFromString(bytes));
    EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(read, record)) << read.DebugString();
    EXPECT_EQ(read.ui().multi_space_windows().at("u1_c9").windows_by_monitor_id().at("DP-1").cambar_space_id(), "s1");
    EXPECT_EQ(read.ui().multi_space_windows().count("u1_"), 1U);
    EXPECT_EQ(read.ui().dummy(), "kept");

    // A change anywhere in the record makes it differ, which is what decides whether to save.
    settings::PersistedSettings changed = read;
    (*changed.mutable_ui()->mutable_multi_space_windows())["u1_c9"].mutable_windows_by_monitor_id()->erase("HDMI-2");
    EXPECT_FALSE(google::protobuf::util::MessageDifferencer::Equals(changed, record));
}

TEST(PersistedSettingsRecord, RoundTripsThroughOneGzipStream)
{
    const settings::PersistedSettings record = fullSettingsRecord();
    std::string stored;
    {
        google::protobuf::io::StringOutputStream sink(&stored);
        google::protobuf::io::GzipOutputStream::Options options;
        options.format = google::protobuf::io::GzipOutputStream::GZIP;
        google::protobuf::io::GzipOutputStream gzip(&sink, options);
        ASSERT_TRUE(record.SerializeToZeroCopyStream(&gzip));
        ASSERT_TRUE(gzip.Close());
    }
    EXPECT_EQ(hexFromBytes(stored.substr(0, 2)), "1f 8b");

    google::protobuf::io::ArrayInputStream source(stored.data(), static_cast<int>(stored.size()));
    google::protobuf::io::GzipInputStream gunzip(&source, google::protobuf::io::GzipInputStream::GZIP);
    settings::PersistedSettings read;
    ASSERT_TRUE(read.ParseFromZeroCopyStream(&gunzip));
    EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(read, record));
}

TEST(PersistedSettingsRecord, NumbersThatAreNotDeclared)
{
    // PersistedUI has no field 4 and PlayerSettings no field 1; values under those numbers survive.
    settings::PersistedUI ui;
    ASSERT_TRUE(ui.ParseFromString(bytesFromHex("22 01 78 ba 3e 01 64")));
    EXPECT_EQ(ui.dummy(), "d");
    EXPECT_EQ(ui.GetReflection()->GetUnknownFields(ui).field_count(), 1);
    EXPECT_EQ(hexFromBytes(ui.SerializeAsString()), "ba 3e 01 64 22 01 78");
}

} // namespace
