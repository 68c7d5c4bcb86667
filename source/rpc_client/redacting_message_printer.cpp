#include "rpc_client/redacting_message_printer.h"

#include "systems/orvo/logging/proto/formatting_options.pb.h"

#include <absl/strings/escaping.h>
#include <fmt/format.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>
#include <google/protobuf/reflection.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <vector>

namespace orvo::desktop::rpc {
namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

std::string lowercase(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

bool nameIsSensitive(std::string_view name)
{
    static constexpr std::array<std::string_view, 5> words = {"token", "secret", "password", "credential",
                                                              "authorization"};
    const std::string lower = lowercase(name);
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view word) { return lower.find(word) != std::string::npos; });
}

bool isMasked(const FieldDescriptor& field)
{
    const google::protobuf::FieldOptions& options = field.options();
    return nameIsSensitive(field.name()) || options.GetExtension(disable_logging) ||
        options.GetExtension(mask_value) || options.GetExtension(hash_value);
}

bool isMetadataMap(const FieldDescriptor& field)
{
    return field.is_map() && lowercase(field.name()).find("metadata") != std::string::npos;
}

// HTTP headers carry credentials (Authorization, Cookie...) under any key: only the keys are shown.
bool isHeaders(const FieldDescriptor& field)
{
    return lowercase(field.name()).find("header") != std::string::npos;
}

bool namesAHeader(const FieldDescriptor& field)
{
    const std::string lower = lowercase(field.name());
    return lower == "key" || lower == "name";
}

std::string fieldName(const FieldDescriptor& field)
{
    return field.is_extension() ? "[" + field.full_name() + "]" : field.name();
}

class Printer {
public:
    // A header's fields are all masked but the one that names it.
    void message(const Message& message, int depth, bool header = false)
    {
        if (any(message, depth)) {
            return;
        }
        const Reflection* reflection = message.GetReflection();
        std::vector<const FieldDescriptor*> fields;
        reflection->ListFields(message, &fields);
        for (const FieldDescriptor* field : fields) {
            const bool masked = isMasked(*field) || (header && !namesAHeader(*field));
            const int count = field->is_repeated() ? reflection->FieldSize(message, field) : 1;
            for (int index = 0; index < count; ++index) {
                value(message, *field, field->is_repeated() ? index : -1, depth, masked);
            }
        }
    }

    std::string take() { return std::move(m_out); }

private:
    void indent(int depth) { m_out.append(static_cast<std::size_t>(depth) * 2, ' '); }

    // One value of a field; index -1 for a singular field.
    void value(const Message& message, const FieldDescriptor& field, int index, int depth, bool masked)
    {
        const Reflection* reflection = message.GetReflection();
        indent(depth);
        m_out += fieldName(field);
        if (field.is_map()) {
            const Message& entry = reflection->GetRepeatedMessage(message, &field, index);
            const Descriptor* entryType = entry.GetDescriptor();
            m_out += " {\n";
            value(entry, *entryType->map_key(), -1, depth + 1, false);
            value(entry, *entryType->map_value(), -1, depth + 1, masked || isMetadataMap(field) || isHeaders(field));
            indent(depth);
            m_out += "}\n";
            return;
        }
        if (masked) {
            m_out += ": ";
            m_out += RedactingMessagePrinter::kMask;
            m_out += '\n';
            return;
        }
        if (field.cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) {
            m_out += " {\n";
            this->message(index < 0 ? reflection->GetMessage(message, &field)
                                    : reflection->GetRepeatedMessage(message, &field, index),
                          depth + 1, isHeaders(field));
            indent(depth);
            m_out += "}\n";
            return;
        }
        m_out += ": ";
        m_out += scalar(message, field, index);
        m_out += '\n';
    }

