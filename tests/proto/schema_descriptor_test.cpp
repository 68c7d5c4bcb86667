// The parts of the schemas that a peer relies on but that no encoding test shows: field numbers
// and declaration order, explicit presence, reserved numbers, service method paths and streaming
// flags, and the custom logging options.

#include "descriptor_fields.h"
#include "wire_bytes.h"

#include <string>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>

#include "orvo/desktop/videowall/v1/debug/service.pb.h"
#include "orvo/desktop/videowall/v1/ipc/service.pb.h"
#include "systems/orvo/logging/proto/formatting_options.pb.h"
#include "systems/orvo/logging/proto/log_marker.pb.h"
#include "v2/common/image/image.pb.h"
#include "v2/common/space/lite_space.pb.h"
#include "v2/common/space/member/hub_standalone_device_permissions.pb.h"
#include "v2/common/space/member/hub_standalone_device_extended_permission.pb.h"
#include "v2/common/space/member/space_permissions.pb.h"
#include "v2/common/space/room/room.pb.h"
#include "v2/common/space/space.pb.h"
#include "v2/common/video/privacy/video_edge_permissions.pb.h"
#include "v2/common/video/videoedge/video_edge.pb.h"
#include "v2/common/video/webrtc/stream.pb.h"
#include "v2/space/space_service.pb.h"
#include "v3/hx27svc/commonmodels/response.pb.h"

