/*
 * Checks that the name given to the set case of a protobuf oneof equals the enumerator in the
 * generated code, such as kBadRequest. failureCaseName takes a whole response and answers with the
 * error's name, an empty string for a success, or ERROR_NOT_SET when no error is chosen.
 * oneofCaseName takes the message that holds the oneof, plus the oneof's name. A table of
 * responses covers the first, a reflection loop over three failure types covers the second, and
 * the last tests cover digits in names and messages that lack the oneof.
 */
#include "videowall/rpc/response_case_name.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <gtest/gtest.h>

#include "systems/orvo/api/ecosystem/v3/commonmodels/hub/device/light/properties/valvora_channel.pb.h"
#include "v3/hx27svc/commonmodels/hub/device/light/light_hub_device.pb.h"
#include "v3/hx27svc/service/get_video_edge_channel_ptz_presets/response.pb.h"
#include "v3/hx27svc/service/request_access_in_space/response.pb.h"
#include "v3/hx27svc/service/send_feedback_on_video_functionality/response.pb.h"
#include "v3/hx27svc/service/set_video_edge_channel_ptz_preset/response.pb.h"
#include "v3/hx27svc/service/stream_home_automation_control/response.pb.h"
#include "v3/hx27svc/service/stream_webrtc/response.pb.h"
#include "v3/hx27svc/service/update_ring_bell_event/response.pb.h"

namespace {

using desktop::videowall::rpc::failureCaseName;
using desktop::videowall::rpc::oneofCaseName;
using google::protobuf::Message;

namespace service = systems::orvo::api::ecosystem::v3::hx27svc::service;
using SetPreset = service::set_video_edge_channel_ptz_preset::SetVideoEdgeChannelPtzPresetResponse;
using AccessResponse = service::request_access_in_space::RequestAccessInSpaceResponse;
using Feedback = service::send_feedback_on_video_functionality::SendFeedbackOnVideoFunctionalityResponse;

struct FailureCase
{
    // Used as the suffix of the test's name, so it must be unique and hold letters, digits or
    // underscores only.
    std::string name;
    // A factory and not a message, because the table's entries are copied into the test parameters
    // and a unique_ptr cannot be copied.
    std::function<std::unique_ptr<Message>()> response;
    std::string expected;
};

// R cannot be deduced from a lambda, so the table names it at each use; that also lets the fill
// lambdas take auto&. The unique_ptr<R> made inside converts to unique_ptr<Message> through the
// returned std::function.
template <typename R>
std::function<std::unique_ptr<Message>()> response(std::function<void(R&)> fill)
{
    // fill is captured by copy, since the factory is called long after this function has returned.
    return [fill] {
        auto message = std::make_unique<R>();
        fill(*message);
        return message;
    };
}

// GoogleTest finds this overload by argument-dependent lookup and prints the name instead of the
// struct's raw bytes.
void PrintTo(const FailureCase& failure, std::ostream* out)
{
    *out << failure.name;
}

class FailureCaseNames : public testing::TestWithParam<FailureCase>
{
};

TEST_P(FailureCaseNames, NameTheErrorAsTheGeneratedCodeDoes)
{
    // The temporary message lives until the end of the full expression, so the reference stays
    // valid during the call.
    EXPECT_EQ(failureCaseName(*GetParam().response()), GetParam().expected);
}

// An empty name stands for success alone. A failure with no error and a response with neither case
// both give ERROR_NOT_SET, just as the generated failure() accessor falls back to a default
// instance with no error chosen.
const FailureCase kFailureCases[] = {
    {"PtzBadRequest", response<SetPreset>([](auto& m) { m.mutable_failure()->mutable_bad_request(); }),
     "kBadRequest"},
    {"PtzEdgeOffline", response<SetPreset>([](auto& m) { m.mutable_failure()->mutable_video_edge_is_offline(); }),
     "kVideoEdgeIsOffline"},
    {"PtzPresetNotFound", response<SetPreset>([](auto& m) { m.mutable_failure()->mutable_preset_not_found(); }),
     "kPresetNotFound"},
    {"PtzFailureWithoutError", response<SetPreset>([](auto& m) { m.mutable_failure(); }), "ERROR_NOT_SET"},
    {"PtzNeitherCase", response<SetPreset>([](auto&) {}), "ERROR_NOT_SET"},
    {"PtzSuccess", response<SetPreset>([](auto& m) { m.mutable_success(); }), ""},
    {"AccessPrivacyManagerNotFound",
     response<AccessResponse>([](auto& m) { m.mutable_failure()->mutable_privacy_manager_not_found(); }),
     "kPrivacyManagerNotFound"},
    {"AccessEmptySuccess", response<AccessResponse>([](auto& m) { m.mutable_success(); }), ""},
    {"FeedbackChannelNotFound",
     response<Feedback>([](auto& m) { m.mutable_failure()->mutable_channel_not_found(); }), "kChannelNotFound"},
    {"RingBellSpaceNotFound",
     response<service::update_ring_bell_event::UpdateRingBellEventResponse>(
         [](auto& m) { m.mutable_failure()->mutable_space_not_found(); }),
     "kSpaceNotFound"},
    {"AutomationNotFoundBesideMessage",
     response<service::stream_home_automation_control::StreamHomeAutomationControlResponse>([](auto& m) {
         // The message text is a field beside the error oneof, so setting it selects no case; the
         // next entry, with the text alone, gives ERROR_NOT_SET.
         m.mutable_failure()->set_message("gone");
         m.mutable_failure()->mutable_not_found();
     }),
     "kNotFound"},
    {"AutomationOnlyMessage",
     response<service::stream_home_automation_control::StreamHomeAutomationControlResponse>(
         [](auto& m) { m.mutable_failure()->set_message("gone"); }),
     "ERROR_NOT_SET"},
    {"SignallingEdgeOffline",
     response<service::stream_webrtc::StreamWebrtcResponse>(
         [](auto& m) { m.mutable_failure()->mutable_video_edge_is_offline(); }),
     "kVideoEdgeIsOffline"},
};

INSTANTIATE_TEST_SUITE_P(CloudResponses, FailureCaseNames, testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return info.param.name; });

