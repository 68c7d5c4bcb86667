// What the descriptors of the cloud stream and request services, the hub objects, the keep-alive,
// the data-channel protocol and the persisted settings must hold beyond their encodings: method
// paths and streaming kinds, the shared response envelope, reserved numbers, explicit presence,
// declaration orders and the hub object type's oneof.

#include "descriptor_fields.h"
#include "wire_bytes.h"

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>

#include "orvo/dcp/v1/dcp.pb.h"
#include "orvo/desktop/videowall/v1/settings/settings.pb.h"
#include "systems/orvo/api/ecosystem/v2/hubsvc/commonmodels/object_type.pb.h"
#include "systems/orvo/api/ecosystem/v3/commonmodels/device/light/properties/smart_lock_control.pb.h"
#include "systems/orvo/logging/proto/log_marker.pb.h"
#include "v1/hub/main/commands.pb.h"
#include "v1/hub/main/object_type.pb.h"
#include "v3/hx27svc/commonmodels/space/device/light/light_device_profile.pb.h"
#include "v3/hx27svc/service/stream_cambar/cambar_updates.pb.h"
#include "v3/hx27svc/service/stream_home_automation_control/response.pb.h"
#include "v3/hx27svc/service/stream_multi_space_video_wall/response.pb.h"
#include "v3/hx27svc/service/stream_multi_space_video_wall/video_wall_channel.pb.h"
#include "v3/hx27svc/service/stream_multi_space_video_wall/video_wall_updates.pb.h"

namespace {

using google::protobuf::Descriptor;
using google::protobuf::DescriptorPool;
using google::protobuf::EnumDescriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::ServiceDescriptor;

// Ends with a dot, so a package and a name can be appended directly. The shared list of cases is
// built inside a function on its first call, when this constant is already initialised.
const std::string kService = "systems.orvo.api.ecosystem.v3.hx27svc.service.";

// Looks a service up among the descriptors linked into the program. A missing one throws, which
// fails the running test with the name in the message, so callers can use the reference without a
// null check. The descriptor belongs to the pool and lives as long as the process, so references
// and pointers taken from it may be kept.
const ServiceDescriptor& serviceNamed(const std::string& fullName)
{
    const ServiceDescriptor* found = DescriptorPool::generated_pool()->FindServiceByName(fullName);
    if (found == nullptr)
        throw std::runtime_error("no service " + fullName);
    return *found;
}

using mosaiq::test::Fields;
using mosaiq::test::fieldsInDeclarationOrder;
using mosaiq::test::reservedRanges;

// Covers the combinations of the two streaming flags that occur here: neither for Unary, just the
// server's for ServerStream, both for Bidirectional. A method on which the client alone streams
// has no value and would need one, along with a change to the flag checks.
enum class Kind { Unary, ServerStream, Bidirectional };

// What one service must look like. The service, input and output are full names with their package
// and without a leading dot; the path has the form gRPC sends, a slash, the full service name, a
// slash and the method name.
struct CloudMethodCase
{
    std::string service;
    std::string path;
    Kind kind;
    std::string input;
    std::string output;
};

// Every service but the two without a package lies in the package of its own name.
CloudMethodCase cloudService(const std::string& package, const std::string& name, Kind kind)
{
    // For "stream_cambar" and "StreamCambar" the prefix ends in "service.stream_cambar.", the
    // service becomes that prefix plus StreamCambarService, the path is the same with a slash in
    // front and "/execute" behind, and the messages are StreamCambarRequest and
    // StreamCambarResponse. A service that breaks this naming cannot be built here and has to be
    // spelled out in full.
    const std::string prefix = kService + package + ".";
    return {prefix + name + "Service", "/" + prefix + name + "Service/execute", kind, prefix + name + "Request",
            prefix + name + "Response"};
}

// The list that several tests walk through. It leaves out HubService and PingPongService, because
// they follow neither the naming rule nor the request and response layout that those tests check.
// A service added here is at once held to the path, folder, envelope and log marker checks, so the
// expected totals in those tests may have to change with it.
const std::vector<CloudMethodCase>& streamAndRequestServices()
{
    static const std::vector<CloudMethodCase> cases = {
        cloudService("stream_webrtc", "StreamWebrtc", Kind::Bidirectional),
        cloudService("stream_spaces_list", "StreamSpacesList", Kind::ServerStream),
        cloudService("stream_cambar", "StreamCambar", Kind::ServerStream),
        cloudService("request_access_in_space", "RequestAccessInSpace", Kind::Unary),
        cloudService("stream_multi_space_video_wall", "StreamMultiSpaceVideoWall", Kind::Bidirectional),
        cloudService("stream_cloud_archive_video_fragments_content", "StreamCloudArchiveVideoFragmentsContent",
                     Kind::Bidirectional),
        cloudService("stream_cloud_archive_metadata_fragments_content",
                     "StreamCloudArchiveMetadataFragmentsContent", Kind::Bidirectional),
        cloudService("find_all_cloud_archive_video_fragments_info", "FindAllCloudArchiveVideoFragmentsInfo",
                     Kind::Unary),
        cloudService("find_all_cloud_archive_metadata_fragments_info", "FindAllCloudArchiveMetadataFragmentsInfo",
                     Kind::Unary),
        cloudService("get_channel_calendar", "GetChannelCalendar", Kind::Unary),
        cloudService("set_video_edge_channel_ptz_preset", "SetVideoEdgeChannelPtzPreset", Kind::Unary),
        cloudService("add_video_edge_channel_ptz_preset", "AddVideoEdgeChannelPtzPreset", Kind::Unary),
        cloudService("remove_video_edge_channel_ptz_preset", "RemoveVideoEdgeChannelPtzPreset", Kind::Unary),
        cloudService("go_to_video_edge_channel_ptz_preset", "GoToVideoEdgeChannelPtzPreset", Kind::Unary),
        cloudService("get_video_edge_channel_ptz_presets", "GetVideoEdgeChannelPtzPresets", Kind::Unary),
        cloudService("trigger_video_edge_channel_ptz_autofocus", "TriggerVideoEdgeChannelPtzAutofocus", Kind::Unary),
        cloudService("send_feedback_on_video_functionality", "SendFeedbackOnVideoFunctionality", Kind::Unary),
        cloudService("confirm_video_detection_feedback_report_reminder",
                     "ConfirmVideoDetectionFeedbackReportReminder", Kind::Unary),
        cloudService("get_video_detection_feedback_report_reminder_config",
                     "GetVideoDetectionFeedbackReportReminderConfig", Kind::Unary),
        cloudService("stream_light_devices", "StreamLightDevices", Kind::ServerStream),
        cloudService("stream_home_automation_control", "StreamHomeAutomationControl", Kind::ServerStream),
        cloudService("stream_ring_bell_event_updates", "StreamRingBellEventUpdates", Kind::ServerStream),
        cloudService("update_ring_bell_event", "UpdateRingBellEvent", Kind::Unary),
    };
    return cases;
}

TEST(CloudAndMediaDescriptors, EveryServiceHasItsMethodPathAndKind)
{
    // A copy, so that the two services appended below do not reach the shared list and the tests
    // that rely on its uniform layout.
    std::vector<CloudMethodCase> cases = streamAndRequestServices();
    // The answer is the message Result nested inside HubCommand, hence the dot between the two
    // names. The service has no package, so its path starts directly with the service name.
    cases.push_back({"HubService", "/HubService/sendHubCommand", Kind::Unary,
                     "systems.orvo.hx27.grpc.v1.hub.main.HubCommand",
                     "systems.orvo.hx27.grpc.v1.hub.main.HubCommand.Result"});
    cases.push_back({"PingPongService", "/PingPongService/pingPongStream", Kind::Bidirectional, "Ping", "Pong"});
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.path);
        const ServiceDescriptor& found = serviceNamed(expected.service);
        // Must hold before method(0) is read, and it also catches a second method added to a
        // service, which the rest of the loop would not look at.
        ASSERT_EQ(found.method_count(), 1);
        const auto* method = found.method(0);
        EXPECT_EQ("/" + found.full_name() + "/" + method->name(), expected.path);
        // Together the two flag checks decide the kind. For ServerStream the first expects false
        // and the second true; for Unary both expect false; for Bidirectional both expect true.
        EXPECT_EQ(method->client_streaming(), expected.kind == Kind::Bidirectional);
        EXPECT_EQ(method->server_streaming(), expected.kind != Kind::Unary);
        EXPECT_EQ(method->input_type()->full_name(), expected.input);
        EXPECT_EQ(method->output_type()->full_name(), expected.output);
    }
    EXPECT_EQ(serviceNamed("HubService").file()->package(), "");
    EXPECT_EQ(serviceNamed("PingPongService").file()->name(), "v1/ping/ping-endpoints.proto");
    EXPECT_EQ(serviceNamed("PingPongService").file()->package(), "");
}

