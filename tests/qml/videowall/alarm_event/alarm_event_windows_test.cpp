/*
 * Checks which alarm windows are on screen as events open, close and change company. Calls on the
 * real AlarmEventRootStore change its rows, the QML root view makes or removes a window for each
 * row, and the tests look those windows up among the application's top-level windows. settle()
 * belongs between an action and its check, since windows are deleted through the event loop.
 * RecordingShellStore takes the place of the main document's store and logs the windows and stores
 * announced to it.
 */
#include "support/test_paths.h"
#include "videowall/stores/events/alarm_event_root_store.h"

#include "videowall/stores/alarm_event_test_kit.h"
#include "videowall/support/gui_application_environment.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTranslator>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace desktop::videowall {
namespace {

// The initialiser runs before main and registers the environment in time for the first test.
// GoogleTest owns and deletes the object; the variable exists only to make the call happen.
const auto* const kApp = ::testing::AddGlobalTestEnvironment(new test::GuiApplicationEnvironment);

// Lookups filter by this title, so it must equal the one the alarm windows set, or no window is
// found.
const QString kTitle = QStringLiteral("Orvo Kordel Desktop");

// The main document's root store as the alarm windows use it: told of each window and its store.
class RecordingShellStore : public QObject {
  Q_OBJECT

public:
  // Called by name from QML, hence invokable. A QPointer turns null when its object is deleted but
  // keeps its place in the list, so the size counts every announcement, including those of closed
  // windows.
  Q_INVOKABLE void onWindowStoreCreated(QObject* store) { stores.emplace_back(store); }
  Q_INVOKABLE void onWindowCreated(QObject* window) { windows.emplace_back(window); }

  std::vector<QPointer<QObject>> stores;
  std::vector<QPointer<QObject>> windows;
};

// The alarm-event root view of the program's module over the real root store, whose event stores
// stand on fakes and stay loading.
class AlarmEventWindowsTest : public ::testing::Test, protected test::AlarmEventKit {
protected:
  AlarmEventWindowsTest() {
    root.setCompanyID(QStringLiteral("company-1"));
    QQmlComponent component(&engine);
    component.loadFromModule("videowall", "AlarmEventRootView");
    view.reset(component.createWithInitialProperties(
        {{QStringLiteral("store"), QVariant::fromValue(static_cast<QObject*>(&root))},
         {QStringLiteral("rootStore"), QVariant::fromValue(static_cast<QObject*>(&shell))}}));
    // A constructor cannot use ASSERT, which returns from the function, so each test repeats the
    // check as an ASSERT before it uses the view.
    EXPECT_NE(view, nullptr) << component.errorString().toStdString();
  }

  // processEvents alone does not carry out deleteLater requests made outside a running event loop,
  // so they are sent explicitly. The last pass handles what those deletions posted.
  static void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }

  // The row ids of the alarm windows on screen, in the order the windows were made.
  static QStringList shownWindows() {
    QStringList ids;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
      // A closed window may still exist until it is deleted, so visibility is tested as well as
      // the title.
      if (window->isVisible() && window->title() == kTitle) {
        ids.append(window->property("eventId").toString());
      }
    }
    // Qt promises no order for top-level windows, so the ids are sorted to make lists comparable.
    // They sort as text, which matches number order only while they have one digit: "10" would
    // come before "2".
    ids.sort();
    return ids;
  }

  static QWindow* shownWindow(const QString& id) {
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
      if (window->isVisible() && window->title() == kTitle && window->property("eventId").toString() == id) {
        return window;
      }
    }
    return nullptr;
  }

  // 5 is the limit on event windows. Members are destroyed in reverse order, so the view goes
  // first, while the shell, the engine and the root store it uses still exist.
  AlarmEventRootStore root{context, 5};
  QQmlEngine engine;
  RecordingShellStore shell;
  std::unique_ptr<QObject> view;
};