TEST(FailureCaseNames, EveryErrorOfEveryFailureIsNamedAfterItsField)
{
    // Set each error through reflection; the generated case enumerator has the field's number, so
    // the case the name describes is the case the generated code reports.
    const google::protobuf::Descriptor* failures[] = {SetPreset::Failure::descriptor(),
                                                      AccessResponse::Failure::descriptor(),
                                                      Feedback::Failure::descriptor()};
    for (const auto* descriptor : failures) {
        const google::protobuf::OneofDescriptor* error = descriptor->FindOneofByName("error");
        // Stops here if the oneof was renamed, before the loop dereferences a null descriptor.
        ASSERT_NE(error, nullptr);
        for (int i = 0; i < error->field_count(); ++i) {
            const google::protobuf::FieldDescriptor* field = error->field(i);
            // New gives a heap object that the caller owns, hence the unique_ptr.
            std::unique_ptr<Message> failure(
                google::protobuf::MessageFactory::generated_factory()->GetPrototype(descriptor)->New());
            // Called only for its effect: asking for the mutable submessage makes this field the
            // oneof's set case.
            failure->GetReflection()->MutableMessage(failure.get(), field);
            const std::string name = oneofCaseName(*failure, "error");
            // Only the shape is checked in the loop, a leading k and no underscore left, so a
            // newly added error is covered without a new expected string.
            EXPECT_EQ(name.substr(0, 1), "k");
            EXPECT_EQ(name.find('_'), std::string::npos) << name;
            EXPECT_EQ(failure->GetReflection()->GetOneofFieldDescriptor(*failure, error), field);
        }
    }
    // One name is pinned in full: ptz_temporary_unavailable becomes kPtzTemporaryUnavailable, and
    // its enumerator equals the field number, 8.
    SetPreset::Failure failure;
    failure.mutable_ptz_temporary_unavailable();
    EXPECT_EQ(oneofCaseName(failure, "error"), "kPtzTemporaryUnavailable");
    EXPECT_EQ(static_cast<int>(failure.error_case()), 8);
}

TEST(OneofCaseNames, DigitsStartANewWord)
{
    namespace light = systems::orvo::api::ecosystem::v3::hx27svc::commonmodels::hub::device::light;
    light::LightHubDevice::SpreadProperties properties;
    // The unset name is the oneof's own name in capitals plus _NOT_SET, so "properties" gives
    // PROPERTIES_NOT_SET where "error" gives ERROR_NOT_SET.
    EXPECT_EQ(oneofCaseName(properties, "properties"), "PROPERTIES_NOT_SET");
    properties.mutable_object_model_84_channel();
    // In object_model_84_channel the digits are kept as they are, and the word after them still
    // gets its capital.
    EXPECT_EQ(oneofCaseName(properties, "properties"), "kObjectModel84Channel");
    // Setting another member of a oneof clears the earlier one, so the name follows the latest.
    properties.mutable_valvora_channel();
    EXPECT_EQ(oneofCaseName(properties, "properties"), "kValvoraChannel");
}

TEST(OneofCaseNames, AMessageWithoutTheOneofIsRefused)
{
    systems::orvo::api::ecosystem::v3::commonmodels::hub::device::light::properties::ValvoraChannel channel;
    // It must throw and not return an empty string, because failureCaseName uses the empty string
    // for success.
    EXPECT_THROW(oneofCaseName(channel, "error"), std::invalid_argument);
    EXPECT_THROW(failureCaseName(channel), std::invalid_argument);
}

} // namespace