// Checks file names and not message names: the request and the response must be declared beside
// their service, in files with fixed names.
TEST(CloudAndMediaDescriptors, RequestAndResponseLieInTheServiceFolder)
{
    for (const auto& expected : streamAndRequestServices()) {
        SCOPED_TRACE(expected.service);
        const auto* method = serviceNamed(expected.service).method(0);
        // Cuts the file name after its last slash, so "a/b/service.proto" gives "a/b/". For a name
        // without a slash, rfind returns npos, adding one wraps it to zero, and the folder is
        // empty, which still gives the right names below.
        const std::string folder = serviceNamed(expected.service).file()->name().substr(
            0, serviceNamed(expected.service).file()->name().rfind('/') + 1);
        EXPECT_EQ(method->input_type()->file()->name(), folder + "request.proto");
        EXPECT_EQ(method->output_type()->file()->name(), folder + "response.proto");
    }
}

// The services whose success carries nothing answer with the shared empty Success.
const std::set<std::string> kEmptySuccess = {"GoToVideoEdgeChannelPtzPreset", "TriggerVideoEdgeChannelPtzAutofocus",
                                             "SendFeedbackOnVideoFunctionality",
                                             "ConfirmVideoDetectionFeedbackReportReminder", "UpdateRingBellEvent",
                                             "RequestAccessInSpace"};

