/*
 * Checks the Lumora QML modules linked into the test program. The tests run over a table of
 * modules first, comparing each definition with a golden copy, looking for its static plug-in and
 * importing it by name. Further tests load small documents through evaluate() to pin down
 * versions, re-exports and the Utils singleton. The last groups look up precompiled documents by
 * URL and ask Utils::fileExists() about resource and disk paths. The tests that load QML need the
 * application object that LumoraModules sets up for its suite.
 */
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPluginLoader>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

#include "Lumora/utils.h"

#include <private/qqmlmetatype_p.h>

namespace {

struct Module {
  const char* uri;
  // The uri with dots turned into underscores, plus "Plugin": Lumora.Components.Rows gives
  // Lumora_Components_RowsPlugin.
  const char* pluginClass;
};

constexpr Module kModules[] = {
    {"Lumora", "LumoraPlugin"},
    {"Lumora.Objects", "Lumora_ObjectsPlugin"},
    {"Lumora.Controls", "Lumora_ControlsPlugin"},
    {"Lumora.Windows", "Lumora_WindowsPlugin"},
    {"Lumora.Atoms", "Lumora_AtomsPlugin"},
    {"Lumora.Components", "Lumora_ComponentsPlugin"},
    {"Lumora.Components.Rows", "Lumora_Components_RowsPlugin"},
    {"Lumora.Modals", "Lumora_ModalsPlugin"},
    {"Lumora.Containers", "Lumora_ContainersPlugin"},
    {"Lumora.Bars", "Lumora_BarsPlugin"},
    {"Lumora.Screens", "Lumora_ScreensPlugin"},
    {"Lumora.Components.Devices", "Lumora_Components_DevicesPlugin"},
    {"Lumora.Components.Video", "Lumora_Components_VideoPlugin"},
    {"Lumora.Timeline", "Lumora_TimelinePlugin"},
};

// Readable test names in CTest's list.
void PrintTo(const Module& module, std::ostream* out) { *out << module.uri; }

// Blank lines and a final newline don't count in the comparison, but the order of lines and the
// spaces within them do.
QStringList nonEmptyLines(const QByteArray& text) {
  QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
  lines.removeAll(QString());
  return lines;
}

class LumoraModules : public ::testing::TestWithParam<Module> {
 public:
  static void SetUpTestSuite() {
    if (QGuiApplication::instance() == nullptr) {
      // QGuiApplication keeps a reference to argc and goes on using argv, so both must live as
      // long as it does; locals would dangle once this function returns.
      static int argc = 1;
      static char name[] = "lumora_modules_test";
      static char* argv[] = {name, nullptr};
      application_ = std::make_unique<QGuiApplication>(argc, argv);
    }
  }

  // The application goes before static destruction, while the plug-ins it uses still exist.
  static void TearDownTestSuite() { application_.reset(); }

