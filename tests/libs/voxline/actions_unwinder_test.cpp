/*
 * Checks that ActionsUnwinder runs its actions newest first, on unwind() or at destruction, and
 * that an action that throws is logged and ends the run.
 */
#include "voxline/actions_unwinder.h"

#include "logger/logger_capture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

TEST(ActionsUnwinder, RunsNewestFirstAndStopsAtAFailingAction)
{
  LoggerCapture capture;
  std::string ran;
  {
    ActionsUnwinder unwinder;
    unwinder.append([&] { ran += "a"; });
    // "d" and "c" run before this one throws; "a" is older, so it is dropped, which leaves the
    // unwinder empty and the destructor with nothing to do.
    unwinder.append([&] { throw std::runtime_error("boom"); });
    unwinder.append([&] { ran += "c"; });
    unwinder.append([&] { ran += "d"; });
    unwinder.unwind();
    EXPECT_EQ(ran, "dc");
    EXPECT_TRUE(unwinder.empty());
  }
  // Neither the failed action nor the older one runs later.
  EXPECT_EQ(ran, "dc");
  const auto records = capture.records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_TRUE(records[0].message.endsWith(QStringLiteral(": Unwind action failed: boom")));
  EXPECT_EQ(records[0].level, LoggerCapture::Level::Error);
}

TEST(ActionsUnwinder, DestructorRunsWhatIsLeft)
{
  std::string ran;
  {
    ActionsUnwinder unwinder;
    unwinder.append([&] { ran += "1"; });
    unwinder.append([&] { ran += "2"; });
  }
  EXPECT_EQ(ran, "21");
}

} // namespace
