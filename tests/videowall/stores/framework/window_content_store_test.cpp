/*
 * Tests the store that tells a window which QML view to show and under which title key. Signal
 * spies check that setting an equal value is silent, and a small QML document for each store type
 * checks that the engine refuses to create it.
 */
#include "videowall/stores/framework/window_content_store.h"

#include "videowall/support/fake_user_settings_service.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace desktop::videowall {
namespace {

using test::FakeUserSettingsService;

TEST(WindowContentStoreTest, EmitsOnlyRealChangesWithTheNewValue) {
  FakeUserSettingsService settings(nullptr);
  WindowContentStore store(std::make_shared<StoreContext>(&settings, Application::kVideoWallApp));
  QSignalSpy urlChanges(&store, &WindowContentStore::componentUrlChanged);
  QSignalSpy titleChanges(&store, &WindowContentStore::titleKeyChanged);
  const QUrl view(QStringLiteral("qrc:/qt/qml/videowall/views/VideoWidgetMultiSpace.qml"));

  // The first call changes the value and the second repeats it, so one signal is expected; the
  // title key below is tested the same way.
  store.setComponentUrl(view);
  store.setComponentUrl(view);
  store.setTitleKey(QStringLiteral("video_widget_title"));
  store.setTitleKey(QStringLiteral("video_widget_title"));

  ASSERT_EQ(urlChanges.size(), 1);
  EXPECT_EQ(urlChanges.at(0).at(0).toUrl(), view);
  ASSERT_EQ(titleChanges.size(), 1);
  EXPECT_EQ(titleChanges.at(0).at(0).toString(), "video_widget_title");
}

// QML knows the store types by name but may not make them.
TEST(WindowContentStoreTest, QmlCannotCreateStores) {
  // Registration has to come first, or the import in the QML text would not know the types.
  qmlRegisterTypesAndRevisions<AbstractStore, WindowContentStore>("videowall", 1);
  for (const QByteArray& type : {QByteArrayLiteral("AbstractStore"), QByteArrayLiteral("WindowContentStore")}) {
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import videowall\n" + type + " {}\n", QUrl(QStringLiteral("file:///Creating.qml")));
    std::unique_ptr<QObject> object(component.create());
    EXPECT_EQ(object, nullptr);
    // The reason is checked as well, since create() also returns null for a failed import or a
    // syntax error.
    EXPECT_TRUE(component.errorString().contains(QString::fromLatin1(type) + QStringLiteral(" is not creatable")))
        << component.errorString().toStdString();
  }
}

}  // namespace
}  // namespace desktop::videowall
