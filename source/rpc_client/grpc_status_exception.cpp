/*
 * Carries a failed call's status as an exception.
 */
#include "rpc_client/grpc_status_exception.h"

#include <utility>

namespace orvo::desktop {

// m_message is declared first, so the text is copied before the status is moved.
GrpcStatusException::GrpcStatusException(grpc::Status status)
    : m_message(status.error_message()), m_status(std::move(status))
{
}

const char* GrpcStatusException::what() const noexcept { return m_message.c_str(); }

const grpc::Status& GrpcStatusException::status() const noexcept { return m_status; }

} // namespace orvo::desktop
