/*
 * Tests the videowall QML module as linked into the program: its qmldir, its static plug-in, the
 * types an import gives and the lookup of compiled documents by URL. Most cases load a short
 * inline document in an engine of their own and look at the object or the error text. The fixture
 * supplies one application object per suite. The registration check needs a process in which
 * nothing has imported the module yet.
 */
#include "support/test_paths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPluginLoader>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQmlEngine>
#include <QStringList>

#include <memory>
#include <ostream>

#include <private/qqmlmetatype_p.h>

namespace {

// Blank lines are dropped, so "a\n\nb\n" and "a\nb" compare equal; the order of lines and the
// spaces inside them still count.
QStringList nonEmptyLines(const QByteArray& text) {
  QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
  lines.removeAll(QString());
  return lines;
}

class VideowallModule : public ::testing::Test {
 public:
  // The derived suite runs this again, after the first suite's teardown has reset the pointer.
  // argc and argv are static because QGuiApplication keeps referring to them as long as it lives.
  static void SetUpTestSuite() {
    if (QGuiApplication::instance() == nullptr) {
      static int argc = 1;
      static char name[] = "videowall_module_test";
      static char* argv[] = {name, nullptr};
      application_ = std::make_unique<QGuiApplication>(argc, argv);
    }
  }

  // The application goes before static destruction, while the plug-ins it uses still exist.
  static void TearDownTestSuite() { application_.reset(); }