namespace {

using google::protobuf::Descriptor;
using google::protobuf::DescriptorPool;
using google::protobuf::FieldDescriptor;
using mosaiq::test::bytesFromHex;
using mosaiq::test::hexFromBytes;

// By pointer to text, so that no temporary is bound to the argument of a function that returns a
// reference.
const Descriptor& message(const char* fullName)
{
    const Descriptor* descriptor = DescriptorPool::generated_pool()->FindMessageTypeByName(fullName);
    if (descriptor == nullptr)
        throw std::runtime_error(std::string("no message ") + fullName);
    return *descriptor;
}

using mosaiq::test::Fields;
using mosaiq::test::fieldsInDeclarationOrder;
using mosaiq::test::reservedRanges;

TEST(LinkAndModelDescriptors, RequestEnvelopeCasesRunOneToTenInTableOrder)
{
    const Descriptor& request = message("orvo.desktop.videowall.v1.ipc.VideowallRequest");
    ASSERT_EQ(request.oneof_decl_count(), 1);
    EXPECT_EQ(request.oneof_decl(0)->name(), "request");
    EXPECT_EQ(fieldsInDeclarationOrder(request),
              (Fields{{"cloud_service_command", 1},
                      {"ui_service_command", 2},
                      {"channel_preview_service_command", 3},
                      {"video_widget_ui_service_command", 4},
                      {"user_settings_service_command", 5},
                      {"doorbell_call_service_command", 6},
                      {"live_stream_service_command", 7},
                      {"simulate_crash_command", 8},
                      {"monitors_service_command", 9},
                      {"direct_export_service_command", 10}}));
    // Declared for the other side only: present in the descriptor, carried by no field.
    const Descriptor* shutdown = request.FindNestedTypeByName("Shutdown");
    ASSERT_NE(shutdown, nullptr);
    EXPECT_EQ(shutdown->FindFieldByName("force")->number(), 1);
}

TEST(LinkAndModelDescriptors, SourceIdLivesInTheIpcPackageUnderTheTypesFolder)
{
    const Descriptor& sourceId = message("orvo.desktop.videowall.v1.ipc.SourceId");
    EXPECT_EQ(sourceId.file()->name(), "orvo/desktop/videowall/v1/types/source_id.proto");
    EXPECT_EQ(DescriptorPool::generated_pool()->FindMessageTypeByName("orvo.desktop.videowall.v1.types.SourceId"),
              nullptr);
}

struct OptionalField
{
    std::string message;
    std::string field;
    int number;
    std::string syntheticOneof;
};

TEST(LinkAndModelDescriptors, OptionalFieldsHaveExplicitPresenceThroughSyntheticOneofs)
{
    const std::vector<OptionalField> cases = {
        {"orvo.desktop.videowall.v1.ipc.VideoWidgetUIServiceCommand.OpenWindow", "camera_name", 10,
         "_camera_name"},
        {"orvo.desktop.videowall.v1.ipc.MonitorsServiceCommand.Open", "monitor_id", 1, "_monitor_id"},
        {"orvo.desktop.videowall.v1.ipc.MonitorsServiceCommand.SaveAndClose", "monitor_id", 1, "_monitor_id"},
        {"orvo.desktop.videowall.v1.ipc.MonitorsServiceCommand.DiscardAndClose", "monitor_id", 1, "_monitor_id"},
        {"systems.orvo.api.desktop.v2.common.space.LiteSpace", "hub_id", 999, "_hub_id"},
        {"systems.orvo.api.desktop.v2.common.space.member.SpacePermissions", "expiredAt", 3, "_expiredAt"},
        {"systems.orvo.api.desktop.v2.common.space.member.PhotoOnDemandDevicePermissions.AfterAlarm",
         "configured_time_to_capture_photo_minutes", 2, "_configured_time_to_capture_photo_minutes"},
        {"systems.orvo.api.desktop.v2.common.video.videoedge.about.Constraints", "channels_number", 1,
         "_channels_number"},
        {"systems.orvo.api.desktop.v2.common.video.videoedge.channel.spacesettings.VideoEdgeChannelSpaceSettings",
         "group_id", 2, "_group_id"},
        {"systems.orvo.api.desktop.v2.common.video.videoedge.detector.MotionDetectorSettings.Mask", "min_count", 5,
         "_min_count"},
        {"systems.orvo.api.desktop.v2.common.video.videoedge.detector.ObjectDetectorSettings.ClassSettings",
         "sensitivity", 4, "_sensitivity"},
        {"systems.orvo.api.desktop.v2.common.video.videoedge.mediadevice.VideoCapabilities.OSDOptions.TextOptions",
         "date_and_time_max_count", 4, "_date_and_time_max_count"},
        {"systems.orvo.api.desktop.v2.common.video.videoedge.mediadevice.VideoSettings", "sharpness", 6,
         "_sharpness"},
        {"systems.orvo.api.desktop.v2.common.video.videoedge.mediadevice.VideoSettings.Exposure.AutoMode",
         "exposure_compensation", 5, "_exposure_compensation"},
        {"systems.orvo.api.desktop.v2.common.video.videoedge.mediadevice.AudioSettings", "test_ignore_mic_purifier",
         8, "_test_ignore_mic_purifier"},
        {"systems.orvo.api.desktop.v2.common.video.videoedge.system.SystemInfo", "lid_closed", 1, "_lid_closed"},
    };
    for (const auto& optional : cases) {
        SCOPED_TRACE(optional.message + "." + optional.field);
        const FieldDescriptor* field = message(optional.message.c_str()).FindFieldByName(optional.field);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->number(), optional.number);
        EXPECT_TRUE(field->has_optional_keyword());
        EXPECT_TRUE(field->has_presence());
        ASSERT_NE(field->containing_oneof(), nullptr);
        EXPECT_EQ(field->containing_oneof()->name(), optional.syntheticOneof);
    }
    // The real oneof comes first; the synthetic one follows it.
    const Descriptor& openWindow = message("orvo.desktop.videowall.v1.ipc.VideoWidgetUIServiceCommand.OpenWindow");
    ASSERT_EQ(openWindow.oneof_decl_count(), 2);
    EXPECT_EQ(openWindow.oneof_decl(0)->name(), "mode");
    EXPECT_EQ(openWindow.real_oneof_decl_count(), 1);
    EXPECT_EQ(openWindow.FindFieldByName("ezviz")->number(), 7);
    EXPECT_EQ(openWindow.FindFieldByNumber(3), nullptr);
    EXPECT_EQ(openWindow.FindFieldByNumber(8), nullptr);
    EXPECT_EQ(openWindow.FindFieldByNumber(9), nullptr);
    // A oneof member that is an enum has presence too.
    const Descriptor& meteringArea =
        message("systems.orvo.api.desktop.v2.common.video.videoedge.mediadevice.VideoSettings.ExposureMeteringArea");
    EXPECT_TRUE(meteringArea.FindFieldByName("predefined")->has_presence());
    EXPECT_EQ(meteringArea.FindFieldByName("predefined")->containing_oneof()->name(), "night_mode_union");
}