// Holds each response of the shared list to one layout: a oneof with success as 1 and failure as
// 2, and nothing beside it. Code that handles responses generically can rely on this, so a
// response with a different shape should fail here first.
TEST(CloudAndMediaDescriptors, EveryResponseSharesTheSuccessFailureEnvelope)
{
    int emptySuccesses = 0;
    for (const auto& expected : streamAndRequestServices()) {
        SCOPED_TRACE(expected.service);
        const Descriptor& response = *serviceNamed(expected.service).method(0)->output_type();
        const auto* envelope = response.FindOneofByName("response");
        ASSERT_NE(envelope, nullptr);
        // Counts real oneofs. The plain count would include the hidden ones that an optional field
        // brings with it. With the field count of 2 below, this shows that nothing lies outside
        // the envelope.
        EXPECT_EQ(response.real_oneof_decl_count(), 1);
        ASSERT_EQ(envelope->field_count(), 2);
        EXPECT_EQ(envelope->field(0)->name(), "success");
        EXPECT_EQ(envelope->field(0)->number(), 1);
        EXPECT_EQ(envelope->field(1)->name(), "failure");
        EXPECT_EQ(envelope->field(1)->number(), 2);
        EXPECT_EQ(response.field_count(), 2);

        const Descriptor* success = envelope->field(0)->message_type();
        // Drops the last eight characters, so UpdateRingBellEventResponse becomes
        // UpdateRingBellEvent, the form used in the set of empty successes. The cut does not look
        // at what it removes; it relies on the naming that the first test checks.
        const std::string name = response.name().substr(0, response.name().size() - std::string("Response").size());
        if (kEmptySuccess.count(name) != 0) {
            EXPECT_EQ(success->full_name(), "systems.orvo.api.ecosystem.v3.hx27svc.commonmodels.Success");
            // Counted so that a misspelt entry in the set cannot go unnoticed: it would match no
            // response, and the total after the loop would be too low.
            ++emptySuccesses;
        } else {
            // Comparing addresses is enough, since the pool holds one descriptor for each message
            // type. The success must be declared inside this very response and not borrowed from
            // another one.
            EXPECT_EQ(success->containing_type(), &response);
            EXPECT_EQ(success->name(), "Success");
        }

        const Descriptor* failure = envelope->field(1)->message_type();
        EXPECT_EQ(failure->containing_type(), &response);
        EXPECT_EQ(failure->name(), "Failure");
        const auto* error = failure->FindOneofByName("error");
        ASSERT_NE(error, nullptr);
        ASSERT_GE(error->field_count(), 1);
        // Looked up by number and not by position, because bad_request is not declared first in
        // all failures: in StreamHomeAutomationControl a field numbered 100 comes before it.
        EXPECT_EQ(failure->FindFieldByNumber(1)->name(), "bad_request");
        for (int i = 0; i < error->field_count(); ++i)
            EXPECT_EQ(error->field(i)->message_type()->full_name(),
                      "systems.orvo.api.ecosystem.v3.hx27svc.commonmodels.Error")
                << error->field(i)->name();
        // Failures consist of their error cases alone, with one exception.
        // StreamHomeAutomationControl has four fields, of which three are in the oneof, so 4 - 3 =
        // 1 is left over; the others must give 0.
        const int outsideTheOneof = failure->field_count() - error->field_count();
        EXPECT_EQ(outsideTheOneof, name == "StreamHomeAutomationControl" ? 1 : 0);
    }
    // Five request services and the access request answer success with the shared empty message.
    EXPECT_EQ(emptySuccesses, 6);
}

