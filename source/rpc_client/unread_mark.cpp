/*
 * Stores the mark as a varint among the message's unknown fields, reached through reflection, so
 * one pair of functions serves messages of different schemas.
 */
#include "rpc_client/unread_mark.h"

#include <google/protobuf/unknown_field_set.h>

#include <cstdint>
#include <random>

namespace orvo::desktop::rpc::detail {

namespace {

constexpr int kUnreadMark = 536870911; // the highest field number, never used by a schema

uint64_t markValue()
{
    // Drawn once, on first use, and then shared by all threads; a new draw on each call would keep
    // takeUnreadMark from recognising the mark.
    static const uint64_t value = [] {
        std::random_device device;
        return (static_cast<uint64_t>(device()) << 32U) ^ device();
    }();
    return value;
}

} // namespace

void markUnread(google::protobuf::Message& message)
{
    message.GetReflection()->MutableUnknownFields(&message)->AddVarint(kUnreadMark, markValue());
}

bool takeUnreadMark(google::protobuf::Message& message)
{
    google::protobuf::UnknownFieldSet& fields = *message.GetReflection()->MutableUnknownFields(&message);
    for (int i = 0; i < fields.field_count(); ++i) {
        const google::protobuf::UnknownField& field = fields.field(i);
        if (field.number() == kUnreadMark && field.type() == google::protobuf::UnknownField::TYPE_VARINT &&
            field.varint() == markValue()) {
            // The deletion shifts later fields down, so the loop must not simply go on; one call
            // removes one mark.
            fields.DeleteSubrange(i, 1);
            return true;
        }
    }
    return false;
}

} // namespace orvo::desktop::rpc::detail