 private:
  // Shared with LumoraImports, which inherits the set-up and tear-down: after one suite has reset
  // it, instance() is null again and the next suite makes a new one.
  static inline std::unique_ptr<QGuiApplication> application_;
};

// Evaluates a small document and returns its "value" property, or the errors as text.
QString evaluate(QQmlEngine& engine, const QByteArray& document) {
  QQmlComponent component(&engine);
  // The document comes from memory; the URL is the base for relative references and the name shown
  // in errors.
  component.setData(document, QUrl(QStringLiteral("qrc:/test/probe.qml")));
  std::unique_ptr<QObject> object(component.create());
  // An import or type that can't be resolved leaves no object, which is how the tests below
  // recognise a refused document.
  if (!object) {
    return QStringLiteral("error: ") + component.errorString();
  }
  // The value is compared as text: a bool gives "true", the number 12 gives "12". A document
  // without the property gives an empty string, not an error.
  return object->property("value").toString();
}

// For Lumora.Components.Rows this compares :/qt/qml/Lumora/Components/Rows/qmldir with
// Lumora.Components.Rows.qmldir in the source tree. A change to a module's definition therefore
// needs the same change in its golden file.
TEST_P(LumoraModules, DefinitionMatchesGolden) {
  const Module module = GetParam();
  const QString path =
      QStringLiteral(":/qt/qml/%1/qmldir").arg(QString::fromLatin1(module.uri).replace('.', '/'));
  QFile generated(path);
  ASSERT_TRUE(generated.open(QIODevice::ReadOnly)) << path.toStdString();
  QFile golden(mosaiq::test::sourcePath("tests/qml/Lumora/qmldir/") + QLatin1String(module.uri) +
               QLatin1String(".qmldir"));
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << golden.fileName().toStdString();
  const QStringList generatedLines = nonEmptyLines(generated.readAll());
  const QStringList goldenLines = nonEmptyLines(golden.readAll());
  EXPECT_EQ(generatedLines.join('\n').toStdString(), goldenLines.join('\n').toStdString());
}

TEST_P(LumoraModules, StaticPluginServesItsUri) {
  const Module module = GetParam();
  // Stays false when no linked plug-in has the class name; without it the loop would pass having
  // checked nothing.
  bool found = false;
  for (const QStaticPlugin& plugin : QPluginLoader::staticPlugins()) {
    const QJsonObject meta = plugin.metaData();
    if (meta.value(QStringLiteral("className")).toString() != QLatin1String(module.pluginClass)) {
      continue;
    }
    found = true;
    EXPECT_EQ(meta.value(QStringLiteral("IID")).toString().toStdString(),
              "org.qt-project.Qt.QQmlEngineExtensionInterface");
    const QJsonArray uris = meta.value(QStringLiteral("uri")).toArray();
    // Stops here on any other count, since the next check reads the first entry only.
    ASSERT_EQ(uris.size(), 1) << QJsonDocument(meta).toJson().toStdString();
    EXPECT_EQ(uris.at(0).toString().toStdString(), module.uri);
    // Two calls must give the same object, not a new one each time.
    EXPECT_EQ(plugin.instance(), plugin.instance());
  }
  EXPECT_TRUE(found) << module.pluginClass;
}

TEST_P(LumoraModules, ImportsByUri) {
  QQmlEngine engine;
  const QByteArray document = QByteArray("import QtQml\nimport ") + GetParam().uri +
                              "\nQtObject { property string value: \"loaded\" }\n";
  EXPECT_EQ(evaluate(engine, document).toStdString(), "loaded");
}

// GoogleTest doesn't allow dots in test names, so Lumora.Components.Rows becomes
// LumoraComponentsRows.
INSTANTIATE_TEST_SUITE_P(AllModules, LumoraModules, ::testing::ValuesIn(kModules),
                         [](const auto& info) {
                           return QString::fromLatin1(info.param.uri).remove('.').toStdString();
                         });

// Takes only the application set-up from its base. Its tests are TEST_F and have no parameter, so
// they must not call GetParam().
class LumoraImports : public LumoraModules {};

TEST_F(LumoraImports, AnyVersionFrom254_0To254_254ResolvesTheSameStyle) {
  QQmlEngine engine;
  // The empty string is an import without a version; the others try the lowest, a middle and the
  // highest minor version.
  for (const char* version : {"", " 254.0", " 254.7", " 254.254"}) {
    const QByteArray document = QByteArray("import QtQml\nimport Lumora") + version +
                                "\nQtObject { property int value: Style.rounding }\n";
    EXPECT_EQ(evaluate(engine, document).toStdString(), "12") << version;
  }
  // This document has no value property, so a successful load would give an empty string and fail
  // the check.
  EXPECT_TRUE(evaluate(engine, "import QtQml\nimport Lumora 255.0\nQtObject {}\n")
                  .startsWith(QStringLiteral("error")));
}

TEST_F(LumoraImports, ImportedModulesComeAlongWithTheImportingOne) {
  QQmlEngine engine;
  // Lumora.Controls and Lumora.Bars import Lumora in their definitions.
  for (const char* uri : {"Lumora.Controls", "Lumora.Bars", "Lumora.Windows"}) {
    const QByteArray document = QByteArray("import QtQml\nimport ") + uri +
                                "\nQtObject { property var value: Style.ds4.figure.base }\n";
    EXPECT_EQ(evaluate(engine, document).toStdString(), "#dbdbdb") << uri;
  }
}

TEST_F(LumoraImports, ControlsBringTheComponentBaseAlong) {
  QQmlEngine engine;
  EXPECT_EQ(evaluate(engine, "import QtQuick\nimport Lumora.Controls 254.3\n"
                             "Item { property var ui: Style\n property var value: base.__version__\n"
                             " LumoraComponent { id: base } }\n")
                .toStdString(),
            "4.9");
  // The components module re-exports the base module only, not the controls.
  EXPECT_TRUE(evaluate(engine, "import QtQuick\nimport Lumora.Components\nItem { LumoraControl {} }\n")
                  .startsWith(QStringLiteral("error")));
  // The major version must match: 254.3 loads above, 253.0 doesn't.
  EXPECT_TRUE(evaluate(engine, "import QtQuick\nimport Lumora.Controls 253.0\nItem {}\n")
                  .startsWith(QStringLiteral("error")));
  // The objects module re-exports the base module only: the atoms stay out of sight.
  EXPECT_TRUE(evaluate(engine, "import QtQuick\nimport Lumora.Objects\nItem { ImageSquareSmall {} }\n")
                  .startsWith(QStringLiteral("error")));
  // The module's own types do resolve, so the refusal above comes from the missing atoms and not
  // from the import.
  EXPECT_EQ(evaluate(engine, "import QtQuick\nimport Lumora.Objects\n"
                             "Item { property var ui: Style\n property var value: icon.width\n"
                             " IconSmall { id: icon } }\n")
                .toStdString(),
            "16");
}

TEST_F(LumoraImports, UtilsIsASingletonOfTheBaseModule) {
  QQmlEngine engine;
  // The qualified import puts the singleton at Lumora.Utils. The value is true only if both reads
  // give the same object and its fileExists() can be called from QML and finds the document.
  EXPECT_EQ(evaluate(engine, "import QtQml\nimport Lumora as Lumora\nQtObject { property bool value: "
                             "Lumora.Utils === Lumora.Utils && "
                             "Lumora.Utils.fileExists(\"qrc:/qt/qml/Lumora/Style.qml\") }\n")
                .toStdString(),
            "true");
}

struct UnitCase {
  const char* name;
  const char* url;
  bool found;
};

// The rows fix the lookup's rules. The URL is tidied first, so "Fonts/../Style.qml" and a doubled
// slash still find Style.qml, as does "qrc:qt/..." without its leading slash. The scheme must be
// qrc, letter case counts, and a qmldir is no compiled document. A document is found under its own
// module only: AtomTitle.qml in Atoms, not in Objects.
constexpr UnitCase kUnitCases[] = {
    {"ModuleDocument", "qrc:/qt/qml/Lumora/Style.qml", true},
    {"DotDotSegment", "qrc:/qt/qml/Lumora/Fonts/../Style.qml", true},
    {"DoubledSeparator", "qrc:/qt/qml//Lumora/Style.qml", true},
    {"FileUrl", "file:///qt/qml/Lumora/Style.qml", false},
    {"OtherCase", "qrc:/qt/qml/Lumora/style.qml", false},
    {"NotADocument", "qrc:/qt/qml/Lumora/qmldir", false},
    {"CoreFolderThenUp", "qrc:/qt/qml/Lumora/Core/../Text.qml", true},
    {"CoreDocument", "qrc:/qt/qml/Lumora/Core/TitleBarButton.qml", true},
    {"WindowDocument", "qrc:/qt/qml/Lumora/Windows/LumoraWindow.qml", true},
    {"TextFileUrl", "file:///qt/qml/Lumora/Text.qml", false},
    {"ComponentBase", "qrc:/qt/qml/Lumora/Components/LumoraComponent.qml", true},
    {"ControlBase", "qrc:/qt/qml/Lumora/Controls/LumoraControl.qml", true},
    {"ControlBaseThroughSibling", "qrc:/qt/qml/Lumora/Components/../Controls/LumoraControl.qml", true},
    {"ControlBaseFileUrl", "file:///qt/qml/Lumora/Controls/LumoraControl.qml", false},
    {"ObjectDocument", "qrc:/qt/qml/Lumora/Objects/TableItemCheckbox.qml", true},
    {"AtomDocument", "qrc:/qt/qml/Lumora/Atoms/AtomTitle.qml", true},
    {"LastControlDocument", "qrc:/qt/qml/Lumora/Controls/InputMultiLine.qml", true},
    {"AtomInOtherModule", "qrc:/qt/qml/Lumora/Objects/AtomTitle.qml", false},
    {"RulerTick", "qrc:/qt/qml/Lumora/Timeline/TimelineItem.qml", true},
    {"RulerTickWithoutLeadingSlash", "qrc:qt/qml/Lumora/Timeline/TimelineItem.qml", true},
    {"ExportHandle", "qrc:/qt/qml/Lumora/Timeline/../Timeline/SliderControl.qml", true},
    {"RulerTickFileUrl", "file:///qt/qml/Lumora/Timeline/TimelineItem.qml", false},
};

void PrintTo(const UnitCase& unit, std::ostream* out) { *out << unit.url; }

class PrecompiledUnits : public ::testing::TestWithParam<UnitCase> {};

TEST_P(PrecompiledUnits, LookupByUrl) {
  QQmlMetaType::CachedUnitLookupError status = QQmlMetaType::CachedUnitLookupError::NoError;
  // This is private Qt API and may change with a Qt update. AcceptUntyped also admits units that
  // aren't fully typed; only the pointer is checked, not the status.
  const auto* unit = QQmlMetaType::findCachedCompilationUnit(
      QUrl(QString::fromUtf8(GetParam().url)), QQmlMetaType::AcceptUntyped, &status);
  EXPECT_EQ(unit != nullptr, GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(Urls, PrecompiledUnits, ::testing::ValuesIn(kUnitCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FileCase {
  const char* name;
  const char* path;
  bool exists;
};

constexpr FileCase kFileCases[] = {
    {"ModuleDocument", "qrc:/qt/qml/Lumora/Style.qml", true},
    {"ModuleDirectory", "qrc:/qt/qml/Lumora/Fonts", true},
    {"ResourcePath", ":/qt/qml/Lumora/qmldir", true},
    {"DocumentNotHeld", "qrc:/qt/qml/Lumora/NoSuchDocument.qml", false},
    {"TypeInfoIsNoResource", "qrc:/qt/qml/Lumora/lumora_module.qmltypes", false},
    {"OtherModuleDefinition", "qrc:/qt/qml/Lumora/Components/Rows/qmldir", true},
    {"Empty", "", false},
    {"SchemeInCapitals", "QRC:/qt/qml/Lumora/Style.qml", false},
    {"SchemeWithoutSlash", "qrc:qt/qml/Lumora/Style.qml", false},
    {"FileUrlIsNotFollowed", "file:///", false},
    {"AbsoluteDiskPath", "/", true},
};

void PrintTo(const FileCase& file, std::ostream* out) { *out << '"' << file.path << '"'; }

class UtilsFileExists : public ::testing::TestWithParam<FileCase> {};

TEST_P(UtilsFileExists, Answers) {
  const Lumora::Utils utils;
  EXPECT_EQ(utils.fileExists(QString::fromUtf8(GetParam().path)), GetParam().exists);
}

INSTANTIATE_TEST_SUITE_P(Paths, UtilsFileExists, ::testing::ValuesIn(kFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UtilsFileExistsRelative, OtherSchemesAreTestedAsRelativePaths) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The current directory belongs to the whole process, so it is put back at the end for later
  // tests, before the temporary directory is removed.
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  // A plain file whose name happens to begin with "qrc:". It is found by that name in the current
  // directory, while "qrc:/probe" with its slash asks the resources, which have no such entry.
  QFile file(QStringLiteral("qrc:probe"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const Lumora::Utils utils;
  EXPECT_TRUE(utils.fileExists(QStringLiteral("qrc:probe")));
  EXPECT_FALSE(utils.fileExists(QStringLiteral("qrc:/probe")));
  ASSERT_TRUE(QDir::setCurrent(previous));
}

}  // namespace
