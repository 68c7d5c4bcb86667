/*
 * Opens content windows through a real QmlReusableWindow and checks their placement, title, reuse
 * and release. The tests find the window through the calls recorded by the fake platform service,
 * and its view through the child item named "content". Objects may be deleted later by the event
 * loop, so checks that something is gone first run the pending deletions. The test parameter is
 * the flag that allows maximising.
 */
#include "videowall/qml_components/qml_component_creator_impl.h"
#include "videowall/services/window_service/fake_platform_service.h"
#include "videowall/services/window_service/qml_reusable_window.h"
#include "videowall/stores/framework/store_context.h"
#include "videowall/stores/framework/window_content_store.h"
#include "videowall/support/fake_user_settings_service.h"
#include "videowall/support/gui_application_environment.h"

#include "Lumora/Windows/window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace desktop::videowall {
namespace {

// QApplication: this program is built with Qt Widgets, so QTest's key events take qApp for one.
const auto* const kApp =
    ::testing::AddGlobalTestEnvironment(new test::ApplicationEnvironment<QApplication>);

const QUrl kContentUrl(QStringLiteral("qrc:/content_window_test/Content.qml"));

// The application's content window, made by the real reusable-window object over a real engine.
class ContentWindowTest : public ::testing::TestWithParam<bool> {
protected:
  // Runs the pending deletions while the engine and the platform service still exist; they are
  // fixture members and go right after this.
  void TearDown() override {
    reusable.close();
    runDeferredDeletes();
  }

  // processEvents() alone leaves a deleteLater() made outside a running event loop pending, so
  // those events are sent explicitly.
  static void runDeferredDeletes() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The fixture keeps no copy of the pointer it returns; the expiry check in the close test
  // depends on that.
  std::shared_ptr<WindowContentStore> makeStore(const QString& titleKey) {
    auto store = std::make_shared<WindowContentStore>(_context);
    store->setTitleKey(titleKey);
    store->setComponentUrl(kContentUrl);
    return store;
  }

  // The content window the platform service was last told about.
  Lumora::Window* window() const {
    // Searched from the newest call back, skipping other kinds of call. Null when no window was
    // reported or the recorded object is of another type.
    for (auto call = platform.calls.rbegin(); call != platform.calls.rend(); ++call) {
      if (call->first == "window") {
        return qobject_cast<Lumora::Window*>(call->second);
      }
    }
    return nullptr;
  }

  QQuickItem* content() const {
    Lumora::Window* shown = window();
    return shown ? shown->findChild<QQuickItem*>(QStringLiteral("content")) : nullptr;
  }

  // The reusable window refers to the engine and the platform service, so it is declared after
  // them and destroyed before them.
  QQmlEngine engine;
  test::FakePlatformService platform{nullptr};
  QmlReusableWindow reusable{platform, std::make_shared<QmlComponentCreatorImpl>(engine), GetParam(), nullptr};

private:
  test::FakeUserSettingsService _settings{nullptr};
  std::shared_ptr<StoreContext> _context = std::make_shared<StoreContext>(&_settings, Application::kVideoWallApp);
};

// Shown at once, centred on its screen, titled by the key (no catalog: the key itself), with the
// maximise button as the reusable-window object allows.
TEST_P(ContentWindowTest, OpensCentredWithTitleAndMaximiseFlag) {
  const auto store = makeStore(QStringLiteral("video_widget_title"));
  reusable.open(store);
  Lumora::Window* shown = window();
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->isVisible());
  EXPECT_EQ(shown->title(), QStringLiteral("video_widget_title"));
  EXPECT_EQ(shown->isMaximizeButtonHidden(), !GetParam());
  EXPECT_EQ(shown->minimumSize(), QSize(875, 680));
  const QRect available = shown->screen()->availableGeometry();
  // Integer halves, as in the window's own placement: on a 1920 x 1080 area at the origin the
  // centre is (959, 539), so an 875 x 680 window has its frame at (522, 199).
  EXPECT_EQ(shown->framePosition(), available.center() - QPoint(shown->width() / 2, shown->height() / 2));
  ASSERT_NE(content(), nullptr);
  EXPECT_EQ(content()->property("contentStore").value<QObject*>(), store.get());
  EXPECT_EQ(content()->property("window").value<QObject*>(), shown);
}

