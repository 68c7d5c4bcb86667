#pragma once

#include <grpcpp/support/status_code_enum.h>

#include <string_view>

namespace orvo::desktop::rpc {

// The enumerator name of a gRPC status code ("UNAVAILABLE"); empty for a value outside the
// enumeration.
std::string_view statusCodeName(grpc::StatusCode code) noexcept;

} // namespace orvo::desktop::rpc