TEST(LinkAndModelDescriptors, DeclarationOrderThatDiffersFromNumberOrder)
{
    EXPECT_EQ(fieldsInDeclarationOrder(message("systems.orvo.api.desktop.v2.common.space.LiteSpace")),
              (Fields{{"id", 1},
                      {"profile", 2},
                      {"malfunctions_count", 3},
                      {"sorting_key", 8},
                      {"pagination_token", 10},
                      {"hub_connection_status", 998},
                      {"bsm_status", 1000},
                      {"hub_id", 999}}));
    EXPECT_EQ(fieldsInDeclarationOrder(
                  message("systems.orvo.api.desktop.v2.common.space.member.HubStandaloneDevicePermissions")),
              (Fields{{"hub_id", 2},
                      {"hub_permissions", 1},
                      {"hub_restore_after_alarm_permissions", 3},
                      {"hub_permissions_extended", 4},
                      {"photo_on_demand_device_permissions", 5}}));
    EXPECT_EQ(
        fieldsInDeclarationOrder(message("systems.orvo.api.desktop.v2.common.video.videoedge.mediadevice.VideoSettings")),
        (Fields{{"brightness", 1},       {"contrast", 2},      {"saturation", 3},
                {"sharpness", 6},        {"blc", 7},           {"white_balance", 8},
                {"wdr", 9},              {"exposure", 10},     {"ircut_filter", 11},
                {"osd", 12},             {"transform", 13},    {"ir_illumination", 14},
                {"privacy_masks", 15},   {"exposure_metering_area", 16},
                {"main", 4},             {"sub", 5},           {"anti_flicker", 17},
                {"noise_reduction", 18}}));
    EXPECT_EQ(fieldsInDeclarationOrder(message("systems.orvo.api.desktop.v2.common.video.webrtc.Stream")),
              (Fields{{"id", 1},
                      {"channel_guid", 2},
                      {"device_info", 8},
                      {"dcp_tag", 3},
                      {"type", 4},
                      {"filter", 5},
                      {"live", 6},
                      {"archive", 7},
                      {"export_archive", 9}}));

    const auto* flag = DescriptorPool::generated_pool()->FindEnumTypeByName(
        "systems.orvo.api.desktop.v2.common.video.videoedge.mediadevice.VideoCapabilities.Flag");
    ASSERT_NE(flag, nullptr);
    ASSERT_EQ(flag->value_count(), 26);
    EXPECT_EQ(flag->value(3)->name(), "HAVE_ANALYTICS_STREAM");
    EXPECT_EQ(flag->value(3)->number(), 16);
    EXPECT_EQ(flag->value(4)->name(), "HAVE_PTZ");
    EXPECT_EQ(flag->value(4)->number(), 19);
    EXPECT_EQ(flag->value(5)->name(), "CAN_SET_BITRATE");

    const Descriptor& currentMember = message("systems.orvo.api.desktop.v2.common.space.CurrentMember");
    ASSERT_EQ(currentMember.nested_type_count(), 4);
    EXPECT_EQ(currentMember.nested_type(0)->name(), "KordelCurrentMember");
    EXPECT_EQ(currentMember.nested_type(1)->name(), "UserCurrentMember");
    EXPECT_EQ(currentMember.nested_type(2)->name(), "EmployeeCurrentMember");
    EXPECT_EQ(currentMember.nested_type(3)->name(), "AccessRights");
}

