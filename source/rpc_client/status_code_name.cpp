/*
 * Turns a gRPC status code into its name by using the code's number as a table index, with
 * out-of-range values answered beforehand.
 */
#include "rpc_client/status_code_name.h"

#include <array>

namespace orvo::desktop::rpc {

std::string_view statusCodeName(grpc::StatusCode code) noexcept
{
    // Position equals code, so the order must follow gRPC's numbering: 14 gives "UNAVAILABLE".
    static constexpr std::array<std::string_view, 17> names = {
        "OK",           "CANCELLED",          "UNKNOWN",  "INVALID_ARGUMENT", "DEADLINE_EXCEEDED", "NOT_FOUND",
        "ALREADY_EXISTS", "PERMISSION_DENIED", "RESOURCE_EXHAUSTED", "FAILED_PRECONDITION", "ABORTED",
        "OUT_OF_RANGE", "UNIMPLEMENTED",      "INTERNAL", "UNAVAILABLE",      "DATA_LOSS",         "UNAUTHENTICATED"};
    const int value = static_cast<int>(code);
    if (value == -1) {
        return "DO_NOT_USE";
    }
    if (value < 0 || value >= static_cast<int>(names.size())) {
        return {};
    }
    return names[static_cast<std::size_t>(value)];
}

} // namespace orvo::desktop::rpc
