/*
 * Checks when a microphone request runs its callback and what it logs, against Qt's own permission
 * calls. The outcome depends on whether the status was checked before the request: an unchecked
 * one asks and calls back, a checked grant does neither.
 */
#include "videowall/services/system_permissions_service/system_permissions_service.h"

#include "videowall/support/qt_message_capture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

namespace desktop::videowall {
namespace {

using test::QtMessageCapture;

// Linux has no permission prompts: Qt reports the microphone as granted.
class SystemPermissionsServiceTest : public ::testing::Test {
protected:
  std::vector<QString> lines() const {
    std::vector<QString> texts;
    for (const auto& message : capture.messages()) {
      if (message.category == QStringLiteral("system_permissions_service")) {
        texts.push_back(message.text);
      }
    }
    return texts;
  }

  // QCoreApplication keeps references to argc and argv, so they are members declared ahead of it
  // and outlive it. The service comes after its parent application and is destroyed first, which
  // detaches it before the parent deletes its children.
  int argc = 1;
  char name[16] = "test";
  char* argv[2] = {name, nullptr};
  QCoreApplication application{argc, argv};
  QtMessageCapture capture;
  SystemPermissionsService service{&application};
  int granted = 0;
};

TEST_F(SystemPermissionsServiceTest, RequestBeforeAnyCheckAsksAndRunsTheCallbackOnGrant) {
  service.requestMicrophonePermission([this] { ++granted; });
  ASSERT_TRUE(QTest::qWaitFor([this] { return granted > 0; }, 5000));
  // Leaves time for a second, unwanted callback before the exact count is checked.
  QTest::qWait(50);
  EXPECT_EQ(granted, 1);
  EXPECT_EQ(lines(), std::vector<QString>{QStringLiteral("Microphone permission granted")});
}

TEST_F(SystemPermissionsServiceTest, AnswerDoesNotChangeTheStoredStatusSoTheNextRequestAsksAgain) {
  service.requestMicrophonePermission([this] { ++granted; });
  ASSERT_TRUE(QTest::qWaitFor([this] { return granted == 1; }, 5000));
  service.requestMicrophonePermission([this] { ++granted; });
  ASSERT_TRUE(QTest::qWaitFor([this] { return granted == 2; }, 5000));
}

TEST_F(SystemPermissionsServiceTest, CheckedGrantIsNotAskedForAgain) {
  // This check stores the grant, which is what sets this case apart from the two above.
  EXPECT_TRUE(service.hasMicrophonePermission());
  service.requestMicrophonePermission([this] { ++granted; });
  QTest::qWait(50);
  // With a stored grant the callback is not run at all, so a caller can't rely on it to continue.
  EXPECT_EQ(granted, 0);
  EXPECT_EQ(lines(), std::vector<QString>{QStringLiteral("Microphone permission already granted")});
}

}  // namespace
}  // namespace desktop::videowall