// Pins names, numbers and declaration order of the error cases for a selection of services.
// Numbers are local to each failure message, so the same number can mean different errors in
// different responses, and a shared mapping from number to error would be wrong.
TEST(CloudAndMediaDescriptors, FailureCasesAndTheirNumbers)
{
    // The failure is nested in the response, so its name is the response's name, a dot and
    // "Failure". An unknown name throws here, before the null pointer is used. The result compares
    // as an ordered list, so a moved field fails as well as a renumbered one.
    const auto cases = [](const std::string& package, const std::string& name) {
        const Descriptor* failure =
            DescriptorPool::generated_pool()->FindMessageTypeByName(kService + package + "." + name + "Response.Failure");
        if (failure == nullptr)
            throw std::runtime_error("no failure of " + name);
        return fieldsInDeclarationOrder(*failure);
    };
    const Fields ptzCommon = {{"bad_request", 1},
                              {"space_not_found", 2},
                              {"permission_denied", 3},
                              {"video_edge_not_found", 4},
                              {"channel_not_found", 5},
                              {"video_edge_is_offline", 6},
                              {"ptz_operation_not_supported", 7},
                              {"ptz_temporary_unavailable", 8},
                              {"ptz_operation_failed", 9}};
    EXPECT_EQ(cases("get_video_edge_channel_ptz_presets", "GetVideoEdgeChannelPtzPresets"), ptzCommon);
    // The common list is copied before it is extended, so the later comparisons still start from
    // nine entries.
    Fields add = ptzCommon;
    add.emplace_back("presets_limit_exceeded", 10);
    EXPECT_EQ(cases("add_video_edge_channel_ptz_preset", "AddVideoEdgeChannelPtzPreset"), add);
    // Number 10 is used again: here it is a preset that was not found, while in the answer to
    // adding a preset it is an exceeded limit.
    Fields withPreset = ptzCommon;
    withPreset.emplace_back("preset_not_found", 10);
    EXPECT_EQ(cases("trigger_video_edge_channel_ptz_autofocus", "TriggerVideoEdgeChannelPtzAutofocus"), withPreset);
    // These services have almost the same errors as the PTZ ones but number them differently.
    // space_not_found is 2 in the PTZ list, 5 here and 4 in the answer to a ring-bell update, so
    // the lists cannot be merged.
    EXPECT_EQ(cases("send_feedback_on_video_functionality", "SendFeedbackOnVideoFunctionality"),
              (Fields{{"bad_request", 1},
                      {"channel_not_found", 2},
                      {"video_edge_not_found", 3},
                      {"permission_denied", 4},
                      {"space_not_found", 5}}));
    EXPECT_EQ(cases("confirm_video_detection_feedback_report_reminder", "ConfirmVideoDetectionFeedbackReportReminder"),
              (Fields{{"bad_request", 1},
                      {"space_not_found", 2},
                      {"permission_denied", 3},
                      {"video_edge_not_found", 4},
                      {"channel_not_found", 5}}));
    EXPECT_EQ(cases("update_ring_bell_event", "UpdateRingBellEvent"),
              (Fields{{"bad_request", 1},
                      {"permission_denied", 2},
                      {"video_edge_not_found", 3},
                      {"space_not_found", 4},
                      {"channel_not_found", 5}}));
    EXPECT_EQ(cases("stream_cloud_archive_video_fragments_content", "StreamCloudArchiveVideoFragmentsContent"),
              (Fields{{"bad_request", 1},
                      {"permission_denied", 2},
                      {"space_not_found", 3},
                      {"playback_limit_exceeded", 4},
                      {"cloud_archive_not_found", 5}}));
    // The field numbered 100 is declared before the fields numbered 1 to 3, and declaration order
    // is what gets compared.
    EXPECT_EQ(cases("stream_home_automation_control", "StreamHomeAutomationControl"),
              (Fields{{"message", 100}, {"bad_request", 1}, {"permission_denied", 2}, {"not_found", 3}}));
    EXPECT_EQ(cases("stream_webrtc", "StreamWebrtc"),
              (Fields{{"bad_request", 1},
                      {"video_edge_not_found", 2},
                      {"permission_denied", 3},
                      {"video_edge_is_offline", 4}}));
    EXPECT_EQ(cases("request_access_in_space", "RequestAccessInSpace"),
              (Fields{{"bad_request", 1}, {"permission_denied", 2}, {"privacy_manager_not_found", 3}}));
}

// Checks both directions: the listed requests must mark their space and video edge ids, and no
// other field of any request in the shared list may carry a marker.
TEST(CloudAndMediaDescriptors, IdentifierFieldsCarryTheirLogMarkers)
{
    const std::vector<std::string> marked = {
        "SetVideoEdgeChannelPtzPreset",         "AddVideoEdgeChannelPtzPreset",
        "RemoveVideoEdgeChannelPtzPreset",      "GoToVideoEdgeChannelPtzPreset",
        "GetVideoEdgeChannelPtzPresets",        "TriggerVideoEdgeChannelPtzAutofocus",
        "ConfirmVideoDetectionFeedbackReportReminder", "GetVideoDetectionFeedbackReportReminderConfig",
        "StreamRingBellEventUpdates",           "UpdateRingBellEvent"};
    // Counts the listed requests that were actually met. A misspelt name would otherwise drop into
    // the unmarked branch or be missed, and the list would shrink silently.
    int markedRequests = 0;
    for (const auto& expected : streamAndRequestServices()) {
        const Descriptor& request = *serviceNamed(expected.service).method(0)->input_type();
        const std::string name = request.name().substr(0, request.name().size() - std::string("Request").size());
        const bool isMarked = std::find(marked.begin(), marked.end(), name) != marked.end();
        SCOPED_TRACE(name);
        for (int i = 0; i < request.field_count(); ++i) {
            const FieldDescriptor* field = request.field(i);
            // In UpdateRingBellEvent, for example, video_edge_id and space_id need their markers,
            // while channel_id, accept and decline must have none. A field called space_id in a
            // request outside the list also falls through to the last branch and must be unmarked.
            if (isMarked && field->name() == "space_id") {
                EXPECT_EQ(field->options().GetExtension(log_marker), LOG_MARKER_SPACE_ID);
            } else if (isMarked && field->name() == "video_edge_id") {
                EXPECT_EQ(field->options().GetExtension(log_marker), LOG_MARKER_VIDEO_EDGE_ID);
            } else {
                // Asks whether the option is present at all. Reading its value would not do, since
                // an absent extension reads as its default.
                EXPECT_FALSE(field->options().HasExtension(log_marker)) << field->name();
            }
        }
        markedRequests += isMarked ? 1 : 0;
    }
    EXPECT_EQ(markedRequests, 10);
    // The ring-bell requests name the video edge first.
    EXPECT_EQ(fieldsInDeclarationOrder(*serviceNamed(kService + "update_ring_bell_event.UpdateRingBellEventService")
                                            .method(0)
                                            ->input_type()),
              (Fields{{"video_edge_id", 1}, {"channel_id", 2}, {"space_id", 3}, {"accept", 100}, {"decline", 101}}));
    // HubCommand is not in the shared list, so its one checked identifier is looked at separately.
    const FieldDescriptor* hubId = systems::orvo::hx27::grpc::v1::hub::main::HubCommand::descriptor()->FindFieldByName("hub_id");
    EXPECT_EQ(hubId->options().GetExtension(log_marker), LOG_MARKER_HUB_ID);
}

