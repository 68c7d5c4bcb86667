/*
 * Checks windows loaded from a QML file and bound to a plain QObject store: the order of
 * announcements, who keeps the store alive, and what a refused creation leaves behind. Each test
 * writes its QML to a temporary directory and passes the file's URL to the service. Failures share
 * one parameterised body that compares the logged lines and makes sure that the platform heard
 * nothing and the store was released.
 */
#include "videowall/services/window_service/simple_window_impl.h"

#include "videowall/support/qt_message_capture.h"
#include "window_test_fixture.h"

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QWindow>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace desktop::videowall {
namespace {

using test::QtMessageCapture;
using ::testing::IsEmpty;
using Call = test::FakePlatformService::Call;

// The required property makes creation fail unless a store is supplied, and the title bound to the
// store's name shows that the right one arrived.
const QByteArray kCallWindow = R"(
import QtQuick
Window {
    required property QtObject windowRootStore
    title: windowRootStore.objectName
})";

class SimpleWindowTest : public test::WindowServiceFixture {
protected:
  QUrl write(const QByteArray& qml) {
    // Numbered names, Window1.qml and then Window2.qml, give each text its own URL; the QML engine
    // caches components by URL and could otherwise reuse an earlier one.
    const QString path = _dir.filePath(QStringLiteral("Window%1.qml").arg(++_files));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(qml);
    // The QFile is closed as the function returns, so the text is on disk before the caller uses
    // the URL.
    return QUrl::fromLocalFile(path);
  }

  std::shared_ptr<QObject> makeStore() {
    auto store = std::make_shared<QObject>();
    store->setObjectName(QStringLiteral("doorbell call"));
    return store;
  }

private:
  QTemporaryDir _dir;
  int _files = 0;
};

TEST_F(SimpleWindowTest, MakesTheWindowBoundToItsStoreAndRemovesItWhenDestroyed) {
  auto created = makeStore();
  const std::weak_ptr<QObject> store = created;
  QtMessageCapture messages;

  std::unique_ptr<SimpleWindow> simple = service.createSimpleWindow(write(kCallWindow), std::move(created));

  ASSERT_NE(simple, nullptr);
  EXPECT_EQ(simple->parent(), nullptr);
  EXPECT_THAT(messages.messages(), IsEmpty());
  ASSERT_EQ(platform.calls.size(), 2U);
  const QPointer<QWindow> window = qobject_cast<QWindow*>(platform.calls[0].second);
  ASSERT_FALSE(window.isNull());
  // lock() gives null if the store has been released, so this comparison also needs the window to
  // be holding it.
  EXPECT_EQ(platform.calls, (std::vector<Call>{{"window", window.data()}, {"store", store.lock().get()}}))
      << "the window first, then its store";
  EXPECT_EQ(window->title(), "doorbell call");
  EXPECT_FALSE(store.expired()) << "held by the window";

  // Shown first, so that the visibility check after close() tests a real change.
  window->show();
  simple->close();
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(window.isNull()) << "closing keeps the window until its owner destroys it";

  simple.reset();
  EXPECT_TRUE(window.isNull());
  EXPECT_TRUE(store.expired());
}

// One way for creation to fail. Texts are compared by their start only, because some go on with
// the path of a temporary file.
struct FailureRow {
  const char* name;
  QByteArray qml;
  bool withStore;
  // Category and start of every line logged, in order.
  std::vector<std::pair<const char*, const char*>> lines;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of the raw
// bytes of the struct.
void PrintTo(const FailureRow& row, std::ostream* out) {
  *out << row.name;
}

class SimpleWindowFailureTest : public SimpleWindowTest, public ::testing::WithParamInterface<FailureRow> {};

TEST_P(SimpleWindowFailureTest, LogsWhyAndGivesNoWindow) {
  const FailureRow& row = GetParam();
  const QUrl url = write(row.qml);
  auto store = row.withStore ? makeStore() : nullptr;
  // For a row without a store the watch is empty and counts as expired from the start.
  const std::weak_ptr<QObject> watch = store;
  QtMessageCapture messages;

  EXPECT_EQ(service.createSimpleWindow(url, std::move(store)), nullptr);

  // Stops the test on a mismatch, so the loop cannot index past the logged lines.
  ASSERT_EQ(messages.messages().size(), row.lines.size());
  for (std::size_t index = 0; index < row.lines.size(); ++index) {
    const QtMessageCapture::Message& line = messages.messages()[index];
    EXPECT_EQ(line.type, QtCriticalMsg);
    EXPECT_EQ(line.category, QString::fromUtf8(row.lines[index].first));
    EXPECT_TRUE(line.text.startsWith(QString::fromUtf8(row.lines[index].second))) << line.text.toStdString();
  }
  EXPECT_THAT(platform.calls, IsEmpty());
  EXPECT_TRUE(watch.expired()) << "nothing keeps the store";
}

// The rows fail at successive stages. NoStore uses valid QML, so the missing store is the only
// reason. BrokenFile lacks its closing brace, so the creator logs first under "default" and the
// service adds two lines. RootIsNoWindow does create an object, so the cast is the first step to
// complain.
INSTANTIATE_TEST_SUITE_P(
    Failures, SimpleWindowFailureTest,
    ::testing::Values(
        FailureRow{"NoStore",
                   kCallWindow,
                   false,
                   {{"window_service", "Content store is null. Closing window if exists."},
                    {"window_service", "Failed to create call window."}}},
        FailureRow{"BrokenFile",
                   "import QtQuick\nWindow {\n",
                   true,
                   {{"default", "Failed to create component from QUrl(\"file://"},
                    {"window_service", "Failed to create component QUrl(\"file://"},
                    {"window_service", "Failed to create call window."}}},
        FailureRow{"RootIsNoWindow",
                   "import QtQuick\nItem { required property QtObject windowRootStore }\n",
                   true,
                   {{"window_service", "Failed to cast component to QWindow QUrl(\"file://"},
                    {"window_service", "Failed to create call window."}}}),
    [](const auto& info) { return info.param.name; });

// The object that is not a window is deleted, not leaked.
TEST_F(SimpleWindowTest, RootThatIsNoWindowIsDeleted) {
  // The test keeps its own share, because the item writes to the store while being destroyed and
  // the name is read after that.
  auto store = makeStore();
  const QUrl url = write(R"(
import QtQuick
Item {
    required property QtObject windowRootStore
    Component.onDestruction: windowRootStore.objectName = "deleted"
})");
  QtMessageCapture messages;

  EXPECT_EQ(service.createSimpleWindow(url, store), nullptr);
  // Checked without a deferred-delete pass, so the item must be destroyed before the call returns.
  EXPECT_EQ(store->objectName(), "deleted");
}

}  // namespace
}  // namespace desktop::videowall
