/*
 * Checks that messages passed to logQtMessageHandler while no Qt logger exists each leave one
 * critical line on the default logger, and that their own text never reaches the captured output.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QString>

#include "log_capture.h"
#include "log_qt_message_handler.h"

namespace desktop::videowall {
namespace {

TEST(LogQtMessageHandler, WithoutTheQtLoggerReportsTheFailedCheckAndDropsTheMessage) {
  test_support::LogCapture capture;
  const QMessageLogContext context;
  logQtMessageHandler(QtWarningMsg, context, QStringLiteral("lost"));
  logQtMessageHandler(QtWarningMsg, context, QStringLiteral("lost again"));
  const std::string line =
      "critical|default|Check failed: !(kQtLogger) - Qt logger not initialized at "
      "source/videowall/logger/log_qt_message_handler.cpp:";
  const std::string logged = capture.take();
  EXPECT_THAT(logged, ::testing::StartsWith(line));
  // Searching from position 1 skips the first report, so the second has to begin right after the
  // first newline.
  EXPECT_EQ(logged.find(line, 1), logged.find('\n') + 1) << logged;
  EXPECT_THAT(logged, ::testing::Not(::testing::HasSubstr("lost")));
}

}  // namespace
}  // namespace desktop::videowall