TEST(LinkAndModelDescriptors, NumbersThatAreEasyToGetWrong)
{
    const Descriptor& space = message("systems.orvo.api.desktop.v2.common.space.Space");
    EXPECT_EQ(space.FindFieldByName("current_member")->number(), 41);
    EXPECT_EQ(space.FindFieldByName("space_capabilities")->number(), 200);

    const Descriptor& errorCause = message("systems.orvo.api.ecosystem.v3.hx27svc.commonmodels.ErrorCause");
    EXPECT_EQ(errorCause.FindFieldByNumber(34), nullptr);
    EXPECT_EQ(errorCause.FindFieldByName("walk_test_in_progress")->number(), 33);
    EXPECT_EQ(errorCause.FindFieldByName("zone_test_in_progress")->number(), 35);
    EXPECT_EQ(errorCause.FindFieldByName("id_already_added")->number(), 44);
    EXPECT_EQ(errorCause.FindFieldByName("source")->number(), 1000);
    EXPECT_EQ(errorCause.FindFieldByName("source")->containing_oneof()->name(), "details");
    EXPECT_EQ(errorCause.FindFieldByName("hub_scan")->containing_oneof()->name(), "cause");
    EXPECT_EQ(reservedRanges(errorCause).size(), 0U);

    const auto* pool = DescriptorPool::generated_pool();
    const auto* ringDepth =
        pool->FindEnumTypeByName("systems.orvo.api.desktop.v2.common.video.videoedge.archive.MaxRingDepth");
    EXPECT_EQ(ringDepth->FindValueByName("MAX_RING_DEPTH_7_DAYS")->number(), 4);
    EXPECT_EQ(ringDepth->FindValueByName("MAX_RING_DEPTH_UNLIMITED")->number(), 100);
    const auto* rotation =
        pool->FindEnumTypeByName("systems.orvo.api.desktop.v2.common.video.videoedge.mediadevice.Rotation");
    EXPECT_EQ(rotation->FindValueByName("ROTATION_90")->number(), 2);
    const auto* extended =
        pool->FindEnumTypeByName("systems.orvo.api.desktop.v2.common.space.member.HubStandaloneDevicePermissionExtended");
    EXPECT_EQ(extended->value_count(), 33);
    EXPECT_EQ(extended->FindValueByName("HUB_STANDALONE_DEVICE_PERMISSION_EXTENDED_RESERVED_2")->number(), 3);
    EXPECT_EQ(extended->FindValueByName("HUB_STANDALONE_DEVICE_PERMISSION_EXTENDED_SIREN_FAULT")->number(), 28);
    EXPECT_EQ(extended->FindValueByName("HUB_STANDALONE_DEVICE_PERMISSION_EXTENDED_RESERVED_31")->number(), 32);
    const auto* resolution = pool->FindEnumTypeByName("systems.orvo.api.desktop.v2.common.image.Images.Image.Resolution");
    EXPECT_EQ(resolution->FindValueByName("_64x64")->number(), 3);

    // Two different messages share the short name MediaDeviceInfo.
    EXPECT_EQ(message("systems.orvo.api.desktop.v2.common.video.videoedge.channel.MediaDeviceInfo").field_count(), 2);
    EXPECT_EQ(message("systems.orvo.api.desktop.v2.common.video.videoedge.mediadevice.MediaDeviceInfo").field_count(),
              1);
}

TEST(LinkAndModelDescriptors, DeviceTypeValueNamesAreSpelledExactly)
{
    const auto* type =
        DescriptorPool::generated_pool()->FindEnumTypeByName("systems.orvo.api.desktop.v2.common.video.videoedge.about.About.Type");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->value_count(), 27);
    EXPECT_EQ(type->FindValueByNumber(4)->name(), "DOME_MODEL_4");
    EXPECT_EQ(type->FindValueByNumber(17)->name(), "TURRET_MODEL_17");
    EXPECT_EQ(type->FindValueByNumber(28)->name(), "BATTERY_MODEL_28");
    EXPECT_EQ(type->FindValueByNumber(10), nullptr);
    EXPECT_EQ(type->FindValueByNumber(14), nullptr);
    ASSERT_EQ(type->reserved_range_count(), 2);
    EXPECT_EQ(type->reserved_range(0)->start, 10);
    EXPECT_EQ(type->reserved_range(0)->end, 10);
    EXPECT_EQ(type->reserved_range(1)->start, 14);
    EXPECT_EQ(type->reserved_range(1)->end, 14);
    // The user interface treats every name that contains NVR as a recorder.
    for (const int recorder : {1, 7, 8, 9, 11, 12, 13, 15, 16})
        EXPECT_NE(type->FindValueByNumber(recorder)->name().find("NVR"), std::string::npos) << recorder;
    for (const int camera : {2, 3, 4, 5, 6, 17, 20, 23, 28})
        EXPECT_EQ(type->FindValueByNumber(camera)->name().find("NVR"), std::string::npos) << camera;
    const auto* color = DescriptorPool::generated_pool()->FindEnumTypeByName(
        "systems.orvo.api.desktop.v2.common.video.videoedge.about.About.Color");
    EXPECT_EQ(color->FindValueByNumber(4)->name(), "GRAPHITE");
    EXPECT_EQ(color->FindValueByNumber(5), nullptr);
}

