// Golden wire encodings of the desktop link and the cloud models (the table form is in
// golden_case.h).

#include "golden_case.h"
#include "wire_bytes.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "orvo/desktop/videowall/v1/debug/service.pb.h"
#include "orvo/desktop/videowall/v1/ipc/service.pb.h"
#include "orvo/desktop/videowall/v1/types/slideshow.pb.h"
#include "systems/orvo/logging/proto/log_marker.pb.h"
#include "v2/common/error/error.pb.h"
#include "v2/common/space/lite_space.pb.h"
#include "v2/common/space/space_locator.pb.h"
#include "v2/common/video/types.pb.h"
#include "v2/common/video/videoedge/video_edge.pb.h"
#include "v2/common/video/privacy/video_edge_permissions.pb.h"
#include "v2/common/video/videoedge/spacesettings/app_settings.pb.h"
#include "v2/common/video/videoedge/mediadevice/discovering/discovery_address.pb.h"
#include "v2/common/video/webrtc/stream.pb.h"
#include "v2/space/space_stream.pb.h"
#include "v3/hx27svc/commonmodels/response.pb.h"
#include "v3/hx27svc/commonmodels/space/pagination.pb.h"

namespace {

using google::protobuf::Message;
using mosaiq::test::build;
using mosaiq::test::bytesFromHex;
using mosaiq::test::GoldenCase;
using mosaiq::test::GoldenEncoding;
using mosaiq::test::hexFromBytes;
using mosaiq::test::ReaderCase;
using mosaiq::test::ReaderForms;

namespace ipc = orvo::desktop::videowall::v1::ipc;
namespace types = orvo::desktop::videowall::v1::types;
namespace debug = orvo::desktop::videowall::v1::debug;
namespace video = systems::orvo::api::desktop::v2::common::video;
namespace edge = systems::orvo::api::desktop::v2::common::video::videoedge;
namespace space = systems::orvo::api::desktop::v2::common::space;
namespace spacestream = systems::orvo::api::desktop::v2::space;
namespace grpcerror = systems::orvo::hx27::grpc::common::error::v2;
namespace commonmodels = systems::orvo::api::ecosystem::v3::hx27svc::commonmodels;

// Four pixels of four octets make 16 octets, so a row of two pixels takes 8. The Frame2x2 row and
// the segment test below share them.
std::string pixels2x2()
{
    // Opaque RGBA pixels: red, green, blue, white.
    return bytesFromHex("ff 00 00 ff 00 ff 00 ff 00 00 ff ff ff ff ff ff");
}

// Each field starts with a tag, (field number << 3) | wire type, where type 0 is a varint, 2 is
// length-delimited and 5 is four fixed octets. So 08 is field 1 as a varint, and 1a is field 3
// with a length after it: 3 * 8 + 2 = 26. Within a message the fields are expected in ascending
// number order.
const GoldenCase kGoldenCases[] = {
    // Desktop link envelope and commands.
    {"VideowallStateEmpty", build<ipc::VideowallState>([](auto&) {}), ""},
    {"VideowallStateWithMonitor",
     build<ipc::VideowallState>([](auto& m) {
         // The flag is 08 01. The monitor follows as 1a 05, whose five octets are the id "1" (0a
         // 01 31) and the open flag (18 01).
         m.set_has_running_exports(true);
         auto* monitor = m.add_monitors();
         monitor->set_id("1");
         monitor->set_is_window_opened(true);
     }),
     "08 01 1a 05 0a 01 31 18 01"},
    {"RequestUiCommandIsCaseTwo",
     build<ipc::VideowallRequest>([](auto& m) { m.mutable_ui_service_command(); }), "12 00"},
    {"RequestChannelPreviewIsCaseThree",
     build<ipc::VideowallRequest>([](auto& m) { m.mutable_channel_preview_service_command(); }), "1a 00"},
    {"RequestEmptySimulateCrashIsCaseEight",
     build<ipc::VideowallRequest>([](auto& m) { m.mutable_simulate_crash_command(); }), "42 00"},
    {"RequestDirectExportIsCaseTen",
     build<ipc::VideowallRequest>([](auto& m) {
         // The innermost message is empty and takes two octets, 12 00, which gives the outer
         // message its length 02. The outer tag 52 is 10 * 8 + 2.
         m.mutable_direct_export_service_command()->mutable_show_download_manager();
     }),
     "52 02 12 00"},
    {"ResponseEmptyAcknowledgement", build<ipc::VideowallResponse>([](auto& m) { m.mutable_empty(); }),
     "0a 00"},
    {"ResponseSleepingFalseStillSelectsCaseThree",
     build<ipc::VideowallResponse>([](auto& m) {
         // False is the default of a field without presence, so it is not written. The mutable
         // call has still selected the response case, which leaves a tag with length zero.
         m.mutable_live_stream_service_response()->set_is_edge_sleeping(false);
     }),
     "1a 00"},
    {"ResponseLiveStreamClearedFigures",
     build<ipc::VideowallResponse>([](auto& m) {
         auto* response = m.mutable_live_stream_service_response();
         // An empty message that was touched is present and written as 12 00. With the true flag,
         // 18 01, the body is four octets long.
         response->mutable_new_figures_available();
         response->set_is_edge_sleeping(true);
     }),
     "1a 04 12 00 18 01"},
    {"Frame2x2",
     build<ipc::Frame>([](auto& m) {
         // The 16 pixel octets follow 0a 10, and the three numbers add two octets each, so the
         // frame takes 2 + 16 + 6 = 24 octets.
         m.set_data(pixels2x2());
         m.set_height(2);
         m.set_width(2);
         m.set_bytes_per_line(8);
     }),
     "0a 10 ff 00 00 ff 00 ff 00 ff 00 00 ff ff ff ff ff ff 10 02 18 02 20 08"},
    {"SubscribeWithoutSourceId",
     build<ipc::LiveStreamServiceCommand>([](auto& m) { m.mutable_subscribe(); }), "0a 00"},
    {"SubscribeUnknownDetectionKept",
     build<ipc::Subscribe>([](auto& m) { m.set_detection(static_cast<ipc::DetectionType>(5)); }), "18 05"},
    {"FigureNegativeZeroIsWritten",
     build<ipc::Figure>([](auto& m) { m.set_x1(-0.0F); }), "1d 00 00 00 80"},
    {"OpenWindowRtspWithoutCameraName",
     build<ipc::VideoWidgetUIServiceCommand>([](auto& m) {
         // Lengths grow outwards: the URL has 8 characters, with its tag and length it makes 10
         // (0a), and the next level makes 12 (0c). The camera name was never set and leaves no
         // trace, while the next row sets it to an empty string and gets 52 00.
         m.mutable_open_window()->mutable_rtsp()->set_url("rtsp://h");
     }),
     "0a 0c 32 0a 0a 08 72 74 73 70 3a 2f 2f 68"},
    {"OpenWindowEmptyCameraNameIsPresent",
     build<ipc::VideoWidgetUIServiceCommand::OpenWindow>([](auto& m) { m.set_camera_name(""); }), "52 00"},
    {"MonitorsOpenWithEmptyMonitorId",
     build<ipc::MonitorsServiceCommand>([](auto& m) { m.mutable_open()->set_monitor_id(""); }), "0a 02 0a 00"},
    {"MonitorsHighlightIsFieldSix",
     build<ipc::MonitorsServiceCommand>([](auto& m) { m.mutable_highlight()->set_is_requested(true); }),
     "32 02 08 01"},
    {"SimulateCrashUnknownType",
     build<ipc::SimulateCrashCommand>([](auto& m) {
         // Proto3 enums are open, so a number without an enumerator is stored and written like a
         // declared one. The cast is the only way to set it.
         m.set_crash_type(static_cast<ipc::SimulateCrashCommand::CrashType>(7));
     }),
     "08 07"},
    {"PreviewUndeclaredFormat",
     build<ipc::ChannelPreviewServiceResponse>([](auto& m) {
         // The undeclared number must survive inside a nested message too: 08 02 is the format,
         // and 0a 02 wraps it.
         m.mutable_preview()->set_format(static_cast<ipc::ChannelPreviewServiceResponse::Preview::Format>(2));
     }),
     "0a 02 08 02"},
    {"UserSettingsUnknownMeasurementSystem",
     build<ipc::UserSettingsServiceCommand>([](auto& m) {
         m.mutable_set_user_settings()->set_measurement_system(
             static_cast<ipc::UserSettingsServiceCommand::SetUserSettings::MeasurementSystem>(2));
     }),
     "0a 02 10 02"},
    {"ConfigurationWithUserContext",
     build<ipc::CloudServiceCommand>([](auto& m) {
         // Each mutable call in the chain creates one level. The empty user context is 22 00, the
         // session context around it is 22 02, and the configuration is 0a 04.
         m.mutable_set_configuration()->mutable_session_context()->mutable_user_context();
     }),
     "0a 04 22 02 22 00"},
    {"CompanyRolesPacked",
     build<types::ComplexRole>([](auto& m) {
         // A packed list has one tag and one length for all its values. They keep the order in
         // which they were added, here 06 before 04, and are not sorted.
         m.add_roles(types::ComplexRole::OPERATOR);
         m.add_roles(types::ComplexRole::INSTALLER);
     }),
     "0a 02 06 04"},
    {"TabWithOneCell",
     build<types::Tab>([](auto& m) {
         // Rows and columns are 20 01 and 28 01. The cell is 32 04 and holds only its two spans,
         // since fields that were not set take no octets.
         m.set_rows(1);
         m.set_columns(1);
         auto* cell = m.add_cells();
         cell->set_row_span(1);
         cell->set_column_span(1);
     }),
     "20 01 28 01 32 04 10 01 18 01"},
    {"SlideWithEmptyTabId",
     build<types::Slideshow>([](auto& m) { m.add_layouts()->set_tab_id(""); }), "1a 02 0a 00"},
    {"DumpTimelineVideoEdgeOffline",
     build<debug::DumpTimelineResponse>([](auto& m) { m.mutable_error()->mutable_video_edge_is_offline(); }),
     "0a 02 2a 00"},
    {"DumpTimelineEmptyTimeline",
     build<debug::DumpTimelineResponse>([](auto& m) { m.mutable_timeline(); }), "12 00"},

    // Cloud common models and space stream.
    {"SpaceLocatorHubIdReplacedBySpaceId",
     build<space::SpaceLocator>([](auto& m) {
         // Both ids belong to one oneof, so setting the second clears the first. Only "s" (73) is
         // written, and nothing of "h" remains.
         m.set_hub_id("h");
         m.set_space_id("s");
     }),
     "0a 01 73"},
    {"SpaceLocatorEmptySpaceIdIsWritten", build<space::SpaceLocator>([](auto& m) { m.set_space_id(""); }),
     "0a 00"},
    {"SpaceFailureMarkerWithEmptyError",
     build<spacestream::StreamSpaceUpdatesResponse>([](auto& m) {
         // The marker is an empty message, yet it tells which error occurred: 1a 00 inside the
         // failure. A failure with no case chosen, two rows below, is just 12 00.
         m.mutable_failure()->mutable_permission_denied();
     }),
     "12 02 1a 00"},
    {"SpaceSuccessWithEmptySnapshot",
     build<spacestream::StreamSpaceUpdatesResponse>([](auto& m) { m.mutable_success()->mutable_snapshot(); }),
     "0a 02 0a 00"},
    {"SpaceFailureWithoutErrorCase",
     build<spacestream::StreamSpaceUpdatesResponse>([](auto& m) { m.mutable_failure(); }), "12 00"},
    {"ImageUrlMarkedNotToBeLogged",
     build<systems::orvo::api::desktop::v2::common::image::Images::Image>([](auto& m) { m.set_url("u"); }),
     "12 01 75"},
    {"FirstPageEmptyForwardToken",
     build<commonmodels::space::Pagination>([](auto& m) { m.set_forward_inclusive_pagination_token(""); }),
     "12 00"},
    {"LiteSpaceHubIdTwoOctetTag",
     build<space::LiteSpace>([](auto& m) {
         // Field numbers from 16 up need a tag of two octets or more. This is field 998 as a
         // varint: 998 * 8 = 7984, whose low seven bits give b0 and whose remaining bits give 3e.
         // The id is field 999, and it is written although empty because it has presence.
         m.set_hub_connection_status(systems::orvo::hx27::grpc::v2::common::CONNECTION_STATUS_OFFLINE);
         m.set_hub_id("");
     }),
     "b0 3e 02 ba 3e 00"},
    {"ErrorCauseSourceWithoutCause",
     build<commonmodels::ErrorCause>([](auto& m) { m.mutable_source(); }), "c2 3e 00"},

    // Common video value types.
    {"VideoResolutionZero", build<video::VideoResolution>([](auto&) {}), ""},
    {"FloatRangeNegativeZeroIsWritten",
     build<video::FloatRange>([](auto& m) { m.set_min_value(-0.0F); }), "0d 00 00 00 80"},
    {"FloatRangePositiveZeroIsNotWritten",
     build<video::FloatRange>([](auto& m) { m.set_min_value(0.0F); }), ""},
    {"Int32RangeMinusOneTakesTenOctets",
     build<video::Int32Range>([](auto& m) { m.set_min_value(-1); }), "08 ff ff ff ff ff ff ff ff ff 01"},
    {"IpAddressV4ZeroNotWritten", build<video::IpAddressV4>([](auto& m) { m.set_data(0); }), ""},
    {"IpAddressV4IsFixed32", build<video::IpAddressV4>([](auto& m) { m.set_data(0x0100007f); }),
     "0d 7f 00 00 01"},
    {"IpAddressV6AfterV4",
     build<video::IpAddress>([](auto& m) {
         // Choosing v6 drops the v4 address set just before, so neither its tag nor its value is
         // written.
         m.mutable_v4()->set_data(1);
         m.mutable_v6();
     }),
     "12 00"},
    {"TimestampRangeOnlyMaxValue",
     build<video::TimestampRange>([](auto& m) { m.mutable_max_value(); }), "12 00"},
    {"FrameTypeUndeclaredNumber",
     build<video::FrameTypeId>([](auto& m) { m.set_frame_type(static_cast<video::FrameType>(7)); }), "08 07"},
    {"MaskAcceptsAnyOctet", build<video::Mask>([](auto& m) { m.set_data(std::string(1, '\xff')); }),
     "1a 01 ff"},

    // Video-edge identity.
    {"AboutTurretModel17",
     build<edge::about::About>([](auto& m) { m.set_type(edge::about::About::TURRET_MODEL_17); }), "08 11"},
    {"AboutGraphite", build<edge::about::About>([](auto& m) { m.set_color(edge::about::About::GRAPHITE); }),
     "10 04"},
    {"AboutFeaturesPacked",
     build<edge::about::About>([](auto& m) {
         // Two enum values share the one tag 1a. The length 02 counts octets, not entries; the two
         // agree here because both values are below 128.
         m.add_device_features(edge::about::About::BLUETOOTH);
         m.add_device_features(edge::about::About::WIFI);
     }),
     "1a 02 01 03"},
    {"AboutEmptyConstraints", build<edge::about::About>([](auto& m) { m.mutable_constraints(); }), "22 00"},
    {"AboutZeroChannelsNumber",
     build<edge::about::About>([](auto& m) { m.mutable_constraints()->set_channels_number(0); }), "22 02 08 00"},
    {"AboutNegativeChannelsNumber",
     build<edge::about::About>([](auto& m) { m.mutable_constraints()->set_channels_number(-1); }),
     "22 0b 08 ff ff ff ff ff ff ff ff ff 01"},
    {"AboutMonoChannel", build<edge::about::About>([](auto& m) { m.set_mono_channel(true); }), "28 01"},
    {"AboutWifiAccessPointEmptySsid",
     build<edge::about::About>([](auto& m) { m.add_access_points()->mutable_wifi(); }), "3a 02 0a 00"},
    {"AboutAccessPointWithoutEntry",
     build<edge::about::About>([](auto& m) { m.add_access_points(); }), "3a 00"},

    // Channel model.
    {"ChannelStateOnlineAndArchive",
     build<edge::channel::Channel>([](auto& m) {
         // These are the same two values, 1 and 3, as in the feature list above, but under field
         // 4, so the tag is 22.
         m.add_state(edge::channel::ONLINE);
         m.add_state(edge::channel::HAVE_ARCHIVE);
     }),
     "22 02 01 03"},
    {"ChannelSpaceSettingsAndSourcesTwoOctetTags",
     build<edge::channel::Channel>([](auto& m) {
         // These are fields 103 and 104: 103 * 8 + 2 = 826 gives ba 06, and 104 * 8 + 2 = 834
         // gives c2 06. Both messages are empty, so a zero length follows each tag.
         m.mutable_space_settings();
         m.mutable_source_aliases();
     }),
     "ba 06 00 c2 06 00"},
    {"ChannelSpaceSettingsEmptyRoomId",
     build<edge::channel::spacesettings::VideoEdgeChannelSpaceSettings>([](auto& m) { m.set_room_id(""); }),
     "0a 00"},
    {"SourceAliasesEmpty", build<edge::channel::SourceAliases>([](auto&) {}), ""},
    {"VideoSourceWithoutKind", build<edge::channel::VideoSource>([](auto&) {}), ""},
    {"VideoSourceDefaultPrimary",
     build<edge::channel::VideoSource>([](auto& m) { m.mutable_primary_source(); }), "0a 00"},
    {"CloudArchiveDefaults", build<edge::channel::cloudarchive::CloudArchive>([](auto&) {}), ""},

    // Permissions and settings.
    {"GrantedPermissionsEmpty",
     build<video::privacy::ChannelPermissions::GrantedChannelPermissions>([](auto&) {}), ""},
    {"GrantedPermissionsZeroExpireAt",
     build<video::privacy::ChannelPermissions::GrantedChannelPermissions>([](auto& m) {
         // Touching the field makes it present with a time of zero, written as 1a 00. This keeps
         // it apart from the row above, where no expiry is set and nothing is written.
         m.mutable_expire_at();
     }),
     "1a 00"},
    {"ActivePermissionsPacked",
     build<video::privacy::ChannelPermissions::ActiveChannelPermissions>([](auto& m) {
         // The permissions form a packed list of enum numbers, 1 and 3, not a bit mask.
         m.add_permissions(video::privacy::VIEW_LIVE_STREAM);
         m.add_permissions(video::privacy::PTZ);
     }),
     "0a 02 01 03"},
    {"ChannelPermissionsEmptyActive",
     build<video::privacy::ChannelPermissions>([](auto& m) { m.mutable_active(); }), "12 00"},
    {"AppSettingsUnspecified", build<edge::spacesettings::AppSettings>([](auto&) {}), ""},
    {"EventSettingsNotMuted", build<edge::spacesettings::EventSettings>([](auto&) {}), ""},
    {"ShutterSpeedEmpty", build<edge::mediadevice::ShutterSpeed>([](auto&) {}), ""},

    // Media-device capabilities.
    {"VideoCapabilitiesFlagsAreAList",
     build<edge::mediadevice::VideoCapabilities>([](auto& m) {
         // The flags are a list of enum numbers and not a mask: 02 and 13 stand for the values 2
         // and 19. Combining them with a bitwise or would give a different message.
         m.add_flags(edge::mediadevice::VideoCapabilities::HAVE_SUBSTREAM);
         m.add_flags(edge::mediadevice::VideoCapabilities::HAVE_PTZ);
     }),
     "0a 02 02 13"},
    {"PtzPanTiltZoomHomeEightPresets",
     build<edge::mediadevice::VideoCapabilities::Ptz>([](auto& m) {
         // The list takes 0a 03 and its three values 01 02 04, and the preset count follows as 10
         // 08.
         m.add_flags(edge::mediadevice::VideoCapabilities::Ptz::CAN_PANTILT);
         m.add_flags(edge::mediadevice::VideoCapabilities::Ptz::CAN_ZOOM);
         m.add_flags(edge::mediadevice::VideoCapabilities::Ptz::HAVE_HOME_POSITION);
         m.set_max_presets(8);
     }),
     "0a 03 01 02 04 10 08"},
    {"PtzInsideVideoCapabilities",
     build<edge::mediadevice::VideoCapabilities>([](auto& m) {
         // The content is the same as in the row before, seven octets, now wrapped as field 9: 9 *
         // 8 + 2 = 74, which is 4a, and then the length 07.
         auto* ptz = m.mutable_ptz();
         ptz->add_flags(edge::mediadevice::VideoCapabilities::Ptz::CAN_PANTILT);
         ptz->add_flags(edge::mediadevice::VideoCapabilities::Ptz::CAN_ZOOM);
         ptz->add_flags(edge::mediadevice::VideoCapabilities::Ptz::HAVE_HOME_POSITION);
         ptz->set_max_presets(8);
     }),
     "4a 07 0a 03 01 02 04 10 08"},
    {"VideoCapabilitiesUndeclaredFlag",
     build<edge::mediadevice::VideoCapabilities>([](auto& m) {
         // A number without an enumerator is kept in a packed list as well: 26 is written as 1a.
         m.add_flags(static_cast<edge::mediadevice::VideoCapabilities::Flag>(26));
     }),
     "0a 01 1a"},
    {"PtzPresentButEmpty",
     build<edge::mediadevice::VideoCapabilities>([](auto& m) { m.mutable_ptz(); }), "4a 00"},
    {"PtzNegativeMaxPresets",
     build<edge::mediadevice::VideoCapabilities::Ptz>([](auto& m) { m.set_max_presets(-1); }),
     "10 ff ff ff ff ff ff ff ff ff 01"},
    {"VideoCapabilitiesFlagNoneIsAnEntry",
     build<edge::mediadevice::VideoCapabilities>([](auto& m) {
         // A repeated field keeps each entry, even one with the value zero. A singular enum
         // without presence would write nothing for the same value.
         m.add_flags(edge::mediadevice::VideoCapabilities::NONE);
     }),
     "0a 01 00"},
    {"IrCutFilterOnAndOff",
     build<edge::mediadevice::VideoCapabilities::IrCutFilterMode>([](auto& m) {
         // The two modes are separate fields and not alternatives of a oneof, so setting the
         // second does not clear the first and both are written.
         m.mutable_on();
         m.mutable_off();
     }),
     "0a 00 12 00"},
    {"WhiteBalanceAutoOnly",
     build<edge::mediadevice::VideoCapabilities::WhiteBalance>([](auto& m) { m.mutable_auto_(); }), "0a 00"},
    {"TextOptionsZeroPlainTextCount",
     build<edge::mediadevice::VideoCapabilities::OSDOptions::TextOptions>([](auto& m) {
         // The count tracks presence, so a zero that was set is written as 08 00 and differs from
         // a count that was never set.
         m.set_plain_text_max_count(0);
     }),
     "08 00"},
    {"AudioEncodingAac",
     build<edge::mediadevice::AudioCapabilities::Encoding>([](auto& m) {
         // The bitrates are packed varints: 64 fits in one octet (40), while 128 needs two (80
         // 01). The length is therefore 3 for two entries.
         m.set_codec(video::AAC);
         m.add_bitrates(64);
         m.add_bitrates(128);
     }),
     "08 03 12 03 40 80 01"},

    // Detectors.
    {"DetectorObjectType",
     build<edge::detector::Detector>([](auto& m) { m.set_type(edge::detector::DT_OBJECT); }), "10 03"},
    {"DetectorSoftwareKind",
     build<edge::detector::Detector>([](auto& m) { m.set_kind(edge::detector::DK_SOFTWARE); }), "18 02"},
    {"DetectorEnabled", build<edge::detector::Detector>([](auto& m) { m.set_enabled(true); }), "28 01"},
    {"DetectorStateOnline",
     build<edge::detector::Detector>([](auto& m) { m.add_state(edge::detector::DS_ONLINE); }), "32 01 01"},
    {"DetectorStateKeepsZeroEntry",
     build<edge::detector::Detector>([](auto& m) {
         // The zero entry stays in the list, so the length is 02 and a reader sees two states, not
         // one.
         m.add_state(edge::detector::DS_ONLINE);
         m.add_state(edge::detector::DS_NONE);
     }),
     "32 02 01 00"},
    {"DetectorSettingsWithoutAlternative",
     build<edge::detector::Detector>([](auto& m) { m.mutable_settings(); }), "3a 00"},
    {"DetectorEmptyMotionSettings",
     build<edge::detector::Detector>([](auto& m) { m.mutable_settings()->mutable_motion_settings(); }),
     "3a 02 12 00"},
    {"DetectorPirHighSensitivity",
     build<edge::detector::Detector>([](auto& m) {
         // The chain creates each level and selects the PIR alternative on its way. From the
         // inside out, the sensitivity is 08 03, its holder is 0a 02, the PIR settings are 22 04
         // and the detector settings are 3a 06.
         m.mutable_settings()
             ->mutable_pir_settings()
             ->mutable_pir_details_sensitivity()
             ->set_sensitivity(edge::detector::PirDetectorSettings::SENSITIVITY_HIGH);
     }),
     "3a 06 22 04 0a 02 08 03"},
    {"MotionMaskZeroMinCount",
     build<edge::detector::MotionDetectorSettings::Mask>([](auto& m) { m.set_min_count(0); }), "28 00"},
    {"MotionMaskWidth640",
     build<edge::detector::MotionDetectorSettings::Mask>([](auto& m) { m.set_width(640); }), "10 80 05"},
    {"ClassSettingsPersonZeroSensitivity",
     build<edge::detector::ObjectDetectorSettings::ClassSettings>([](auto& m) {
         // The class and the enabled flag are 08 01 and 10 01. The sensitivity has presence, so
         // its zero is written as 20 00. Field 3 is not set, which is why the tags jump from 10 to
         // 20.
         m.set_object_class(video::OC_PERSON);
         m.set_enabled(true);
         m.set_sensitivity(0);
     }),
     "08 01 10 01 20 00"},
    {"ClassSettingsConfidence50",
     build<edge::detector::ObjectDetectorSettings::ClassSettings>([](auto& m) {
         // Deprecated, still on the wire; set through reflection to keep the build warning-free.
         m.GetReflection()->SetUInt32(&m, m.GetDescriptor()->FindFieldByName("confidence"), 50);
     }),
     "18 32"},
    {"FakeDetectorLoopTenSeconds",
     build<edge::detector::FakeDetectorSettings>([](auto& m) { m.mutable_loop_duration()->set_seconds(10); }),
     "0a 02 08 0a"},
    {"FakeDetectorZeroLoopPresent",
     build<edge::detector::FakeDetectorSettings>([](auto& m) { m.mutable_loop_duration(); }), "0a 00"},

    // Media-device settings.
    {"VideoSettingsEmptyBlc",
     build<edge::mediadevice::VideoSettings>([](auto& m) { m.mutable_blc(); }), "3a 00"},
    {"VideoSettingsBlcOff",
     build<edge::mediadevice::VideoSettings>([](auto& m) { m.mutable_blc()->mutable_off(); }), "3a 02 0a 00"},
    {"VideoSettingsBlcOnZeroLevel",
     build<edge::mediadevice::VideoSettings>([](auto& m) { m.mutable_blc()->mutable_on()->set_level(0.0F); }),
     "3a 02 12 00"},
    {"VideoSettingsWrittenInNumberOrder",
     build<edge::mediadevice::VideoSettings>([](auto& m) {
         // The setters run out of order on purpose, since the writer goes by field number:
         // brightness 08 01, main 22 00, sharpness 30 00, and noise reduction as field 18 with the
         // tag 92 01. Sharpness is written although it is zero because it has presence.
         m.mutable_noise_reduction();
         m.mutable_main();
         m.set_sharpness(0);
         m.set_brightness(1);
     }),
     "08 01 22 00 30 00 92 01 00"},
    {"ExposureMeteringAreaUnspecifiedChosen",
     build<edge::mediadevice::VideoSettings::ExposureMeteringArea>([](auto& m) {
         // The value is the zero enumerator, but the field tracks presence, so choosing it is
         // recorded as 08 00.
         m.set_predefined(video::PREDEFINED_EXPOSURE_METERING_AREA_UNSPECIFIED);
     }),
     "08 00"},
    {"AudioSettingsPurifierFalse",
     build<edge::mediadevice::AudioSettings>([](auto& m) { m.set_test_ignore_mic_purifier(false); }), "40 00"},
    {"IrCutAdjustmentZeroOffset",
     build<edge::mediadevice::VideoSettings::IrCutFilter::AutoMode::IrCutFilterAutoAdjustment>(
         [](auto& m) { m.set_boundary_offset(0.0F); }),
     "15 00 00 00 00"},
    {"DiscoveryAddressPortZeroText",
     build<edge::mediadevice::discovering::DiscoveryAddress>([](auto& m) { m.set_port("0"); }), "12 01 30"},

    // Firmware and system information.
    {"FirmwareVersion1_2_abc",
     build<edge::firmware::FirmwareVersion>([](auto& m) {
         // Two varints come first, then the text as 1a 03 and its three characters 61 62 63.
         m.set_major(1);
         m.set_minor(2);
         m.set_extra("abc");
     }),
     "08 01 10 02 1a 03 61 62 63"},
    {"FirmwareVersionZero", build<edge::firmware::FirmwareVersion>([](auto&) {}), ""},
    {"UpdateStatusDownloading",
     build<edge::firmware::FirmwareUpdateStatus>([](auto& m) {
         // FUR_OTHER is the zero value and is not written. A reader that finds no error field
         // therefore sees FUR_OTHER, not FUR_OK.
         m.set_state(edge::firmware::FUS_DOWNLOADING);
         m.set_progress(50);
         m.set_error(edge::firmware::FUR_OTHER);
     }),
     "10 02 18 32"},
    {"UpdateStatusOk",
     build<edge::firmware::FirmwareUpdateStatus>([](auto& m) {
         // FUR_OK is number 1, so it adds 20 01 to the octets of the row above.
         m.set_state(edge::firmware::FUS_DOWNLOADING);
         m.set_progress(50);
         m.set_error(edge::firmware::FUR_OK);
     }),
     "10 02 18 32 20 01"},
    {"FirmwareCriticalUpdate",
     build<edge::firmware::Firmware>([](auto& m) { m.set_critical_update_available(true); }), "10 01"},
    {"FirmwareEmptyUpdateStatus",
     build<edge::firmware::Firmware>([](auto& m) { m.mutable_update_status(); }), "0a 00"},
    {"SystemInfoLidOpen", build<edge::system::SystemInfo>([](auto& m) { m.set_lid_closed(false); }), "08 00"},
    {"SystemInfoLidClosed", build<edge::system::SystemInfo>([](auto& m) { m.set_lid_closed(true); }), "08 01"},
    {"SystemInfoFlagsPacked",
     build<edge::system::SystemInfo>([](auto& m) {
         // Field 11 still has a one-octet tag: 11 * 8 + 2 = 90, which is 5a. The values 2 and 5
         // are packed behind it.
         m.add_flags(edge::system::SYSTEM_INFO_FLAG_SUPPORTS_MOTION_EVENTS);
         m.add_flags(edge::system::SYSTEM_INFO_FLAG_SUPPORTS_RING_BUTTON_EVENTS);
     }),
     "5a 02 02 05"},
    {"SystemInfoUptime90s",
     build<edge::system::SystemInfo>([](auto& m) { m.mutable_uptime()->set_seconds(90); }), "12 02 08 5a"},
    {"SystemInfoZeroUptimePresent",
     build<edge::system::SystemInfo>([](auto& m) { m.mutable_uptime(); }), "12 00"},

    // Storage.
    {"StorageDeviceOneTebibyte",
     build<edge::storage::StorageDevice>([](auto& m) {
         // This is 2 to the 40th. A varint carries seven bits an octet, so five octets 80 cover
         // the 35 low zero bits and 20 holds the remaining 2 to the 5th. The used size is zero
         // without presence and is left out.
         m.set_size_total(1099511627776ULL);
         m.set_size_used(0);
     }),
     "28 80 80 80 80 80 20"},
    {"StorageStatusReadyOk",
     build<edge::storage::StorageDeviceStatus>([](auto& m) {
         // Both values are nonzero, ready as 4 and OK as 1, so both are written.
         m.set_state(edge::storage::DS_READY);
         m.set_error(edge::storage::SE_OK);
     }),
     "08 04 10 01"},
    {"StorageStatusReadyOther",
     build<edge::storage::StorageDeviceStatus>([](auto& m) {
         // SE_OTHER is the zero value and disappears from the wire. Only the state remains, so a
         // missing error does not mean OK here either.
         m.set_state(edge::storage::DS_READY);
         m.set_error(edge::storage::SE_OTHER);
     }),
     "08 04"},
    {"StorageDeviceEmptyStatus",
     build<edge::storage::StorageDevice>([](auto& m) { m.mutable_status(); }), "32 00"},
    {"DiskWriteErrorsOneTimestamp",
     build<edge::storage::DiskWriteErrors>([](auto& m) {
         // The count and the list are independent fields: the count says 2 while one timestamp is
         // given, and the octets reflect just what was set.
         m.set_count(2);
         m.add_last_errors_timestamps()->set_seconds(1);
     }),
     "08 02 12 02 08 01"},
    {"StorageInfoGpt",
     build<edge::storage::StorageDeviceInfo>([](auto& m) {
         m.set_partition_table_type(edge::storage::PT_GPT);
     }),
     "08 02"},
    {"StorageThreshold60", build<edge::storage::Storage>([](auto& m) { m.set_temperature_threshold(60); }),
     "08 3c"},

    // Network.
    {"NetworkInterfaceName",
     build<edge::network::NetworkInterface>([](auto& m) { m.set_name("eth0"); }), "a2 06 04 65 74 68 30"},
    {"NetworkInterfaceEmptyTwoOctetTagFields",
     build<edge::network::NetworkInterface>([](auto& m) {
         // These are fields 101 to 104, each an empty message with a two-octet tag and a zero
         // length. The first tag is 101 * 8 + 2 = 810, which gives aa 06.
         m.mutable_status();
         m.mutable_desired_configuration();
         m.mutable_configuration();
         m.mutable_stats();
     }),
     "aa 06 00 b2 06 00 ba 06 00 c2 06 00"},
    {"NetworkEmptyConfigurationStatus",
     build<edge::network::Network>([](auto& m) { m.mutable_configuration_status(); }), "a2 06 00"},
    {"NetworkInterfaceEthernet",
     build<edge::network::NetworkInterface>([](auto& m) { m.mutable_ethernet(); }), "22 00"},
    {"NetworkInterfaceEmptyWifi",
     build<edge::network::NetworkInterface>([](auto& m) {
         // Ethernet and Wi-Fi are alternatives of one oneof, so the second call removes the first.
         // Only the empty Wi-Fi message is written.
         m.mutable_ethernet();
         m.mutable_wifi();
     }),
     "2a 00"},
    {"NetworkInterfaceStrongWifi",
     build<edge::network::NetworkInterface>([](auto& m) {
         // The second mutable_wifi call returns the message that the first one created, so the
         // strength is kept: 70 is 46 in hex, and the quality is 04.
         m.mutable_wifi()->set_signal_strength(70);
         m.mutable_wifi()->set_wifi_signal_quality(edge::network::NetworkInterface::WIFI_SIGNAL_QUALITY_STRONG);
     }),
     "2a 04 08 46 10 04"},
    {"NetworkStatusEmpty", build<edge::network::NetworkStatus>([](auto&) {}), ""},
    {"NetworkStatusOnlineOk",
     build<edge::network::NetworkStatus>([](auto& m) {
         // The OK value is number 1 here too, and so it is written explicitly next to the state.
         m.set_state(edge::network::NS_ONLINE);
         m.set_error(edge::network::NE_OK);
     }),
     "08 03 10 01"},
    {"IPv4Dhcp",
     build<edge::network::NetworkConfigurationIPv4>([](auto& m) {
         // The tag is 08 and DHCP is number 2. A method left at zero would leave the message
         // empty.
         m.set_method(edge::network::NetworkConfigurationIPv4::DHCP);
     }),
     "08 02"},
    {"IPv6Prefix64",
     build<edge::network::NetworkConfigurationIPv6>([](auto& m) { m.set_prefix_length(64); }), "18 40"},
    {"StatsTxBytes300", build<edge::network::NetworkInterface::Stats>([](auto& m) { m.set_tx_bytes(300); }),
     "08 ac 02"},
    {"StatsTxBytes2Pow32",
     build<edge::network::NetworkInterface::Stats>([](auto& m) { m.set_tx_bytes(4294967296ULL); }),
     "08 80 80 80 80 10"},
    {"TwoNameServersWithoutAddress",
     build<edge::network::NetworkConfiguration>([](auto& m) {
         // Repeated messages are never packed: each entry has its own tag and length. Two empty
         // entries therefore stay countable as 1a 00 twice.
         m.add_name_servers();
         m.add_name_servers();
     }),
     "1a 00 1a 00"},
    {"NetworkEthernetUnsupported",
     build<edge::network::Network>([](auto& m) { m.mutable_ethernet(); }), "1a 00"},
    {"NetworkEthernetSupported",
     build<edge::network::Network>([](auto& m) { m.mutable_ethernet()->set_supported(true); }), "1a 02 08 01"},
    {"NetworkPingInterval30s",
     build<edge::network::Network>([](auto& m) { m.mutable_server_ping_interval()->set_seconds(30); }),
     "0a 02 08 1e"},

    // Video-edge aggregate.
    {"VideoEdgeDefaults", build<edge::VideoEdge>([](auto&) {}), ""},
    {"VideoEdgeOffline", build<edge::VideoEdge>([](auto& m) { m.set_connection_state(edge::OFFLINE); }),
     "18 01"},
    {"VideoEdgeOnline", build<edge::VideoEdge>([](auto& m) { m.set_connection_state(edge::ONLINE); }),
     "18 02"},
    {"VideoEdgeTwoOctetTags",
     build<edge::VideoEdge>([](auto& m) {
         // The three messages are fields 14, 16 and 100. Field 14 still fits a one-octet tag, 14 *
         // 8 + 2 = 114 or 72 in hex, while 16 * 8 + 2 = 130 already needs two, 82 01.
         m.mutable_space_settings();
         m.mutable_storage();
         m.mutable_about();
     }),
     "72 00 82 01 00 a2 06 00"},
    {"VideoEdgeThreeChannels",
     build<edge::VideoEdge>([](auto& m) {
         // The channel in the middle has no id but keeps its place as 32 00. A reader still gets
         // three entries, with "c" at index 2.
         m.add_channels()->set_id("a");
         m.add_channels();
         m.add_channels()->set_id("c");
     }),
     "32 03 0a 01 61 32 00 32 03 0a 01 63"},

    // WebRTC stream description.
    {"StreamArchivePositionInterval250ms",
     build<video::webrtc::Stream>([](auto& m) {
         // 250000000 takes four varint octets, 80 e5 9a 77. With the tag 10 the interval is 5
         // octets long, and with its own tag and length it makes the 7 octets of the archive.
         m.mutable_archive()->mutable_pos_update_interval()->set_nanos(250000000);
     }),
     "3a 07 1a 05 10 80 e5 9a 77"},
    {"StreamDeviceInfoReplacesChannelGuid",
     build<video::webrtc::Stream>([](auto& m) {
         // The device info takes the place of the channel guid, so the guid is not written. The
         // live message is not part of that choice: it is kept, and comes first because its field
         // number, 6, is below 8.
         m.set_channel_guid("c");
         m.mutable_device_info()->set_channel_id("c");
         m.mutable_live();
     }),
     "32 00 42 03 12 01 63"},
};

// The row's name becomes part of the test name, so it must be unique in its table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(LinkAndModelSchemas, GoldenEncoding, testing::ValuesIn(kGoldenCases),
                         [](const auto& info) { return info.param.name; });

