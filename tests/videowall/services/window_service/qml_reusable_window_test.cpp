/*
 * Drives a reusable window through opening, replacing, closing, destruction and failed creation,
 * and checks the content window, the store's lifetime, the change signal and the log. Content
 * windows are found through the calls recorded by the platform fake. Store lifetime is watched
 * through weak pointers, so a test that expects a release must first give up its own share. After
 * a close, the content window goes away only once the deferred deletes have run; destroying the
 * reusable window removes it directly.
 */
#include "videowall/services/window_service/qml_reusable_window.h"

#include "videowall/support/gui_application_environment.h"
#include "videowall/support/qt_message_capture.h"
#include "window_test_fixture.h"

#include <QPointer>
#include <QSignalSpy>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace desktop::videowall {
namespace {

using test::QtMessageCapture;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Call = test::FakePlatformService::Call;

// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// environment, so it must not be deleted here.
const auto* const kApp = ::testing::AddGlobalTestEnvironment(new test::GuiApplicationEnvironment);

// Expected record of a line logged without a category of its own, which Qt files under "default".
QtMessageCapture::Message defaultLine(QtMsgType type, const char* text) {
  return {type, QStringLiteral("default"), QString::fromUtf8(text)};
}

class QmlReusableWindowTest : public test::WindowServiceFixture {
protected:
  void SetUp() override {
    window = service.createReusableWindow(true);
    reusable = qobject_cast<QmlReusableWindow*>(window.get());
    ASSERT_NE(reusable, nullptr);
    // A QObject parent would delete the window as well, so the unique_ptr has to be its only
    // owner.
    ASSERT_EQ(window->parent(), nullptr);
  }

  void TearDown() override {
    // A test may already have reset the window. An open one is closed first because destroying it
    // open logs a warning.
    if (window) {
      window->close();
    }
    window.reset();
    // Runs last, so that the content window queued for deletion by close() is gone while the QML
    // engine still exists.
    WindowServiceFixture::TearDown();
  }

  // The content window the platform service was last told about.
  QObject* contentWindow() const {
    // Searches from the end, because "store" entries can follow the window's entry and a reopened
    // window adds a newer one. The result is a plain pointer; tests that outlive the content
    // window wrap it in a QPointer.
    for (auto call = platform.calls.rbegin(); call != platform.calls.rend(); ++call) {
      if (call->first == "window") {
        return call->second;
      }
    }
    return nullptr;
  }

  // Shows a new store of which the window holds the only share.
  std::weak_ptr<WindowContentStore> openStore(const QString& titleKey) {
    auto store = makeStore(titleKey);
    // Taken before the move, which leaves store empty.
    std::weak_ptr<WindowContentStore> watch = store;
    window->open(std::move(store));
    return watch;
  }

