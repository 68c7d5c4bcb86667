#pragma once

#include <string>
#include <string_view>

namespace desktop::videowall::configuration {

// The comma-separated tracer names of a GRPC_TRACE value that the linked gRPC knows, in their order.
// gRPC prints an "Unknown trace var" line for every other name on each start; a name may carry the
// '-' that turns it off.
std::string knownGrpcTraceNames(std::string_view names);

}  // namespace desktop::videowall::configuration