// There is no second open() here: the open window has to follow the store's change by itself.
TEST_P(ContentWindowTest, TitleKeyChangeRetitlesAtOnce) {
  const auto store = makeStore(QStringLiteral("video_widget_title"));
  reusable.open(store);
  store->setTitleKey(QStringLiteral("other_title"));
  EXPECT_EQ(window()->title(), QStringLiteral("other_title"));
}

// A second content while minimised: the same window comes back, with a new view for the new store.
TEST_P(ContentWindowTest, ReuseRestoresMinimisedWindowAndRecreatesContent) {
  reusable.open(makeStore(QStringLiteral("first")));
  Lumora::Window* shown = window();
  ASSERT_NE(shown, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
  shown->showMinimized();
  // The window system may apply the state later, so this polls instead of checking once.
  QTRY_COMPARE(shown->visibility(), QWindow::Minimized);
  // A QPointer turns null when its item is destroyed, which tells a deleted view from one merely
  // hidden or detached.
  const QPointer<QQuickItem> first = content();
  ASSERT_FALSE(first.isNull());

  const auto second = makeStore(QStringLiteral("second"));
  reusable.open(second);
  runDeferredDeletes();
  EXPECT_EQ(window(), shown);
  EXPECT_EQ(shown->visibility(), QWindow::Windowed);
  EXPECT_EQ(shown->title(), QStringLiteral("second"));
  EXPECT_TRUE(first.isNull());
  ASSERT_NE(content(), nullptr);
  EXPECT_EQ(content()->property("contentStore").value<QObject*>(), second.get());
}

enum class CloseBy { kShortcut, kWindow };

class ContentWindowCloseTest : public ContentWindowTest {
protected:
  // A failed ASSERT leaves only this helper; the calling test goes on to its own checks. The
  // shortcut needs an active window, so activation is awaited before the keys are sent.
  void closeBy(CloseBy how, Lumora::Window* shown) {
    if (how == CloseBy::kShortcut) {
      shown->requestActivate();
      ASSERT_TRUE(QTest::qWaitForWindowActive(shown));
      QTest::keySequence(shown, QKeySequence(QKeySequence::Close));
    } else {
      shown->close();
    }
  }
};

TEST_P(ContentWindowCloseTest, CloseShortcutAndWindowCloseReleaseStoreAndWindow) {
  // The second pass opens a window from the same object after the first was closed, so reopening
  // is covered too.
  for (const CloseBy how : {CloseBy::kShortcut, CloseBy::kWindow}) {
    auto store = makeStore(QStringLiteral("video_widget_title"));
    const std::weak_ptr<WindowContentStore> watch = store;
    // The store is moved in, leaving the test with a weak pointer only; a strong one here would
    // keep the store alive and fail the expiry check.
    reusable.open(std::move(store));
    const QPointer<Lumora::Window> shown = window();
    ASSERT_FALSE(shown.isNull());
    closeBy(how, shown);
    runDeferredDeletes();
    EXPECT_TRUE(shown.isNull());
    EXPECT_EQ(reusable.contentStore(), nullptr);
    EXPECT_TRUE(watch.expired());
  }
}

INSTANTIATE_TEST_SUITE_P(Maximizable, ContentWindowTest, ::testing::Bool());
// The derived fixture does not inherit the base's tests, so only the close test runs here, with
// maximising allowed.
INSTANTIATE_TEST_SUITE_P(Maximizable, ContentWindowCloseTest, ::testing::Values(true));

}  // namespace
}  // namespace desktop::videowall
