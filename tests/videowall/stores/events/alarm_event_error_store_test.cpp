#include "videowall/stores/events/alarm_event_error_store.h"

#include "../alarm_event_test_kit.h"
#include "videowall/stores/events/alarm_event_root_store.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

#include <vector>

namespace desktop::videowall {
namespace {

using test::AlarmEventKit;
using test::LanguageTranslator;

// The test program's application is made by the root store tests' environment.

class AlarmEventErrorStoreTest : public ::testing::Test, protected AlarmEventKit {
protected:
  AlarmEventRootStore root{context, 5};
};

struct TextRow {
  int error;
  const char* title;
  const char* description;
};

TEST_F(AlarmEventErrorStoreTest, EveryErrorShowsItsTitleAndDescription) {
  const std::vector<TextRow> table{
      {1, "channel_not_found_title", "channel_not_found_descr"},
      {2, "space_not_found_title", "space_not_found_descr"},
      {3, "no_permissions_settings_title", "no_permissions_video_link"},
      {4, "no_camera_preview_available", "wrong_broken_video_link"},
      {5, "no_camera_preview_available", "not_logged_in_video_link"},
      {6, "bad_request_error_title", "bad_request_error_descr"},
      {7, "no_camera_preview_available", "wrong_company_context_video_link"},
      {8, "bad_request_error_title", "bad_request_error_descr"},
      {-1, "bad_request_error_title", "bad_request_error_descr"},
      {0, "", ""},
  };
  AlarmEventErrorStore store(&root);
  for (const TextRow& row : table) {
    store.setError(static_cast<Alarm::Error>(row.error));
    EXPECT_EQ(store.errorTitle(), QString::fromLatin1(row.title)) << row.error;
    EXPECT_EQ(store.errorDesc(), QString::fromLatin1(row.description)) << row.error;
  }
}

TEST_F(AlarmEventErrorStoreTest, StartsWithoutTextsAndWithItsOwnBracedWindowId) {
  AlarmEventErrorStore store(&root);
  AlarmEventErrorStore other(&root);
  EXPECT_EQ(store.errorTitle(), QString());
  EXPECT_EQ(store.errorDesc(), QString());
  EXPECT_EQ(store.windowId().size(), 38);
  EXPECT_TRUE(store.windowId().startsWith(u'{') && store.windowId().endsWith(u'}'));
  EXPECT_NE(store.windowId(), other.windowId());
  EXPECT_EQ(store.property("windowId").toString(), store.windowId());
}

TEST_F(AlarmEventErrorStoreTest, TextsAreTranslatedAgainWhenTheLocaleChanges) {
  LanguageTranslator translator;
  QCoreApplication::installTranslator(&translator);
  {
    AlarmEventErrorStore store(&root);
    store.setError(Alarm::kNotLoggedIn);
    EXPECT_EQ(store.errorTitle(), QStringLiteral("en:no_camera_preview_available"));

    translator.language = QStringLiteral("de");
    context->setLocale(QLocale(QStringLiteral("de_DE")));

    EXPECT_EQ(store.errorTitle(), QStringLiteral("de:no_camera_preview_available"));
    EXPECT_EQ(store.errorDesc(), QStringLiteral("de:not_logged_in_video_link"));
    // No error is never translated.
    store.setError(Alarm::kNoError);
    EXPECT_EQ(store.errorTitle(), QString());
  }
  QCoreApplication::removeTranslator(&translator);
}

}  // namespace
}  // namespace desktop::videowall