// Forms that a reader accepts besides the one the writer uses: unpacked repeated values, several
// packed runs, and two alternatives of one oneof (the last one read holds).
const ReaderCase kReaderCases[] = {
    {"AboutFeaturesUnpacked",
     build<edge::about::About>([](auto& m) {
         // The input repeats the tag 18, which is field 3 as a plain varint. The writer uses 1a,
         // the same field as one length-delimited run. A parser must take both forms for a
         // packable field.
         m.add_device_features(edge::about::About::BLUETOOTH);
         m.add_device_features(edge::about::About::WIFI);
     }),
     "18 01 18 03", "1a 02 01 03"},
    {"AboutFeaturesTwoPackedRuns",
     build<edge::about::About>([](auto& m) {
         // Several runs of one field are joined in the order they are read, so two runs of one
         // value each equal one run of two. The length of the second run does not replace the
         // first.
         m.add_device_features(edge::about::About::BLUETOOTH);
         m.add_device_features(edge::about::About::WIFI);
     }),
     "1a 01 01 1a 01 03", "1a 02 01 03"},
    {"AccessPointLastAlternativeHolds",
     build<edge::about::About::AccessPoint>([](auto& m) { m.mutable_bluetooth(); }), "0a 00 12 00", "12 00"},
    {"ChannelStateUnpacked",
     build<edge::channel::Channel>([](auto& m) {
         // For field 4 the unpacked tag is 20 and the packed one is 22; only the wire type
         // differs.
         m.add_state(edge::channel::ONLINE);
         m.add_state(edge::channel::HAVE_ARCHIVE);
     }),
     "20 01 20 03", "22 02 01 03"},
    {"VideoSourceLastAlternativeHolds",
     build<edge::channel::VideoSource>([](auto& m) { m.mutable_cloud_archive_source()->set_channel_id("x"); }),
     "0a 00 1a 03 12 01 78", "1a 03 12 01 78"},
    {"ActivePermissionsUnpacked",
     build<video::privacy::ChannelPermissions::ActiveChannelPermissions>([](auto& m) {
         // Two varints under the tag 08 become one run under 0a with the length 02.
         m.add_permissions(video::privacy::VIEW_LIVE_STREAM);
         m.add_permissions(video::privacy::PTZ);
     }),
     "08 01 08 03", "0a 02 01 03"},
    {"CapabilityFlagsUnpacked",
     build<edge::mediadevice::VideoCapabilities>([](auto& m) {
         // The values 1 and 2 are read one by one and written together, in the order they arrived.
         m.add_flags(edge::mediadevice::VideoCapabilities::COMPRESSED_STREAM);
         m.add_flags(edge::mediadevice::VideoCapabilities::HAVE_SUBSTREAM);
     }),
     "08 01 08 02", "0a 02 01 02"},
    {"DetectorStateUnpacked",
     build<edge::detector::Detector>([](auto& m) { m.add_state(edge::detector::DS_ONLINE); }), "30 01",
     "32 01 01"},
    {"SystemInfoFlagsUnpackedWithRepeat",
     build<edge::system::SystemInfo>([](auto& m) {
         // The input names the value 5 twice and both entries survive. The field is a list and not
         // a set, so the written run has three entries.
         m.add_flags(edge::system::SYSTEM_INFO_FLAG_SUPPORTS_MOTION_EVENTS);
         m.add_flags(edge::system::SYSTEM_INFO_FLAG_SUPPORTS_RING_BUTTON_EVENTS);
         m.add_flags(edge::system::SYSTEM_INFO_FLAG_SUPPORTS_RING_BUTTON_EVENTS);
     }),
     "58 02 58 05 58 05", "5a 03 02 05 05"},
    {"IpAddressLastAlternativeHolds",
     build<video::IpAddress>([](auto& m) { m.mutable_v4()->set_data(1); }), "12 00 0a 05 0d 01 00 00 00",
     "0a 05 0d 01 00 00 00"},
    {"NetworkInterfaceLastTechnologyHolds",
     build<edge::network::NetworkInterface>([](auto& m) { m.mutable_ethernet(); }), "2a 02 08 01 22 00",
     "22 00"},
    {"DetectorSettingsLastAlternativeHolds",
     build<edge::detector::DetectorSettings>([](auto& m) { m.mutable_fake_settings(); }), "12 00 0a 00",
     "0a 00"},
};

