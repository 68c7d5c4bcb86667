#include "videowall/configuration/grpc_trace_names.h"

#include <gtest/gtest.h>

#include <string>

namespace desktop::videowall::configuration {
namespace {

// The names gRPC 1.51 lists (GRPC_TRACE=list_tracers) stay in their order, with a '-' that turns one
// off; names it does not know go.
TEST(KnownGrpcTraceNamesTest, KeepsTheNamesTheLinkedGrpcKnows) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"all", "all"},
      {"api,tcp", "api,tcp"},
      {"event_engine_dns", ""},
      {"event_engine_dns,subchannel,event_engine_client_channel_resolver", "subchannel"},
      {"-tcp,bogus,api", "-tcp,api"},
      {",api,,", "api"},
      {"API", ""},
  };
  for (const auto& [names, kept] : cases) {
    EXPECT_EQ(knownGrpcTraceNames(names), kept) << names;
  }
}

}  // namespace
}  // namespace desktop::videowall::configuration
