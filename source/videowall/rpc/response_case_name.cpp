#include "videowall/rpc/response_case_name.h"

#include <cctype>
#include <stdexcept>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

namespace desktop::videowall::rpc {

namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::OneofDescriptor;

// The generator's camel case: letters after an underscore or a digit become capitals, underscores
// are dropped ("object_model_84_channel" -> "ObjectModel84Channel").
std::string camelCase(std::string_view name)
{
    std::string result;
    bool capitalNext = true;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (std::islower(u)) {
            result += capitalNext ? static_cast<char>(std::toupper(u)) : c;
            capitalNext = false;
        } else if (std::isupper(u)) {
            result += c;
            capitalNext = false;
        } else if (std::isdigit(u)) {
            result += c;
            capitalNext = true;
        } else {
            capitalNext = true;
        }
    }
    return result;
}

const OneofDescriptor& findOneof(const Message& message, std::string_view name)
{
    const OneofDescriptor* oneof = message.GetDescriptor()->FindOneofByName(std::string(name));
    if (oneof == nullptr)
        throw std::invalid_argument(message.GetTypeName() + " has no oneof " + std::string(name));
    return *oneof;
}

std::string notSetName(const OneofDescriptor& oneof)
{
    std::string name;
    for (const char c : oneof.name())
        name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name + "_NOT_SET";
}

} // namespace

std::string oneofCaseName(const Message& message, std::string_view oneof)
{
    const OneofDescriptor& descriptor = findOneof(message, oneof);
    const FieldDescriptor* field = message.GetReflection()->GetOneofFieldDescriptor(message, &descriptor);
    return field == nullptr ? notSetName(descriptor) : "k" + camelCase(field->name());
}

std::string failureCaseName(const Message& response)
{
    const OneofDescriptor& envelope = findOneof(response, "response");
    const google::protobuf::Reflection* reflection = response.GetReflection();
    const FieldDescriptor* set = reflection->GetOneofFieldDescriptor(response, &envelope);
    if (set != nullptr && set->name() == "success")
        return {};
    if (set == nullptr || set->name() != "failure" || set->message_type() == nullptr)
        return "ERROR_NOT_SET";
    return oneofCaseName(reflection->GetMessage(response, set), "error");
}

} // namespace desktop::videowall::rpc