// The instantiation name may be the same as above because the suite name, ReaderForms, is also
// part of the full test name.
INSTANTIATE_TEST_SUITE_P(LinkAndModelSchemas, ReaderForms, testing::ValuesIn(kReaderCases),
                         [](const auto& info) { return info.param.name; });

TEST(GoldenFrameSegment, LengthPrefixAndSegmentSizeOfThe2x2Frame)
{
    // The shared-memory segment holds a 32-bit little-endian length and then the frame.
    ipc::Frame frame;
    // The same content as the Frame2x2 row, whose octets are checked there. This test is about the
    // sizes.
    frame.set_data(pixels2x2());
    frame.set_height(2);
    frame.set_width(2);
    frame.set_bytes_per_line(8);
    const std::string serialized = frame.SerializeAsString();
    // The pixels take 2 + 16 octets and the three numbers 2 each: 18 + 6 = 24.
    ASSERT_EQ(serialized.size(), 24U);
    const auto length = static_cast<std::uint32_t>(serialized.size());
    // Shifting puts the lowest octet first whatever the byte order of the host. The braces list
    // four characters, so the zero octets are kept and do not end the string. For 24 they are 18
    // 00 00 00 in hex.
    const std::string prefix{static_cast<char>(length & 0xff), static_cast<char>((length >> 8) & 0xff),
                             static_cast<char>((length >> 16) & 0xff), static_cast<char>(length >> 24)};
    EXPECT_EQ(hexFromBytes(prefix), "18 00 00 00");
    // The length counts the frame alone and not its own 4 octets, so the segment needs 4 + 24 =
    // 28.
    EXPECT_EQ(prefix.size() + serialized.size(), 28U);
}

TEST(GoldenStrings, InvalidUtf8InAStringFieldFailsTheParseButNotInBytes)
{
    video::FrameTypeId frameTypeId;
    // The octet ff cannot occur in UTF-8. Field 2 is a string, and a proto3 parser checks its
    // text, so the whole parse fails.
    EXPECT_FALSE(frameTypeId.ParseFromString(bytesFromHex("12 01 ff")));
    video::Mask mask;
    // The same octet in a bytes field is accepted, since bytes are not checked. Changing such a
    // field from bytes to string would make the parser reject data like this.
    EXPECT_TRUE(mask.ParseFromString(bytesFromHex("1a 01 ff")));
    edge::VideoEdge videoEdge;
    // The bad text sits one level down, in the id of a channel (0a 01 ff inside 32 03). A failure
    // in a nested message fails the outer parse too.
    EXPECT_FALSE(videoEdge.ParseFromString(bytesFromHex("32 03 0a 01 ff")));
}

} // namespace
