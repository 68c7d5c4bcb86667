#pragma once

#include <string>
#include <string_view>

namespace google::protobuf {
class Message;
}

namespace orvo::desktop::rpc {

// The one text form in which messages reach a log. It reads like protobuf's DebugString, with
// secrets masked: values of fields whose names hold token, secret, password, credential or
// authorization; values of fields marked not to be logged in the schema; values of metadata maps;
// values of headers (maps or messages in fields whose names hold header: all but the key or name);
// user info, path parameters (after a segment's ';'), query strings and fragments of URLs inside
// strings; ICE passwords of session descriptions inside strings. Field names, map keys and message
// types stay.
class RedactingMessagePrinter {
public:
    static constexpr std::string_view kMask = "<redacted>";

    static std::string print(const google::protobuf::Message& message);

    // `text` with every part of each URL in it that may carry a secret masked: the user info, each
    // path segment's ';' parameters, the query and the fragment. The desktop libraries' loggable
    // address (tagwell) follows the same rule and leaves those parts out.
    static std::string redactUrls(std::string_view text);

    // `text` with the value of every "a=ice-pwd:" line of a session description masked.
    static std::string redactIcePasswords(std::string_view text);
};

} // namespace orvo::desktop::rpc