// Six events get ids 0 to 5, and the limit of five drops 0. The error window, 6, is added without
// dropping any, which makes six. The next event, 7, brings the total back to five, so both 1 and 2
// go.
TEST_F(AlarmEventWindowsTest, FiveEventWindowsAtMostAnErrorWindowBeyondThemIdsNeverReused) {
  ASSERT_NE(view, nullptr);
  for (int i = 0; i < 6; ++i) {
    root.openEvent(test::alarmEvent());
  }
  settle();
  EXPECT_EQ(shownWindows(), (QStringList{"1", "2", "3", "4", "5"}));

  root.openInvalidEvent(Alarm::kBrokenLink);
  settle();
  EXPECT_EQ(shownWindows(), (QStringList{"1", "2", "3", "4", "5", "6"}));

  root.openEvent(test::alarmEvent());
  settle();
  EXPECT_EQ(shownWindows(), (QStringList{"3", "4", "5", "6", "7"}));

  // Every window was announced with its store, in that order.
  ASSERT_EQ(shell.windows.size(), 8u);
  ASSERT_EQ(shell.stores.size(), 8u);
  EXPECT_EQ(shell.windows.back(), shownWindow(QStringLiteral("7")));
  EXPECT_EQ(shell.stores.back(), shownWindow(QStringLiteral("7"))->property("store").value<QObject*>());
}

TEST_F(AlarmEventWindowsTest, ClosingAMiddleWindowRemovesOnlyItsRow) {
  ASSERT_NE(view, nullptr);
  for (int i = 0; i < 3; ++i) {
    root.openEvent(test::alarmEvent());
  }
  settle();
  QWindow* middle = shownWindow(QStringLiteral("1"));
  ASSERT_NE(middle, nullptr);

  // Closing the window itself must also remove its row from the store, which the row count below
  // confirms. The next event gets id 3, so the freed 1 is not used again.
  middle->close();
  settle();

  EXPECT_EQ(shownWindows(), (QStringList{"0", "2"}));
  EXPECT_EQ(root.windows()->rowCount(), 2);
  root.openEvent(test::alarmEvent());
  settle();
  EXPECT_EQ(shownWindows(), (QStringList{"0", "2", "3"}));
}

// The fixture starts with company-1, so this is a real change. It removes event windows and error
// windows alike.
TEST_F(AlarmEventWindowsTest, ACompanyChangeClosesEveryWindow) {
  ASSERT_NE(view, nullptr);
  root.openEvent(test::alarmEvent());
  root.openInvalidEvent(Alarm::kBrokenLink);
  settle();
  EXPECT_EQ(shownWindows().size(), 2);

  root.setCompanyID(QStringLiteral("company-2"));
  settle();

  EXPECT_TRUE(shownWindows().isEmpty());
}

// The texts of the items below root, in no particular order.
QStringList textsBelow(QQuickItem* root) {
  QStringList texts;
  // property() gives an invalid variant when an item has no such property, so items of any type
  // can be visited without knowing their class.
  const QVariant text = root->property("text");
  if (text.isValid() && !text.toString().isEmpty()) {
    texts.append(text.toString());
  }
  for (QQuickItem* child : root->childItems()) {
    texts.append(textsBelow(child));
  }
  return texts;
}

TEST_F(AlarmEventWindowsTest, AnOpenErrorWindowIsTranslatedAgainWhenTheLocaleChanges) {
  ASSERT_NE(view, nullptr);
  root.openInvalidEvent(Alarm::kBrokenLink);
  settle();
  auto* window = qobject_cast<QQuickWindow*>(shownWindow(QStringLiteral("0")));
  ASSERT_NE(window, nullptr);
  // With no catalogue installed, the text shown is the translation id itself.
  EXPECT_TRUE(textsBelow(window->contentItem()).contains(QStringLiteral("no_camera_preview_available")));

  QTranslator catalog;
  ASSERT_TRUE(catalog.load(mosaiq::test::buildPath(ALARM_EVENT_CATALOG)));
  // The catalogue has to be in place before the locale changes, because the open window looks its
  // texts up again at that point.
  QCoreApplication::installTranslator(&catalog);
  context->setLocale(QLocale(QStringLiteral("de_DE")));
  settle();

  const QStringList texts = textsBelow(window->contentItem());
  // The texts are already copied, so the translator can come out before the checks, and a failure
  // leaves no German behind for later tests.
  QCoreApplication::removeTranslator(&catalog);
  EXPECT_TRUE(texts.contains(QStringLiteral("Keine Kameravorschau verfügbar"))) << texts.join(u'|').toStdString();
  EXPECT_TRUE(texts.contains(QStringLiteral("Der Link ist beschädigt"))) << texts.join(u'|').toStdString();
}

}  // namespace
}  // namespace desktop::videowall

#include "alarm_event_windows_test.moc"