struct ReservedCase
{
    std::string message;
    std::vector<std::pair<int, int>> ranges; // descriptor form: end exclusive
    std::string bytesWithReservedField;
};

TEST(LinkAndModelDescriptors, ReservedNumbersAreDeclaredAndSurviveAsUnknownFields)
{
    const std::vector<ReservedCase> cases = {
        {"systems.orvo.api.desktop.v2.common.space.room.Room", {{4, 5}}, "0a 01 72 22 01 78"},
        {"systems.orvo.api.desktop.v2.common.space.LiteSpace", {{5, 6}, {7, 8}}, "0a 01 73 28 07 3a 02 68 69"},
        {"systems.orvo.api.desktop.v2.common.video.videoedge.channel.Channel",
         {{101, 102}, {102, 103}},
         "0a 01 63 a8 06 01 b2 06 00"},
        {"systems.orvo.api.desktop.v2.common.video.videoedge.channel.CloudArchiveSource", {{3, 4}}, "0a 01 65 18 0e"},
        {"systems.orvo.api.desktop.v2.common.video.privacy.ChannelPermissions", {{3, 4}},
         "0a 01 63 22 00 1a 02 08 01"},
        {"systems.orvo.api.desktop.v2.common.video.privacy.VideoEdgePermissions", {{2, 3}}, "0a 01 64 12 00"},
        {"systems.orvo.api.desktop.v2.common.video.webrtc.Stream.Archive", {{2, 3}}, "22 01 67 10 05"},
    };
    for (const auto& reserved : cases) {
        SCOPED_TRACE(reserved.message);
        const Descriptor& descriptor = message(reserved.message.c_str());
        EXPECT_EQ(reservedRanges(descriptor), reserved.ranges);

        const auto* prototype = google::protobuf::MessageFactory::generated_factory()->GetPrototype(&descriptor);
        std::unique_ptr<google::protobuf::Message> parsed(prototype->New());
        const std::string input = bytesFromHex(reserved.bytesWithReservedField);
        ASSERT_TRUE(parsed->ParseFromString(input));
        const auto& unknown = parsed->GetReflection()->GetUnknownFields(*parsed);
        ASSERT_GE(unknown.field_count(), 1);
        for (int i = 0; i < unknown.field_count(); ++i)
            EXPECT_TRUE(descriptor.IsReservedNumber(unknown.field(i).number())) << unknown.field(i).number();
        // Unknown fields are written after the known ones.
        std::string written;
        ASSERT_TRUE(parsed->SerializeToString(&written));
        std::unique_ptr<google::protobuf::Message> reparsed(prototype->New());
        ASSERT_TRUE(reparsed->ParseFromString(written));
        EXPECT_EQ(hexFromBytes(reparsed->SerializeAsString()), hexFromBytes(written));
        EXPECT_EQ(written.size(), input.size());
    }
}

TEST(LinkAndModelDescriptors, ReservedFieldOfChannelPermissionsIsWrittenAfterGranted)
{
    // Field 3 stands between active (2) and granted (4) on the wire it came from, and after
    // granted once written again.
    systems::orvo::api::desktop::v2::common::video::privacy::ChannelPermissions permissions;
    ASSERT_TRUE(permissions.ParseFromString(bytesFromHex("12 00 1a 01 7a 22 00")));
    EXPECT_EQ(hexFromBytes(permissions.SerializeAsString()), "12 00 22 00 1a 01 7a");
}

struct MethodCase
{
    std::string service;
    std::string method;
    std::string path;
    bool clientStreaming;
    bool serverStreaming;
    std::string input;
    std::string output;
};