    static std::string scalar(const Message& message, const FieldDescriptor& field, int index)
    {
        const Reflection* r = message.GetReflection();
        const bool repeated = index >= 0;
        switch (field.cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32:
            return fmt::format("{}",
                               repeated ? r->GetRepeatedInt32(message, &field, index) : r->GetInt32(message, &field));
        case FieldDescriptor::CPPTYPE_INT64:
            return fmt::format("{}",
                               repeated ? r->GetRepeatedInt64(message, &field, index) : r->GetInt64(message, &field));
        case FieldDescriptor::CPPTYPE_UINT32:
            return fmt::format("{}",
                               repeated ? r->GetRepeatedUInt32(message, &field, index) : r->GetUInt32(message, &field));
        case FieldDescriptor::CPPTYPE_UINT64:
            return fmt::format("{}",
                               repeated ? r->GetRepeatedUInt64(message, &field, index) : r->GetUInt64(message, &field));
        case FieldDescriptor::CPPTYPE_DOUBLE:
            return fmt::format("{}",
                               repeated ? r->GetRepeatedDouble(message, &field, index) : r->GetDouble(message, &field));
        case FieldDescriptor::CPPTYPE_FLOAT:
            return fmt::format("{}",
                               repeated ? r->GetRepeatedFloat(message, &field, index) : r->GetFloat(message, &field));
        case FieldDescriptor::CPPTYPE_BOOL:
            return (repeated ? r->GetRepeatedBool(message, &field, index) : r->GetBool(message, &field)) ? "true"
                                                                                                         : "false";
        case FieldDescriptor::CPPTYPE_ENUM: {
            const int number =
                repeated ? r->GetRepeatedEnumValue(message, &field, index) : r->GetEnumValue(message, &field);
            const google::protobuf::EnumValueDescriptor* known = field.enum_type()->FindValueByNumber(number);
            return known != nullptr ? known->name() : fmt::format("{}", number);
        }
        case FieldDescriptor::CPPTYPE_STRING: {
            const std::string text = RedactingMessagePrinter::redactIcePasswords(RedactingMessagePrinter::redactUrls(
                repeated ? r->GetRepeatedString(message, &field, index) : r->GetString(message, &field)));
            return "\"" + absl::CEscape(text) +
                "\"";
        }
        case FieldDescriptor::CPPTYPE_MESSAGE:
            break;
        }
        return {};
    }

    // google.protobuf.Any: the packed message when its type is known here, else its type only.
    bool any(const Message& message, int depth)
    {
        const Descriptor* descriptor = message.GetDescriptor();
        if (descriptor->full_name() != "google.protobuf.Any") {
            return false;
        }
        const FieldDescriptor* typeUrlField = descriptor->FindFieldByNumber(1);
        const FieldDescriptor* valueField = descriptor->FindFieldByNumber(2);
        if (typeUrlField == nullptr || valueField == nullptr) {
            return false;
        }
        const Reflection* reflection = message.GetReflection();
        const std::string typeUrl = reflection->GetString(message, typeUrlField);
        const std::string typeName = typeUrl.substr(typeUrl.find_last_of('/') + 1);
        const Descriptor* packedType =
            google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(typeName);
        const Message* prototype = packedType != nullptr ? m_factory.GetPrototype(packedType) : nullptr;
        std::unique_ptr<Message> packed(prototype != nullptr ? prototype->New() : nullptr);
        indent(depth);
        if (packed && packed->ParseFromString(reflection->GetString(message, valueField))) {
            m_out += "[" + typeUrl + "] {\n";
            this->message(*packed, depth + 1);
            indent(depth);
            m_out += "}\n";
        } else {
            m_out += "[" + typeUrl + "]: ";
            m_out += RedactingMessagePrinter::kMask;
            m_out += '\n';
        }
        return true;
    }

    std::string m_out;
    // Unpacked Any messages are dynamic ones: see print().
    google::protobuf::DynamicMessageFactory m_factory;
};

bool isUrlBreak(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0 || c == '"' || c == '\'' || c == '<' || c == '>';
}

// Where the address that runs on at `from` ends: the next break, or the text's end.
std::size_t breakFrom(std::string_view text, std::size_t from)
{
    while (from < text.size() && !isUrlBreak(text[from])) {
        ++from;
    }
    return from;
}

bool isSchemeCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
}

} // namespace

std::string RedactingMessagePrinter::print(const Message& message)
{
    Printer printer;
#if defined(__SANITIZE_THREAD__)
    // Under ThreadSanitizer protobuf's headers give map fields members that the prebuilt library
    // lacks, so the library's reflection would misread a generated message's maps. A dynamic copy
    // keeps every access to its maps inside the library.
    google::protobuf::DynamicMessageFactory factory;
    const std::unique_ptr<Message> copy(factory.GetPrototype(message.GetDescriptor())->New());
    copy->ParseFromString(message.SerializeAsString());
    printer.message(*copy, 0);
#else
    printer.message(message, 0);
#endif
    return printer.take();
}

