/*
 * Runs isCancellation over a table of error codes, one test per row, and compares the answer with
 * the flag stored in that row.
 */
#include <coro_utils/is_cancellation.h>

#include <boost/asio/error.hpp>
#include <boost/system/errc.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

// The name becomes the suffix of the test's name, so GoogleTest needs it to be unique and made of
// letters and digits.
struct Case {
  const char* name;
  boost::system::error_code error;
  bool cancellation;
};

class CoroUtilsIsCancellation : public ::testing::TestWithParam<Case> {};

TEST_P(CoroUtilsIsCancellation, MatchesBothFormsOfCancellationOnly) {
  EXPECT_EQ(CoroUtils::isCancellation(GetParam().error), GetParam().cancellation)
      << GetParam().error.message();
}

// The first two codes belong to different categories and do not compare equal, so each needs a row
// of its own.
INSTANTIATE_TEST_SUITE_P(
    Codes, CoroUtilsIsCancellation,
    ::testing::Values(
        Case{"GenericCanceled", make_error_code(boost::system::errc::operation_canceled), true},
        Case{"AsioAborted", make_error_code(boost::asio::error::operation_aborted), true},
        Case{"Success", boost::system::error_code(), false},
        Case{"OwnerDead", make_error_code(boost::system::errc::owner_dead), false},
        Case{"BadAddress", make_error_code(boost::system::errc::bad_address), false},
        Case{"AsioTimedOut", make_error_code(boost::asio::error::timed_out), false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