TEST(LinkAndModelDescriptors, ServiceMethodsHaveTheirPathsAndStreamingFlags)
{
    const std::vector<MethodCase> cases = {
        {"orvo.desktop.videowall.v1.ipc.VideowallService", "receiveRequest",
         "/orvo.desktop.videowall.v1.ipc.VideowallService/receiveRequest", true, true,
         "orvo.desktop.videowall.v1.ipc.VideowallResponse", "orvo.desktop.videowall.v1.ipc.VideowallRequest"},
        {"orvo.desktop.videowall.v1.ipc.VideowallService", "sendVideowallState",
         "/orvo.desktop.videowall.v1.ipc.VideowallService/sendVideowallState", false, false,
         "orvo.desktop.videowall.v1.ipc.VideowallState", "google.protobuf.Empty"},
        {"orvo.desktop.videowall.v1.ipc.VideowallService", "openVideoEdgeSettings",
         "/orvo.desktop.videowall.v1.ipc.VideowallService/openVideoEdgeSettings", false, false,
         "orvo.desktop.videowall.v1.ipc.OpenVideoEdgeSettingsRequest", "google.protobuf.Empty"},
        {"orvo.desktop.videowall.v1.ipc.VideowallService", "openSpace",
         "/orvo.desktop.videowall.v1.ipc.VideowallService/openSpace", false, false,
         "orvo.desktop.videowall.v1.ipc.OpenSpaceRequest", "google.protobuf.Empty"},
        {"orvo.desktop.videowall.v1.ipc.VideowallService", "fetchTabs",
         "/orvo.desktop.videowall.v1.ipc.VideowallService/fetchTabs", false, false, "google.protobuf.Empty",
         "orvo.desktop.videowall.v1.ipc.FetchTabsResponse"},
        {"orvo.desktop.videowall.v1.ipc.VideowallService", "init",
         "/orvo.desktop.videowall.v1.ipc.VideowallService/init", false, false,
         "orvo.desktop.videowall.v1.ipc.InitRequest", "orvo.desktop.videowall.v1.ipc.InitResponse"},
        {"orvo.desktop.videowall.v1.debug.DebugService", "DumpTimeline",
         "/orvo.desktop.videowall.v1.debug.DebugService/DumpTimeline", false, false,
         "orvo.desktop.videowall.v1.debug.DumpTimelineRequest", "orvo.desktop.videowall.v1.debug.DumpTimelineResponse"},
        {"systems.orvo.api.desktop.v2.space.SpaceService", "stream",
         "/systems.orvo.api.desktop.v2.space.SpaceService/stream", false, true,
         "systems.orvo.api.desktop.v2.space.StreamSpaceUpdatesRequest",
         "systems.orvo.api.desktop.v2.space.StreamSpaceUpdatesResponse"},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.path);
        const auto* service = DescriptorPool::generated_pool()->FindServiceByName(expected.service);
        ASSERT_NE(service, nullptr);
        const auto* method = service->FindMethodByName(expected.method);
        ASSERT_NE(method, nullptr);
        EXPECT_EQ("/" + service->full_name() + "/" + method->name(), expected.path);
        EXPECT_EQ(method->client_streaming(), expected.clientStreaming);
        EXPECT_EQ(method->server_streaming(), expected.serverStreaming);
        EXPECT_EQ(method->input_type()->full_name(), expected.input);
        EXPECT_EQ(method->output_type()->full_name(), expected.output);
    }
    EXPECT_EQ(DescriptorPool::generated_pool()->FindServiceByName("orvo.desktop.videowall.v1.ipc.VideowallService")->method_count(), 6);
    // The space stream's file declares no service; the service has a file of its own.
    const auto* spaceService = DescriptorPool::generated_pool()->FindServiceByName("systems.orvo.api.desktop.v2.space.SpaceService");
    EXPECT_EQ(spaceService->file()->name(), "v2/space/space_service.proto");
    EXPECT_EQ(message("systems.orvo.api.desktop.v2.space.StreamSpaceUpdatesRequest").file()->service_count(), 0);
}

