#include "videowall/application/root_document.h"

#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace desktop::videowall::test {
namespace {

int argc = 1;
char programName[] = "root_document_test";
char* argv[] = {programName, nullptr};

const QUrl kMainUrl(QStringLiteral("qrc:/qt/qml/videowall/main.qml"));

class RootDocumentTest : public ::testing::Test {
protected:
  QUrl document(const char* name, const QByteArray& text) {
    const QString path = _dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return QUrl::fromLocalFile(path);
  }

  // Runs the event loop until the document's handler ends it, or for `limit`; 0 when it was not
  // ended. Where the handler is expected to end it, the limit is long: on a busy machine its exit and
  // a short limit's can fall into one turn of the loop, and the last one called wins.
  static int runFor(QGuiApplication& app, std::chrono::milliseconds limit) {
    QTimer::singleShot(limit, &app, [] { QCoreApplication::exit(0); });
    return QGuiApplication::exec();
  }
  static int runBriefly(QGuiApplication& app) { return runFor(app, std::chrono::milliseconds(300)); }
  static int runUntilEnded(QGuiApplication& app) { return runFor(app, std::chrono::seconds(10)); }

  QGuiApplication _app{argc, argv};
  QTemporaryDir _dir;
};

TEST_F(RootDocumentTest, ABrokenDocumentEndsTheEventLoopWithMinusOne) {
  const struct {
    const char* name;
    QByteArray text;
  } cases[] = {
      {"syntax.qml", "import QtQml\nQtObject { property int x: }\n"},
      {"unknown_type.qml", "import QtQml\nNoSuchType {}\n"},
      {"missing_required.qml", "import QtQml\nQtObject { required property string titleBarName }\n"},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    QQmlApplicationEngine engine;
    const QUrl url = document(name, text);

    EXPECT_EQ(loadRootDocument(engine, url, &_app), nullptr);
    EXPECT_EQ(runUntilEnded(_app), kRootDocumentFailedExitCode);
  }
}

TEST_F(RootDocumentTest, AnotherDocumentFailingDoesNotEndTheEventLoop) {
  QQmlApplicationEngine engine;
  ASSERT_NE(loadRootDocument(engine, document("good.qml", "import QtQml\nQtObject {}\n"), &_app), nullptr);
  engine.load(document("broken.qml", "import QtQml\nNoSuchType {}\n"));

  EXPECT_EQ(runBriefly(_app), 0);
}

TEST_F(RootDocumentTest, TheProgramsMainDocumentTakesTheDisplayName) {
  QQmlApplicationEngine engine;
  engine.setInitialProperties({{QStringLiteral("titleBarName"), QStringLiteral("Orvo Kordel Desktop")}});
  QObject* root = loadRootDocument(engine, kMainUrl, &_app);

  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->property("titleBarName").toString(), QStringLiteral("Orvo Kordel Desktop"));
  // The root store is there; outside the program it has no services and stays idle.
  const QObject* rootStore = qvariant_cast<QObject*>(root->property("rootStore"));
  ASSERT_NE(rootStore, nullptr);
  // The document adds its handlers to the store, so QML derives a type of its own from it.
  EXPECT_TRUE(rootStore->inherits("desktop::videowall::RootStore")) << rootStore->metaObject()->className();
  EXPECT_EQ(runBriefly(_app), 0);
}

TEST_F(RootDocumentTest, TheProgramsMainDocumentRequiresTheDisplayName) {
  QQmlApplicationEngine engine;
  EXPECT_EQ(loadRootDocument(engine, kMainUrl, &_app), nullptr);
  EXPECT_EQ(runUntilEnded(_app), kRootDocumentFailedExitCode);
}

TEST_F(RootDocumentTest, ThePreparedEngineGivesTheDocumentTheDisplayNameStyleAndLayoutSwitch) {
  const QUrl url = document("reader.qml",
                            "import QtQml\n"
                            "QtObject {\n"
                            "  required property string titleBarName\n"
                            "  property bool directContainers: __videowall_direct_containers_layout_features__\n"
                            "}\n");
  // The switch is on by default and only for exactly "True".
  const struct {
    std::optional<QByteArray> value;
    bool expected;
  } cases[] = {{std::nullopt, true}, {"True", true}, {"true", false}, {"1", false}, {"", false}};
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(value.value_or("unset").toStdString());
    if (value) {
      qputenv("videowall_direct_containers_layout_features", *value);
    } else {
      qunsetenv("videowall_direct_containers_layout_features");
    }
    QQmlApplicationEngine engine;
    prepareRootDocument(engine, QStringLiteral("Orvo Kordel Desktop"));
    QObject* root = loadRootDocument(engine, url, &_app);

    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->property("titleBarName").toString(), QStringLiteral("Orvo Kordel Desktop"));
    EXPECT_EQ(root->property("directContainers").toBool(), expected);
    EXPECT_EQ(QQuickStyle::name(), QStringLiteral("Basic"));
  }
  qunsetenv("videowall_direct_containers_layout_features");
}

}  // namespace
}  // namespace desktop::videowall::test