// A message and the number ranges it must reserve, in the order in which they are declared. The
// pointer refers to a descriptor that the generated code keeps; nothing here owns it.
struct CloudReservedCase
{
    const Descriptor* message;
    std::vector<std::pair<int, int>> ranges; // descriptor form: end exclusive
};

// Reserved numbers stop a later field from reusing a number that old data may still contain. Both
// sides are pinned: what is reserved, and what is unused without being protected in that way.
TEST(CloudAndMediaDescriptors, ReservedNumbersAndRanges)
{
    namespace wall = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_multi_space_video_wall;
    namespace cambar = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_cambar;
    // With exclusive ends, {3, 4} is the single number 3. Ranges are not merged, so 4 and 5
    // reserved one by one appear as {4, 5} and {5, 6}, not as {4, 6}. An empty list demands that
    // nothing is reserved.
    const std::vector<CloudReservedCase> cases = {
        {wall::VideoWallChannel::descriptor(), {{3, 4}, {14, 15}}},
        {wall::VideoWallChannelUpdated::descriptor(), {{3, 4}}},
        {wall::StreamMultiSpaceVideoWallResponse::Failure::descriptor(), {{2, 3}}},
        {cambar::CambarVideoEdgeSnapshot::CambarChannelSnapshot::descriptor(), {{2, 3}, {4, 5}, {5, 6}}},
        {orvo::dcp::v1::ArchiveReopen::descriptor(), {{5, 6}}},
        {systems::orvo::api::ecosystem::v3::commonmodels::device::light::properties::SmartLockControl::descriptor(),
         {{1, 2}}},
        {systems::orvo::api::ecosystem::v2::hubsvc::commonmodels::ObjectType::descriptor(), {{64, 65}}},
        // Numbers that are free without being reserved.
        {wall::Update::descriptor(), {}},
        {cambar::CambarCurrentMemberUpdated::PermissionsUpdated::descriptor(), {}},
        {orvo::desktop::videowall::v1::settings::PersistedUI::descriptor(), {}},
        {orvo::desktop::videowall::v1::settings::PersistedUI::PlayerSettings::descriptor(), {}},
    };
    for (const auto& reserved : cases) {
        SCOPED_TRACE(reserved.message->full_name());
        EXPECT_EQ(reservedRanges(*reserved.message), reserved.ranges);
    }
    // Number 4 is just past the range {3, 4} and so not reserved, yet no field uses it. Likewise 3
    // is unused in Update, which reserves nothing.
    EXPECT_EQ(wall::VideoWallChannel::descriptor()->FindFieldByNumber(4), nullptr);
    EXPECT_EQ(wall::Update::descriptor()->FindFieldByNumber(3), nullptr);

    const EnumDescriptor* commandType = systems::orvo::hx27::grpc::v1::hub::main::DeviceCommand::Type_descriptor();
    // Walks over the neighbours too, so a range that grew by one on either side would fail. The
    // descriptor is asked number by number, which avoids a trap: stored ranges of an enum include
    // their end, unlike those of a message.
    for (int number = 40; number <= 50; ++number)
        EXPECT_EQ(commandType->IsReservedNumber(number), number == 44 || number == 45) << number;
    // Just the absence of a value is checked for these two; nothing is claimed about whether they
    // are reserved.
    EXPECT_EQ(commandType->FindValueByNumber(31), nullptr);
    EXPECT_EQ(commandType->FindValueByNumber(58), nullptr);
}

struct CloudOptionalField
{
    std::string message;
    std::string field;
    int number;
};

