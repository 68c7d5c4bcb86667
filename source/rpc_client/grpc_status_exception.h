#pragma once

#include <grpcpp/support/status.h>

#include <exception>
#include <string>

namespace orvo::desktop {

// A gRPC call that ended with a status other than OK. what() is the status's error message;
// catchers read the code, message and details from status().
class GrpcStatusException : public std::exception {
public:
    explicit GrpcStatusException(grpc::Status status);

    const char* what() const noexcept override;
    const grpc::Status& status() const noexcept;

private:
    std::string m_message;
    grpc::Status m_status;
};

} // namespace orvo::desktop
