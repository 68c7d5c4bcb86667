#pragma once

#include <google/protobuf/message.h>

namespace orvo::desktop::rpc::detail {

// gRPC ends a read with false both when the stream ended and when a message came that does not
// parse. Only parsing clears the message it reads into, so a mark put there before the read tells
// the two apart: a read that fails without the mark met an unreadable message. A peer can send the
// mark's field itself in a message that then fails to parse, so the mark carries a random number of
// this process, which never leaves it.
void markUnread(google::protobuf::Message& message);

// Takes the mark off a message that no read replaced, and tells whether it was there.
bool takeUnreadMark(google::protobuf::Message& message);

} // namespace orvo::desktop::rpc::detail