// For optional fields the receiver can tell "not sent" from "sent as zero or empty". Dropping the
// keyword would leave the encoding of other values unchanged but lose that difference, so it would
// be hard to notice elsewhere.
TEST(CloudAndMediaDescriptors, OptionalFieldsHaveExplicitPresence)
{
    // Covers the channel messages under "hub.device.light". SmartLockControl lies in a similar
    // package without "hub", which is why its name is written out in full in the last case.
    const std::string light = "systems.orvo.api.ecosystem.v3.commonmodels.hub.device.light.properties.";
    const std::vector<CloudOptionalField> cases = {
        {kService + "stream_spaces_list.StreamSpacesListRequest", "search_phrase", 3},
        {kService + "stream_cambar.CambarRoom", "name", 2},
        {kService + "stream_cambar.CambarGroup", "name", 2},
        {kService + "stream_cambar.CambarRoomUpdated", "name", 2},
        {kService + "stream_cambar.CambarGroupUpdated", "name", 2},
        {kService + "stream_multi_space_video_wall.VideoWall", "channels_limit", 999},
        {kService + "set_video_edge_channel_ptz_preset.SetVideoEdgeChannelPtzPresetRequest", "preset_name", 5},
        {kService + "stream_cloud_archive_video_fragments_content.StreamCloudArchiveVideoFragmentsContentResponse."
                    "FragmentContent",
         "content_url", 4},
        {kService + "stream_cloud_archive_video_fragments_content.StreamCloudArchiveVideoFragmentsContentResponse."
                    "FragmentPartContent",
         "content_url", 5},
        {kService + "stream_cloud_archive_metadata_fragments_content."
                    "StreamCloudArchiveMetadataFragmentsContentResponse.FragmentContent",
         "content_url", 4},
        {"systems.orvo.api.ecosystem.v3.hx27svc.commonmodels.space.device.light.LightDeviceProfile", "room_id", 3},
        {"systems.orvo.api.ecosystem.v3.hx27svc.commonmodels.space.device.light.LightDeviceProfile", "group_id", 4},
        {light + "RelayChannel", "channel_name", 2},
        {light + "RelayChannel", "shutoff_timer", 8},
        {light + "ObjectModel84Channel", "shutoff_timer", 4},
        {light + "ObjectModel84Channel", "brightness", 5},
        {light + "SocketBaseChannel", "shutoff_timer", 5},
        {"systems.orvo.api.ecosystem.v3.commonmodels.device.light.properties.SmartLockControl", "unlatch_info", 3},
    };
    for (const auto& optional : cases) {
        SCOPED_TRACE(optional.message + "." + optional.field);
        const Descriptor* message = DescriptorPool::generated_pool()->FindMessageTypeByName(optional.message);
        ASSERT_NE(message, nullptr);
        const FieldDescriptor* field = message->FindFieldByName(optional.field);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->number(), optional.number);
        // Tells a field declared optional from one that has presence for another reason, such as
        // belonging to an ordinary oneof.
        EXPECT_TRUE(field->has_optional_keyword());
        ASSERT_NE(field->containing_oneof(), nullptr);
        // The compiler wraps a proto3 optional field in a oneof of its own, named after the field
        // with an underscore in front: preset_name gives "_preset_name".
        EXPECT_EQ(field->containing_oneof()->name(), "_" + optional.field);
    }
    // Fields that look alike but have implicit presence.
    const auto* addRequest = DescriptorPool::generated_pool()->FindMessageTypeByName(
        kService + "add_video_edge_channel_ptz_preset.AddVideoEdgeChannelPtzPresetRequest");
    // The request that sets a preset has an optional preset_name, but the one that adds a preset
    // does not. In the latter an empty name and a missing name are the same, so code shared
    // between the two must not ask for presence.
    EXPECT_FALSE(addRequest->FindFieldByName("preset_name")->has_presence());
    EXPECT_FALSE(systems::orvo::api::ecosystem::v3::hx27svc::commonmodels::space::device::light::LightDeviceProfile::
                     descriptor()
                         ->FindFieldByName("name")
                         ->has_presence());
}

TEST(CloudAndMediaDescriptors, DeclarationOrdersThatDifferFromNumberOrder)
{
    // The wire format does not depend on declaration order, so a reordering would pass an encoding
    // test. It does show in descriptors and whatever walks them. Here archive_reopen, number 107,
    // stands between 100 and 101.
    EXPECT_EQ(fieldsInDeclarationOrder(*orvo::dcp::v1::ClientMsg::descriptor()),
              (Fields{{"tag", 1},
                      {"hello", 100},
                      {"archive_reopen", 107},
                      {"archive_seek", 101},
                      {"archive_play", 102},
                      {"archive_play_range", 103},
                      {"archive_change_range", 104},
                      {"archive_pause", 105},
                      {"archive_multi_play_range", 106},
                      {"export_archive_next", 130},
                      {"ptz_move", 180},
                      {"ptz_zoom", 181},
                      {"ptz_focus", 182},
                      {"ptz_stop", 183},
                      {"sync_marker", 200}}));
    // Two fields are out of line: hello, number 105, comes before 100, and compressed, number 104,
    // comes after 132.
    EXPECT_EQ(fieldsInDeclarationOrder(*orvo::dcp::v1::ServerMsg::descriptor()),
              (Fields{{"tag", 1},
                      {"hello", 105},
                      {"frame_data", 100},
                      {"archive_status", 101},
                      {"archive_timeline", 102},
                      {"quality_report", 103},
                      {"export_archive_status", 130},
                      {"export_archive_file", 131},
                      {"export_archive_chunk", 132},
                      {"compressed", 104},
                      {"sync_marker", 200}}));
    // As it lies outside any oneof, a sync marker can travel in the same message as a command
    // without replacing it.
    EXPECT_EQ(orvo::dcp::v1::ClientMsg::descriptor()->FindFieldByName("sync_marker")->containing_oneof(), nullptr);
    EXPECT_EQ(fieldsInDeclarationOrder(
                  *systems::orvo::api::ecosystem::v3::hx27svc::commonmodels::space::device::light::LightDeviceProfile::
                      descriptor()),
              (Fields{{"id", 1},
                      {"name", 2},
                      {"room_id", 3},
                      {"group_id", 4},
                      {"device_color", 5},
                      {"device_label", 6},
                      {"malfunctions", 7},
                      {"states", 8},
                      {"sorting_key", 10},
                      {"device_index", 11},
                      {"marketing_device_index", 16},
                      {"bypassed", 12},
                      {"interaction_disabled", 13},
                      {"device_appearance", 14},
                      {"device_marketing_id", 15}}));

    namespace hubmain = systems::orvo::hx27::grpc::v1::hub::main;
    // value() takes a position in the declaration, not the enum number. Position 13 holds number
    // 14, and the last of the 28 positions, 27, holds number 1001, so using a number as an index
    // would give the wrong name or run past the end.
    const EnumDescriptor* answer = hubmain::HubCommand::Answer_descriptor();
    ASSERT_EQ(answer->value_count(), 28);
    EXPECT_EQ(answer->value(13)->name(), "SERVER_ERROR");
    EXPECT_EQ(answer->value(13)->number(), 14);
    EXPECT_EQ(answer->value(14)->name(), "REQUEST_DELIVERED");
    EXPECT_EQ(answer->value(27)->number(), 1001);
    // There are 58 values although one of them is number 61, so the numbers have gaps and the
    // count must not be used as an upper bound.
    EXPECT_EQ(hubmain::DeviceCommand::Type_descriptor()->value_count(), 58);
    EXPECT_EQ(hubmain::DeviceCommand::Type_descriptor()->FindValueByName("CMS_DISABLEMENT")->number(), 61);
    // This enum and the oneof of the same name in the other hub package number things differently.
    // HUB is 33 and VALVORA is 72 here, while the oneof has hub as 21 and valvora as 104.
    // Converting between them has to go by name or by table, never by casting the number.
    const EnumDescriptor* objectType = hubmain::ObjectType_descriptor();
    ASSERT_EQ(objectType->value_count(), 91);
    EXPECT_EQ(objectType->value(1)->name(), "HUB");
    EXPECT_EQ(objectType->value(1)->number(), 33);
    EXPECT_EQ(objectType->FindValueByName("VALVORA")->number(), 72);
    EXPECT_EQ(objectType->value(90)->name(), "Z_WAVE_DEVICE_CLUSTER");
    // The field has presence because it belongs to a real oneof. The missing optional keyword
    // rules out the hidden oneof that would otherwise look much the same.
    const auto* result = hubmain::HubCommand::Result::descriptor()->FindFieldByName("answer");
    EXPECT_EQ(result->containing_oneof()->name(), "statuses");
    EXPECT_FALSE(result->has_optional_keyword());
    EXPECT_EQ(hubmain::HubCommand::descriptor()->FindFieldByName("device_command")->containing_oneof()->name(),
              "test_oneof");
}

