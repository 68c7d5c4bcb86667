#pragma once

#include <string>
#include <string_view>

namespace google::protobuf {
class Message;
}

namespace desktop::videowall::rpc {

// The name that the generated code gives the case of a oneof that is set: "k" followed by the
// member's name in camel case ("bad_request" -> "kBadRequest"), or, when no member is set, the
// oneof's name in capitals followed by "_NOT_SET" ("ERROR_NOT_SET"). Callers use these names as
// translation keys and in log lines, so they come from the descriptor, never from a table.
// Throws std::invalid_argument when the message has no oneof of that name.
std::string oneofCaseName(const google::protobuf::Message& message, std::string_view oneof);

// The error of a cloud response envelope (oneof `response` with `success` and `failure`, the
// failure naming its error in oneof `error`): the case name of the failure's error, or
// "ERROR_NOT_SET" when the response holds no failure and no success either, or when the failure
// names no error. Empty when the response is a success.
std::string failureCaseName(const google::protobuf::Message& response);

}  // namespace desktop::videowall::rpc