  std::unique_ptr<ReusableWindow> window;
  // The same object as window, seen as its concrete type for the signal spies. It dangles once
  // window is reset.
  QmlReusableWindow* reusable = nullptr;
};

TEST_F(QmlReusableWindowTest, FirstOpenCreatesOneContentWindowBoundToTheReusableWindow) {
  QSignalSpy changes(reusable, &QmlReusableWindow::contentStoreChanged);
  const auto store = makeStore(QStringLiteral("video_widget_title"));
  EXPECT_EQ(creator->calls, 0) << "nothing is shown before the first open";

  window->open(store);

  EXPECT_EQ(creator->calls, 1);
  EXPECT_EQ(creator->lastUrl, QUrl(QStringLiteral("qrc:/qt/qml/videowall/views/ContentWindow.qml")));
  // Opening from the closed state emits no change; replacing a store or closing does.
  EXPECT_EQ(changes.size(), 0);
  EXPECT_EQ(window->contentStore(), store.get());
  QObject* content = contentWindow();
  // The store is announced before the window, the reverse of the order for a simple window.
  EXPECT_THAT(platform.calls, ElementsAre(Call{"store", store.get()}, Call{"window", content}));
  ASSERT_NE(content, nullptr);
  // The content window is given the reusable window rather than the store, so a later store can be
  // shown without making a new window.
  EXPECT_EQ(content->property("windowRootContext").value<QObject*>(), reusable);
  EXPECT_EQ(content->property("title").toString(), "video_widget_title");
  EXPECT_TRUE(content->property("maximizable").toBool());
}

TEST_F(QmlReusableWindowTest, SecondOpenSwitchesTheContentAndThenReleasesThePreviousStore) {
  std::weak_ptr<WindowContentStore> first = openStore(QStringLiteral("first"));
  QObject* content = contentWindow();
  ASSERT_FALSE(first.expired()) << "the window holds the only share";
  QSignalSpy changes(reusable, &QmlReusableWindow::contentStoreChanged);
  bool previousAliveDuringChange = false;
  QObject receiver;  // ends the connection with the test
  // Both objects live on the test's thread, so the lambda runs inside open(), at the moment of the
  // signal, and samples whether the old store still exists.
  QObject::connect(reusable, &QmlReusableWindow::contentStoreChanged, &receiver,
                   [&] { previousAliveDuringChange = !first.expired(); });
  const auto second = makeStore(QStringLiteral("second"));

  window->open(second);

  EXPECT_EQ(changes.size(), 1);
  EXPECT_TRUE(previousAliveDuringChange);
  EXPECT_TRUE(first.expired());
  EXPECT_EQ(creator->calls, 1) << "no second window";
  EXPECT_EQ(contentWindow(), content);
  EXPECT_EQ(content->property("title").toString(), "second");
  // The list now reads store, window, store: the platform hears of the replacement although no
  // window was made.
  EXPECT_EQ(platform.calls.back(), (Call{"store", second.get()}));
}

TEST_F(QmlReusableWindowTest, OpeningWithoutAStoreClosesTheWindow) {
  std::weak_ptr<WindowContentStore> store = openStore(QStringLiteral("first"));
  // A guarded pointer turns null when the object is deleted, which the plain pointer could not
  // show.
  const QPointer<QObject> content = contentWindow();
  QSignalSpy changes(reusable, &QmlReusableWindow::contentStoreChanged);
  QtMessageCapture messages;

  window->open(nullptr);

  EXPECT_THAT(messages.messages(),
              ElementsAre(defaultLine(QtCriticalMsg, "Content store is null. Closing window if exists.")));
  EXPECT_EQ(changes.size(), 1);
  EXPECT_EQ(window->contentStore(), nullptr);
  EXPECT_TRUE(store.expired());
  EXPECT_FALSE(content.isNull()) << "deleted through the event loop";
  // The test runs no event loop, so the queued deletion has to be delivered by hand.
  runDeferredDeletes();
  EXPECT_TRUE(content.isNull());
}

TEST_F(QmlReusableWindowTest, ClosingAClosedWindowOnlyEmitsTheChange) {
  QSignalSpy changes(reusable, &QmlReusableWindow::contentStoreChanged);
  QtMessageCapture messages;

  window->close();

  // The store was null before and after, so receivers cannot take the signal as proof that the
  // value differs.
  EXPECT_EQ(changes.size(), 1);
  EXPECT_THAT(messages.messages(), IsEmpty());
  EXPECT_EQ(creator->calls, 0);
  EXPECT_THAT(platform.calls, IsEmpty());
}

TEST_F(QmlReusableWindowTest, ClosingFromQmlReleasesTheStoreAndTheNextOpenMakesANewWindow) {
  std::weak_ptr<WindowContentStore> store = openStore(QStringLiteral("first"));
  const QPointer<QObject> content = contentWindow();
  QSignalSpy changes(reusable, &QmlReusableWindow::contentStoreChanged);

  // The method is found by name at run time, so a rename in the QML file shows up here as a failed
  // call, not as a build error.
  ASSERT_TRUE(QMetaObject::invokeMethod(content, "closeFromQml"));

  EXPECT_EQ(changes.size(), 1);
  EXPECT_EQ(window->contentStore(), nullptr);
  EXPECT_TRUE(store.expired());
  runDeferredDeletes();
  EXPECT_TRUE(content.isNull());

  const auto next = makeStore(QStringLiteral("next"));
  window->open(next);
  EXPECT_EQ(creator->calls, 2);
  ASSERT_NE(contentWindow(), nullptr);
  EXPECT_EQ(contentWindow()->property("title").toString(), "next");
}

TEST_F(QmlReusableWindowTest, DestroyingAnOpenWindowWarnsAndRemovesItsContentWindowAtOnce) {
  std::weak_ptr<WindowContentStore> store = openStore(QStringLiteral("first"));
  const QPointer<QObject> content = contentWindow();
  QtMessageCapture messages;

  window.reset();

  EXPECT_THAT(messages.messages(),
              ElementsAre(defaultLine(QtWarningMsg, "Reusable window hasn't been closed before destruction")));
  // No deferred-delete pass comes before this check: the content window must be gone when the
  // destructor returns.
  EXPECT_TRUE(content.isNull());
  EXPECT_TRUE(store.expired());
}

TEST_F(QmlReusableWindowTest, FailedContentWindowReleasesTheStoreAndTheNextOpenTriesAgain) {
  creator->failing = true;
  QSignalSpy changes(reusable, &QmlReusableWindow::contentStoreChanged);
  auto created = makeStore(QStringLiteral("first"));
  const std::weak_ptr<WindowContentStore> store = created;
  QtMessageCapture messages;

  window->open(std::move(created));

  EXPECT_THAT(messages.messages(), ElementsAre(defaultLine(QtCriticalMsg, "Failed to create content window instance")));
  EXPECT_TRUE(store.expired());
  EXPECT_EQ(window->contentStore(), nullptr);
  EXPECT_EQ(changes.size(), 0);
  // The store is announced before creation is tried, so its entry stays although the store is
  // already gone. Only the count is checked, since that pointer must not be followed.
  EXPECT_EQ(platform.calls.size(), 1U) << "told about the store only";

  creator->failing = false;
  const auto next = makeStore(QStringLiteral("next"));
  window->open(next);
  // The failed attempt counts too: one call that gave null and one that succeeded.
  EXPECT_EQ(creator->calls, 2);
  EXPECT_NE(contentWindow(), nullptr);
  EXPECT_EQ(window->contentStore(), next.get());
}

TEST_F(QmlReusableWindowTest, QmlSeesWhetherTheWindowMayBeMaximised) {
  const std::unique_ptr<ReusableWindow> fixed = service.createReusableWindow(false);
  fixed->open(makeStore(QStringLiteral("fixed")));
  ASSERT_NE(contentWindow(), nullptr);
  EXPECT_FALSE(contentWindow()->property("maximizable").toBool());
  // TearDown closes only the fixture's own window, so this one has to be closed before it goes out
  // of scope.
  fixed->close();
}

}  // namespace
}  // namespace desktop::videowall
