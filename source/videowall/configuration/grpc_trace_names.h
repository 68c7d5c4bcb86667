#pragma once

#include <string>
#include <string_view>

namespace desktop::videowall::configuration {

// A GRPC_TRACE value's comma-separated tracer names parted into those the linked gRPC knows and the
// others, each in their order and joined by commas; a name may carry the '-' that turns it off, and
// empty names are in neither. gRPC prints an "Unknown trace var" line for every unknown name on each
// start.
struct GrpcTraceNames {
  std::string known;
  std::string unknown;
};

GrpcTraceNames grpcTraceNames(std::string_view names);

}  // namespace desktop::videowall::configuration