 private:
  static inline std::unique_ptr<QGuiApplication> application_;
};

// The golden file holds the module's lines as the design gives them, for the documents built so far.
TEST_F(VideowallModule, DefinitionMatchesGolden) {
  QFile generated(QStringLiteral(":/qt/qml/videowall/qmldir"));
  ASSERT_TRUE(generated.open(QIODevice::ReadOnly));
  QFile golden(mosaiq::test::sourcePath("tests/qml/videowall/module/videowall.qmldir"));
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << golden.fileName().toStdString();
  EXPECT_EQ(nonEmptyLines(generated.readAll()).join('\n').toStdString(),
            nonEmptyLines(golden.readAll()).join('\n').toStdString());
}

TEST_F(VideowallModule, StaticPluginServesItsUri) {
  // Counts matches instead of stopping at the first, so a plug-in that is absent (0) and one
  // registered twice (2) both fail.
  int found = 0;
  for (const QStaticPlugin& plugin : QPluginLoader::staticPlugins()) {
    const QJsonObject meta = plugin.metaData();
    if (meta.value(QStringLiteral("className")).toString() != QLatin1String("videowallPlugin")) {
      continue;
    }
    ++found;
    EXPECT_EQ(meta.value(QStringLiteral("IID")).toString().toStdString(),
              "org.qt-project.Qt.QQmlEngineExtensionInterface");
    EXPECT_EQ(meta.value(QStringLiteral("uri")).toArray(), QJsonArray{QStringLiteral("videowall")})
        << QJsonDocument(meta).toJson().toStdString();
    // One instance for the life of the process.
    EXPECT_EQ(plugin.instance(), plugin.instance());
  }
  EXPECT_EQ(found, 1);
}

// The design-system modules come along with the application's module.
TEST_F(VideowallModule, ReexportsTheDesignSystem) {
  QQmlEngine engine;
  QQmlComponent component(&engine);
  // Only QtQuick and videowall are imported, so Style, NavBarDesktop and ContainerContent resolve
  // only if videowall brings them in. An undefined rounding would make the comparison false.
  component.setData("import QtQuick\nimport videowall\n"
                    "Item { property var ui: Style\n property bool value: Style.rounding > 0\n"
                    " NavBarDesktop {}\n ContainerContent {}\n }\n",
                    QUrl(QStringLiteral("qrc:/test/probe.qml")));
  // Declared after the engine, so the object is destroyed first.
  std::unique_ptr<QObject> object(component.create());
  ASSERT_TRUE(object) << component.errorString().toStdString();
  EXPECT_TRUE(object->property("value").toBool());
}

// Qt's messages while the module's types are registered, which happens at its first import.
QStringList registrationMessages;

// Qt takes a plain function as message handler, which cannot capture anything; hence the list at
// namespace scope.
void keepMessage(QtMsgType, const QMessageLogContext&, const QString& message) { registrationMessages << message; }

// Each case runs in a process of its own: this import is the module's first.
TEST_F(VideowallModule, ItsTypesRegisterWithoutAWarning) {
  const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
  {
    // The inner scope ends the engine before the old handler returns, so messages from its
    // teardown are kept too.
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQml\nimport videowall\nQtObject {}\n", QUrl(QStringLiteral("qrc:/test/first.qml")));
    std::unique_ptr<QObject> object(component.create());
    // EXPECT rather than ASSERT: an early return would leave keepMessage installed.
    EXPECT_TRUE(object) << component.errorString().toStdString();
  }
  qInstallMessageHandler(previous);
  EXPECT_EQ(registrationMessages.join('\n').toStdString(), "");
}

// An archive store comes only from a player cell; a document cannot declare one.
TEST_F(VideowallModule, ArchiveStoreIsNotCreatable) {
  QQmlEngine engine;
  QQmlComponent component(&engine);
  component.setData("import videowall\nArchiveStore {}\n", QUrl(QStringLiteral("qrc:/test/archive.qml")));
  std::unique_ptr<QObject> object(component.create());
  EXPECT_FALSE(object);
  // A misspelt type or a failed import would also give a null object, so the reason is checked as
  // well.
  EXPECT_THAT(component.errorString().toStdString(), ::testing::HasSubstr("ArchiveStore is not creatable"));
}

TEST_F(VideowallModule, TimelineViewIsAnItemOfTheModule) {
  QQmlEngine engine;
  QQmlComponent component(&engine);
  component.setData("import QtQuick\nimport videowall\nTimelineView { zoom: 1 }\n",
                    QUrl(QStringLiteral("qrc:/test/timeline.qml")));
  std::unique_ptr<QObject> object(component.create());
  ASSERT_TRUE(object) << component.errorString().toStdString();
  EXPECT_EQ(object->property("zoom").toInt(), 1);
  EXPECT_TRUE(qobject_cast<QQuickItem*>(object.get()));
}

// The name becomes the test's suffix, so it must be unique and hold only letters, digits or
// underscores.
struct UnitCase {
  const char* name;
  const char* url;
  bool found;
};

// The scheme and the letter case must match. A missing slash after "qrc:" and dot segments do not
// matter: "popups/../main.qml" comes down to "main.qml".
constexpr UnitCase kUnitCases[] = {
    {"Root", "qrc:/qt/qml/videowall/main.qml", true},
    {"RootFileUrl", "file:///qt/qml/videowall/main.qml", false},
    {"RootWithoutLeadingSlash", "qrc:qt/qml/videowall/main.qml", true},
    {"RootThroughPopupsAndBack", "qrc:/qt/qml/videowall/popups/../main.qml", true},
    {"OtherCase", "qrc:/qt/qml/videowall/Main.qml", false},
};

// GoogleTest finds this by argument type, so it must stay in the namespace of UnitCase; without it
// a failure would print raw bytes.
void PrintTo(const UnitCase& unit, std::ostream* out) { *out << unit.url; }

class VideowallUnits : public VideowallModule, public ::testing::WithParamInterface<UnitCase> {};

TEST_P(VideowallUnits, LookupByUrl) {
  QQmlMetaType::CachedUnitLookupError status = QQmlMetaType::CachedUnitLookupError::NoError;
  // Asks Qt's type registry directly, through a private header and without an engine, so only the
  // lookup itself is tested.
  const auto* unit = QQmlMetaType::findCachedCompilationUnit(QUrl(QString::fromUtf8(GetParam().url)),
                                                            QQmlMetaType::AcceptUntyped, &status);
  EXPECT_EQ(unit != nullptr, GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(Urls, VideowallUnits, ::testing::ValuesIn(kUnitCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