// Goes through the alternatives once, collecting numbers, models and breaks in the order, and
// checks the collected sets afterwards. Then it samples names and the layout of the file. The
// models have no fields, so the chosen alternative is the whole content of an object type.
TEST(HubObjectType, OneofOf269EmptyModelsNumberedAsTheHubNumbersThem)
{
    namespace hubobjects = systems::orvo::api::ecosystem::v2::hubsvc::commonmodels;
    const Descriptor& objectType = *hubobjects::ObjectType::descriptor();
    ASSERT_EQ(objectType.oneof_decl_count(), 1);
    const auto* oneof = objectType.oneof_decl(0);
    EXPECT_EQ(oneof->name(), "type");
    ASSERT_EQ(oneof->field_count(), 269);
    EXPECT_EQ(objectType.field_count(), 269);

    // Numbers between 1 and 288 that no alternative uses. There are 19 of them, and 288 - 19 =
    // 269, the number of alternatives expected above.
    const std::set<int> free = {40, 49, 50, 51, 55, 64, 65, 66, 67, 68, 69, 70, 72, 77, 78, 118, 119, 135, 136};
    std::set<int> numbers;
    std::set<const Descriptor*> models;
    int previous = 0;
    std::vector<int> outOfOrder;
    for (int i = 0; i < oneof->field_count(); ++i) {
        const FieldDescriptor* alternative = oneof->field(i);
        numbers.insert(alternative->number());
        // Has to stop the test on failure, because message_type() is null for a field that is not
        // a message and the next lines use it.
        ASSERT_EQ(alternative->type(), FieldDescriptor::TYPE_MESSAGE);
        const Descriptor* model = alternative->message_type();
        EXPECT_EQ(model->field_count(), 0) << model->name();
        EXPECT_EQ(model->nested_type_count(), 0) << model->name();
        EXPECT_EQ(model->file(), objectType.file());
        models.insert(model);
        // Records a number that is lower than the one just before it. For the sequence 252, 286,
        // 287, 253 only the last step goes down, so 253 is recorded. The starting value 0 is below
        // any valid field number, so the first alternative is never recorded.
        if (alternative->number() < previous)
            outOfOrder.push_back(alternative->number());
        previous = alternative->number();
    }
    // A set drops duplicates, so a full count means that no two alternatives share a model.
    EXPECT_EQ(models.size(), 269U);
    // Tests both directions for each number: a used one must be present, and a free one must be
    // absent.
    for (int number = 1; number <= 288; ++number)
        EXPECT_EQ(numbers.count(number), free.count(number) == 0 ? 1U : 0U) << number;
    // 286 and 287 are declared right after 252, so only 253 comes lower than its predecessor.
    EXPECT_EQ(outOfOrder, std::vector<int>{253});
    EXPECT_EQ(oneof->field(oneof->field_count() - 1)->number(), 288);
    // Gives the place of a number within the oneof, or -1 if no alternative has it. Place and
    // number differ because of the free numbers and the two that are declared early.
    const auto position = [&](int number) {
        for (int i = 0; i < oneof->field_count(); ++i)
            if (oneof->field(i)->number() == number)
                return i;
        return -1;
    };
    EXPECT_EQ(position(286), position(252) + 1);
    EXPECT_EQ(position(287), position(252) + 2);
    EXPECT_EQ(position(253), position(252) + 3);

    // A sample that includes spellings no general rule would give: en54_hs belongs to En54HS, but
    // en54_va_blue to En54VaBlue, and access_rru_code keeps its capitals in AccessRRUCode.
    // Deriving a model name from a field name is therefore unreliable.
    const std::vector<std::tuple<int, std::string, std::string>> names = {
        {1, "object_model_1", "ObjectModel1"},     {21, "hub", "Hub"},
        {28, "socket", "Socket"},                  {88, "object_model_88", "ObjectModel88"},
        {103, "valvora_base", "ValvoraBase"},      {104, "valvora", "Valvora"},
        {152, "access_rru_code", "AccessRRUCode"}, {256, "en54_hs", "En54HS"},
        {286, "object_model_286", "ObjectModel286"}, {288, "en54_va_blue", "En54VaBlue"}};
    for (const auto& [number, field, model] : names) {
        const FieldDescriptor* alternative = objectType.FindFieldByNumber(number);
        ASSERT_NE(alternative, nullptr) << number;
        EXPECT_EQ(alternative->name(), field);
        EXPECT_EQ(alternative->message_type()->name(), model);
    }

    // The file holds the 269 models in the hub's own order and then ObjectType.
    const auto* file = objectType.file();
    // The order of the models in the file is not the order of the field numbers: ObjectModel127
    // comes second. ObjectType is last, at index 269, after the models at 0 to 268.
    ASSERT_EQ(file->message_type_count(), 270);
    EXPECT_EQ(file->message_type(0)->name(), "ObjectModel1");
    EXPECT_EQ(file->message_type(1)->name(), "ObjectModel127");
    EXPECT_EQ(file->message_type(3)->name(), "RollerShutterBase");
    EXPECT_EQ(file->message_type(268)->name(), "ZWaveDeviceClusterElectricalMeasurement");
    EXPECT_EQ(file->message_type(269), &objectType);
    EXPECT_EQ(file->dependency_count(), 0);
    EXPECT_EQ(file->options().objc_class_prefix(), "CommonHub");
}