TEST(LinkAndModelDescriptors, LogMarkerOptionsAreReadableThroughDescriptors)
{
    const FieldDescriptor* liteSpaceHubId = message("systems.orvo.api.desktop.v2.common.space.LiteSpace").FindFieldByName("hub_id");
    EXPECT_EQ(liteSpaceHubId->options().GetExtension(log_marker), LOG_MARKER_HUB_ID);
    EXPECT_FALSE(liteSpaceHubId->options().GetExtension(disable_logging));

    const FieldDescriptor* hubPermissionsHubId =
        message("systems.orvo.api.desktop.v2.common.space.member.HubStandaloneDevicePermissions").FindFieldByName("hub_id");
    EXPECT_EQ(hubPermissionsHubId->options().GetExtension(log_marker), LOG_MARKER_HUB_ID);

    const FieldDescriptor* imageUrl = message("systems.orvo.api.desktop.v2.common.image.Images.Image").FindFieldByName("url");
    EXPECT_TRUE(imageUrl->options().GetExtension(disable_logging));
    EXPECT_FALSE(imageUrl->options().GetExtension(hash_value));
    EXPECT_FALSE(imageUrl->options().GetExtension(mask_value));
    EXPECT_FALSE(imageUrl->options().HasExtension(log_marker));

    // A field without options carries none.
    EXPECT_FALSE(message("systems.orvo.api.desktop.v2.common.space.LiteSpace").FindFieldByName("id")->options().HasExtension(log_marker));

    const std::vector<std::pair<LogMarker, std::string>> keys = {
        {LOG_MARKER_VIDEO_EDGE_ID, "video.videoedge.id"}, {LOG_MARKER_SPACE_ID, "space.id"},
        {LOG_MARKER_COMPANY_ID, "company.id"},            {LOG_MARKER_SPACE_MEMBER_ID, "space.member.id"},
        {LOG_MARKER_HUB_ID, "hub.id"},                    {LOG_MARKER_USER_ID, "user.id"},
        {LOG_MARKER_EMPLOYEE_ID, "employee.id"},          {LOG_MARKER_WEBRTC_SESSION_ID, "video.webrtc.session.id"},
    };
    const auto* markerEnum = LogMarker_descriptor();
    EXPECT_EQ(markerEnum->full_name(), "LogMarker");
    for (const auto& [marker, key] : keys) {
        const auto& options = markerEnum->FindValueByNumber(marker)->options();
        ASSERT_TRUE(options.HasExtension(log_marker_key)) << key;
        EXPECT_EQ(options.GetExtension(log_marker_key).value(), key);
    }
    EXPECT_FALSE(markerEnum->FindValueByNumber(LOG_MARKER_UNSPECIFIED)->options().HasExtension(log_marker_key));
}

TEST(LinkAndModelDescriptors, LoggingExtensionNumbersAndDeprecatedFields)
{
    const auto* pool = DescriptorPool::generated_pool();
    const std::vector<std::pair<std::string, int>> extensions = {
        {"disable_logging", 1101}, {"log_marker", 1102}, {"hash_value", 1103}, {"mask_value", 1104}};
    for (const auto& [name, number] : extensions) {
        const FieldDescriptor* extension = pool->FindExtensionByName(name);
        ASSERT_NE(extension, nullptr) << name;
        EXPECT_EQ(extension->number(), number);
        EXPECT_EQ(extension->containing_type()->full_name(), "google.protobuf.FieldOptions");
    }
    const FieldDescriptor* key = pool->FindExtensionByName("log_marker_key");
    EXPECT_EQ(key->number(), 1101);
    EXPECT_EQ(key->containing_type()->full_name(), "google.protobuf.EnumValueOptions");
    EXPECT_EQ(key->message_type()->full_name(), "LogMarkerKey");

    EXPECT_TRUE(message("systems.orvo.api.desktop.v2.common.image.Images.Image").FindFieldByName("resolution_deprecated")->options().deprecated());
    EXPECT_TRUE(message("systems.orvo.api.desktop.v2.common.space.member.SpacePermissions").FindFieldByName("expiredAt")->options().deprecated());
    EXPECT_TRUE(message("systems.orvo.api.desktop.v2.common.video.videoedge.archive.Archive").FindFieldByName("ring_depth")->options().deprecated());
    EXPECT_TRUE(message("systems.orvo.api.desktop.v2.common.video.videoedge.detector.ObjectDetectorSettings.ClassSettings")
                    .FindFieldByName("confidence")
                    ->options()
                    .deprecated());
}

} // namespace