std::string RedactingMessagePrinter::redactUrls(std::string_view text)
{
    std::string result;
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t separator = text.find("://", position);
        if (separator == std::string_view::npos) {
            break;
        }
        const std::size_t authorityStart = separator + 3;
        result.append(text.substr(position, authorityStart - position));
        // Passwords are typed as they are: all up to the last '@' before the line's end, the next
        // address's "://" or, once a '/' came, the next break is the user part, whatever it holds
        // ('#', '?', '/', '@'; quotes and blanks before its first '/'). An '@' in a path makes what
        // comes before it masked too, which costs a log nothing. The desktop libraries' loggable
        // address reads it the same.
        const std::size_t lineEnd = std::min(text.find_first_of("\r\n", authorityStart), text.size());
        const std::size_t slash = std::min(text.find('/', authorityStart), lineEnd);
        const std::size_t userPartLimit = std::min(breakFrom(text, slash), text.find("://", authorityStart));
        const std::size_t at = text.substr(authorityStart, userPartLimit - authorityStart).rfind('@');
        const std::size_t hostStart = at == std::string_view::npos ? authorityStart : authorityStart + at + 1;
        // An '@' past a '/' and then a ';', '?' or '#' may be a segment parameter's, the query's or the
        // fragment's, and so may what follows it: the whole address is masked.
        const bool userPartOrQuery = at != std::string_view::npos && slash < hostStart &&
                                     text.substr(slash, hostStart - slash).find_first_of(";?#") != std::string_view::npos;
        if (at != std::string_view::npos) {
            result += kMask;
            if (!userPartOrQuery) {
                result += '@';
            }
        }
        std::size_t end = breakFrom(text, hostStart);
        // An address before this one's query or fragment (a list joined by commas, a proxy's path)
        // starts with its scheme: the rest is that address's, masked as its own. One inside the query
        // or the fragment goes with them.
        const std::size_t nested =
            text.substr(0, std::min(text.find_first_of("?#", hostStart), end)).find("://", hostStart);
        if (nested != std::string_view::npos) {
            end = nested;
            while (end > hostStart && isSchemeCharacter(text[end - 1])) {
                --end;
            }
        }
        if (userPartOrQuery) {
            position = end;
            continue;
        }
        const std::size_t authorityEnd = std::min(text.find_first_of("/?#", hostStart), end);
        result.append(text.substr(hostStart, authorityEnd - hostStart));
        // The path up to the query or the fragment, each segment's ';' parameters masked.
        const std::size_t pathEnd = std::min(text.find_first_of("?#", authorityEnd), end);
        std::size_t segment = authorityEnd;
        while (segment < pathEnd) {
            const std::size_t segmentEnd = std::min(text.find('/', segment + 1), pathEnd);
            const std::size_t parameters = std::min(text.find(';', segment), segmentEnd);
            result.append(text.substr(segment, parameters - segment));
            if (parameters < segmentEnd) {
                result += ';';
                result += kMask;
            }
            segment = segmentEnd;
        }
        // The query, then the fragment, masked whole; a '?' inside the fragment belongs to it.
        std::size_t part = pathEnd;
        if (part < end && text[part] == '?') {
            result += '?';
            result += kMask;
            part = std::min(text.find('#', part), end);
        }
        if (part < end) {
            result += '#';
            result += kMask;
        }
        position = end;
    }
    result.append(text.substr(std::min(position, text.size())));
    return result;
}

std::string RedactingMessagePrinter::redactIcePasswords(std::string_view text)
{
    static constexpr std::string_view attribute = "a=ice-pwd:";
    std::string result;
    std::size_t position = 0;
    for (std::size_t found = text.find(attribute); found != std::string_view::npos;
         found = text.find(attribute, position)) {
        const std::size_t value = found + attribute.size();
        result.append(text.substr(position, value - position));
        result += kMask;
        position = std::min(text.find_first_of("\r\n", value), text.size());
    }
    result.append(text.substr(position));
    return result;
}

} // namespace orvo::desktop::rpc