// Shows what a reader does with an object type it does not know: no alternative is chosen, but the
// data is kept and written again. After that come the rules for merging and clearing the oneof.
TEST(HubObjectType, UndeclaredNumbersStayUnknownAndKeepTheCase)
{
    namespace hubobjects = systems::orvo::api::ecosystem::v2::hubsvc::commonmodels;
    // Each string is a two-byte tag and a zero length. For c2 02 the tag is 0x42 + 2 * 128 = 322 =
    // 40 * 8 + 2, so field 40 with wire type 2; the same sum gives 514 for field 64 and 2314 for
    // field 289.
    for (const char* hex : {"c2 02 00", "82 04 00", "8a 12 00"}) { // fields 40 (free), 64 (reserved), 289
        SCOPED_TRACE(hex);
        hubobjects::ObjectType parsed;
        const std::string bytes = mosaiq::test::bytesFromHex(hex);
        ASSERT_TRUE(parsed.ParseFromString(bytes));
        // An unset case can thus mean an unknown type and not just an empty message. The unknown
        // fields tell the two apart.
        EXPECT_EQ(parsed.type_case(), hubobjects::ObjectType::TYPE_NOT_SET);
        EXPECT_EQ(parsed.GetReflection()->GetUnknownFields(parsed).field_count(), 1);
        EXPECT_EQ(parsed.SerializeAsString(), bytes);
        // The size includes unknown fields: two bytes of tag and one of length.
        EXPECT_EQ(parsed.ByteSizeLong(), 3U);
    }
    hubobjects::ObjectType socketAndUnknown;
    // The unknown field 40 comes first and then e2 01, which is 226 = 28 * 8 + 2, the socket. The
    // unknown field neither blocks the known alternative nor is dropped because of it. On writing,
    // the known field goes first, so the two change places and the output is not byte for byte the
    // input.
    ASSERT_TRUE(socketAndUnknown.ParseFromString(mosaiq::test::bytesFromHex("c2 02 00 e2 01 00")));
    EXPECT_EQ(socketAndUnknown.type_case(), hubobjects::ObjectType::kSocket);
    EXPECT_EQ(mosaiq::test::hexFromBytes(socketAndUnknown.SerializeAsString()), "e2 01 00 c2 02 00");

    hubobjects::ObjectType target;
    target.mutable_valvora();
    // Merging a message without a chosen alternative leaves the target's choice alone, whereas
    // merging one with a different alternative replaces it, as the next merge shows.
    target.MergeFrom(hubobjects::ObjectType());
    EXPECT_EQ(target.type_case(), hubobjects::ObjectType::kValvora);
    hubobjects::ObjectType other;
    other.mutable_socket();
    target.MergeFrom(other);
    EXPECT_EQ(target.type_case(), hubobjects::ObjectType::kSocket);
    // Handing over a null pointer clears the oneof and sets nothing in its place, so the case
    // returns to not set.
    target.set_allocated_socket(nullptr);
    EXPECT_EQ(target.type_case(), hubobjects::ObjectType::TYPE_NOT_SET);
}

} // namespace
