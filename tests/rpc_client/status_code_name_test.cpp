/*
 * Checks gRPC status code names against a table of values; -2 and 17 lie outside the enumeration
 * and must give an empty name. A mismatch prints the value.
 */
#include <rpc_client/status_code_name.h>

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

namespace {

TEST(StatusCodeName, NamesEveryCodeOfTheEnumerationAndNothingElse)
{
    const std::pair<int, std::string_view> cases[] = {
        {-2, ""},          {-1, "DO_NOT_USE"}, {0, "OK"},          {1, "CANCELLED"}, {5, "NOT_FOUND"},
        {7, "PERMISSION_DENIED"}, {14, "UNAVAILABLE"}, {16, "UNAUTHENTICATED"}, {17, ""}};
    for (const auto& [value, name] : cases) {
        EXPECT_EQ(orvo::desktop::rpc::statusCodeName(static_cast<grpc::StatusCode>(value)), name) << value;
    }
}

} // namespace
