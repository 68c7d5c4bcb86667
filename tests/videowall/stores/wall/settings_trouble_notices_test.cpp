/*
 * Runs sequences of settings troubles and of walls opening and closing, and checks which snack
 * bars each step brings up and on which window. The notices object gets the trouble from an
 * in-memory settings service and answers through a push service, whose signal the test records. A
 * trouble is told once, on the walls open when it came, or on the first wall to open if there was
 * none.
 */
#include "../saved_tabs.h"

#include "videowall/services/push_service/push_service.h"
#include "videowall/stores/wall/settings_trouble_notices.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStringList>

#include <string>
#include <vector>

namespace desktop::videowall {
namespace {

using Trouble = SettingsService::Trouble;

// A step: the trouble set, a wall opened or closed; and the snack bars it shows, as "window: title".
struct NoticeStep {
  enum Kind { Set, Open, Close } kind;
  // Read only for Set steps; the window is read only for Open and Close.
  Trouble trouble;
  QString window;
  QStringList told;
};

TEST(SettingsTroubleNoticesTest, EachTroubleIsToldOnceOnTheWallsOpenWhenItCame) {
  // In the failed save, the repeated NotSaved is silent. Going through None lets the same trouble
  // be told again, and by then A is closed, so only B shows it.
  const std::vector<std::pair<const char*, std::vector<NoticeStep>>> cases{
      {"not read at the start: the first wall only",
       {{NoticeStep::Set, Trouble::NotRead, {}, {}},
        {NoticeStep::Open, {}, "A", {"A: settings_not_read_title"}},
        {NoticeStep::Open, {}, "B", {}}}},
      {"a failed save: every open wall, once",
       {{NoticeStep::Open, {}, "A", {}},
        {NoticeStep::Open, {}, "B", {}},
        {NoticeStep::Set, Trouble::NotSaved, {}, {"A: settings_not_saved_title", "B: settings_not_saved_title"}},
        {NoticeStep::Set, Trouble::NotSaved, {}, {}},
        {NoticeStep::Close, {}, "A", {}},
        {NoticeStep::Set, Trouble::None, {}, {}},
        {NoticeStep::Set, Trouble::NotSaved, {}, {"B: settings_not_saved_title"}}}},
      {"no wall open: told on the first one",
       {{NoticeStep::Set, Trouble::NotSaved, {}, {}},
        {NoticeStep::Open, {}, "A", {"A: settings_not_saved_title"}}}},
  };
  for (const auto& [name, steps] : cases) {
    SCOPED_TRACE(name);
    // Each case gets new services and notices, so no trouble or open window carries over from the
    // case before.
    test::MemorySettingsService settings(nullptr);
    PushService push(nullptr);
    SettingsTroubleNotices notices(settings, push, nullptr);
    QSignalSpy shown(&push, &IPushService::showSnackbar);
    for (const NoticeStep& step : steps) {
      // Emptied before each step, so that a snack bar is counted for the step that caused it.
      shown.clear();
      switch (step.kind) {
        case NoticeStep::Set:
          settings.setTrouble(step.trouble);
          break;
        case NoticeStep::Open:
          notices.windowOpened(step.window);
          break;
        case NoticeStep::Close:
          notices.windowClosed(step.window);
          break;
      }
      QStringList told;
      for (const QList<QVariant>& arguments : shown) {
        EXPECT_FALSE(arguments[2].toBool());
        // The signal carries title, description, a flag and the window, in that order. The
        // description key follows from the title key: "settings_not_saved_title" goes with
        // "settings_not_saved_descr".
        EXPECT_EQ(arguments[1].toString(), arguments[0].toString().replace("_title", "_descr"));
        told << arguments[3].toString() + ": " + arguments[0].toString();
      }
      EXPECT_EQ(told, step.told);
    }
  }
}

}  // namespace
}  // namespace desktop::videowall
