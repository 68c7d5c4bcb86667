#include "videowall/configuration/grpc_trace_names.h"

#include <gtest/gtest.h>

#include <string>

namespace desktop::videowall::configuration {
namespace {

// The names gRPC 1.51 lists (GRPC_TRACE=list_tracers) are known, with a '-' that turns one off; the
// others, whatever their case or blanks, are not; empty names are in neither list.
TEST(GrpcTraceNamesTest, PartsTheNamesTheLinkedGrpcKnowsFromTheOthers) {
  struct Case {
    std::string names;
    std::string known;
    std::string unknown;
  };
  const Case cases[] = {
      {"", "", ""},
      {",,,", "", ""},
      {"all", "all", ""},
      {"-all,api", "-all,api", ""},
      {"api,tcp", "api,tcp", ""},
      {"event_engine_dns", "", "event_engine_dns"},
      {"event_engine_dns,subchannel,event_engine_client_channel_resolver", "subchannel",
       "event_engine_dns,event_engine_client_channel_resolver"},
      {"-tcp,bogus,api", "-tcp,api", "bogus"},
      {",api,,", "api", ""},
      {"API,Tcp", "", "API,Tcp"},
      {" api,tcp ", "", " api,tcp "},
      {"-,--api,-", "", "-,--api,-"},
  };
  for (const auto& [names, known, unknown] : cases) {
    const GrpcTraceNames parted = grpcTraceNames(names);
    EXPECT_EQ(parted.known, known) << names;
    EXPECT_EQ(parted.unknown, unknown) << names;
  }
}

// A value of a hundred thousand names is parted whole, in order.
TEST(GrpcTraceNamesTest, PartsAHugeValue) {
  std::string names;
  std::string known;
  std::string unknown;
  for (int i = 0; i < 50000; ++i) {
    names += "tcp,x" + std::to_string(i) + ',';
    known += known.empty() ? "tcp" : ",tcp";
    unknown += (unknown.empty() ? "x" : ",x") + std::to_string(i);
  }
  const GrpcTraceNames parted = grpcTraceNames(names);
  EXPECT_EQ(parted.known, known);
  EXPECT_EQ(parted.unknown, unknown);
}

}  // namespace
}  // namespace desktop::videowall::configuration
