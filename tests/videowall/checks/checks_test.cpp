/*
 * Exercises the throwing and the returning check macros through what they log, what they evaluate
 * and how control leaves the checked code. Most tests capture the log in-process and compare whole
 * lines or fragments with it. The last test needs a child process, because a failed check in debug
 * mode ends the process that runs it. The debug switch is shared by all tests here, so the fixture
 * resets it after each one.
 */
#include "videowall/checks/checks.h"

#include "videowall/support/child_process_log.h"
#include "videowall/support/spdlog_capture.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>

namespace desktop::videowall::checks {
namespace {

using test::ChildProcessLog;
using test::SpdlogCapture;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Uses this file's own __FILE__, so the result only matches checks written in this file. The
// caller passes the expression already negated, as in "!(service)".
std::string reportLine(std::string_view expression, std::string_view message, int line) {
  return fmt::format("critical: Check failed: {} - {} at {}:{}", expression, message, __FILE__, line);
}

class ChecksTest : public ::testing::Test {
protected:
  // Left on, the flag would make the next test's deliberately failing check abort the whole test
  // run.
  void TearDown() override { setDebugMode(false); }
};

TEST_F(ChecksTest, DebugModeIsOffUntilSet) {
  EXPECT_FALSE(isDebug());
  setDebugMode(true);
  EXPECT_TRUE(isDebug());
  setDebugMode(false);
  EXPECT_FALSE(isDebug());
}

TEST_F(ChecksTest, PassingChecksLogNothingAndEvaluateTheConditionOnce) {
  SpdlogCapture log;
  int evaluations = 0;
  // Counts its own calls and is true from the first one: two checks must leave the counter at 2,
  // and a macro that repeated its condition would push it higher.
  const auto holds = [&] { return ++evaluations > 0; };
  VIDEOWALL_CHECK(holds(), "never reported");
  const auto returning = [&]() -> int {
    VIDEOWALL_CHECK_RETURN(holds(), "never reported", -1);
    return 7;
  };
  EXPECT_EQ(returning(), 7);
  EXPECT_EQ(evaluations, 2);
  EXPECT_THAT(log.lines(), IsEmpty());
}

TEST_F(ChecksTest, FailedThrowingCheckReportsThenThrowsTheMessageAlone) {
  SpdlogCapture log;
  const char* service = nullptr;
  int line = 0;
  try {
    // The check must stay on the very next line, or the expected line number no longer matches the
    // reported one.
    line = __LINE__ + 1;
    VIDEOWALL_CHECK(service, "Service pointer is null");
    FAIL() << "the check did not throw";
  } catch (const CheckViolation& violation) {
    EXPECT_STREQ(violation.what(), "Service pointer is null");
  }
  EXPECT_THAT(log.lines(), ElementsAre(reportLine("!(service)", "Service pointer is null", line)));
}

TEST_F(ChecksTest, CheckViolationIsAStandardRuntimeError) {
  SpdlogCapture log;
  EXPECT_THROW(VIDEOWALL_CHECK(1 + 1 == 3, std::string("arithmetic")), std::runtime_error);
}

int resultOrFallback(bool valid, int& reached) {
  VIDEOWALL_CHECK_RETURN(valid, "value is invalid", -1);
  ++reached;
  return 42;
}

// Covers the form without a fallback value, which a void function needs.
void stepOrLeave(bool valid, int& reached) {
  VIDEOWALL_CHECK_RETURN(valid, "step skipped");
  ++reached;
}

TEST_F(ChecksTest, FailedReturningCheckReportsAndLeavesWithTheFallback) {
  SpdlogCapture log;
  int reached = 0;
  EXPECT_EQ(resultOrFallback(false, reached), -1);
  stepOrLeave(false, reached);
  EXPECT_EQ(reached, 0);
  EXPECT_EQ(resultOrFallback(true, reached), 42);
  stepOrLeave(true, reached);
  EXPECT_EQ(reached, 2);

  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_THAT(lines[0], HasSubstr("critical: Check failed: !(valid) - value is invalid at "));
  EXPECT_THAT(lines[1], HasSubstr("critical: Check failed: !(valid) - step skipped at "));
  EXPECT_THAT(lines[0], HasSubstr("checks_test.cpp:"));
}

TEST_F(ChecksTest, ExpressionIsReportedAsWritten) {
  SpdlogCapture log;
  const std::vector<int> items{1, 2};
  // With two items, size() > 2 is false and the check fails. The macro's return leaves only the
  // lambda, so the test goes on to inspect the log.
  const auto check = [&] { VIDEOWALL_CHECK_RETURN(!items.empty() && items.size() > 2, "too few"); };
  check();
  EXPECT_THAT(log.lines(), ElementsAre(HasSubstr("Check failed: !(!items.empty() && items.size() > 2) - too few")));
}

// In debug mode a failed check flushes the report to the log and aborts, whichever form it has; the
// child's logger is asynchronous, so the line only reaches the file through the shutdown.
TEST_F(ChecksTest, DebugModeFlushesTheReportAndAbortsForBothForms) {
  struct Case {
    const char* name;
    void (*fail)(int& reached);
    const char* expectedLine;
  };
  const Case cases[] = {
      {"throwing", [](int& reached) { VIDEOWALL_CHECK(reached < 0, "throwing form"); },
       "critical: Check failed: !(reached < 0) - throwing form at "},
      {"returning", [](int& reached) { stepOrLeave(false, reached); },
       "critical: Check failed: !(valid) - step skipped at "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Created in the parent so that it can read the log after the child has died; only the child
    // installs it as its logger.
    ChildProcessLog childLog;
    EXPECT_EXIT(
        {
          childLog.install();
          setDebugMode(true);
          int reached = 0;
          try {
            // Reaching either _Exit fails the test, since only SIGABRT is accepted. Codes 3, 4 and
            // 5 tell a throw, a plain return and a run past the check in stepOrLeave apart.
            c.fail(reached);
          } catch (...) {
            std::_Exit(3);  // a throw instead of the abort
          }
          std::_Exit(reached == 0 ? 4 : 5);  // returned instead of aborting
        },
        ::testing::KilledBySignal(SIGABRT), "");
    EXPECT_THAT(childLog.contents(), HasSubstr(c.expectedLine));
  }
}

}  // namespace
}  // namespace desktop::videowall::checks
