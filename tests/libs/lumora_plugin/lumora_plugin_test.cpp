/*
 * Loads the Lumora plug-in through QPluginLoader and checks its identity, its embedded resources,
 * its compiled QML units and how its window places itself on screens. The application, the loader
 * and the plug-in instance are static and shared by the tests of a suite, while each test gets its
 * own QML engine. Window tests build the window from QML text and then reach the plug-in's own
 * properties, signals and methods by name, so they need none of its headers. The positions they
 * expect rest on the offscreen screens described in screens.json.
 */
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPluginLoader>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QScreen>
#include <QSignalSpy>
#include <QUrl>
#include <QWindow>

#include <memory>
#include <string>

#include <private/qqmlmetatype_p.h>

namespace {

// The plug-in is loaded once, as the application's engine loads it, before any test runs.
class LumoraPlugin : public ::testing::Test {
 public:
  // The parameterised suites derived from this fixture inherit this function, so it runs again at
  // the start of each of them, after the previous suite's tear-down has dropped the application
  // and the loader.
  static void SetUpTestSuite() {
    if (QGuiApplication::instance() == nullptr) {
      // Three offscreen screens, one of them left of and above the origin.
      qputenv("QT_QPA_PLATFORM",
              ("offscreen:configfile=" + mosaiq::test::sourcePath("tests/libs/lumora_plugin/screens.json")).toUtf8());
      // QGuiApplication keeps referring to argc and argv for as long as it lives, so they are
      // static and not locals of this call.
      static int argc = 1;
      static char name[] = "lumora_plugin_test";
      static char* argv[] = {name, nullptr};
      application_ = std::make_unique<QGuiApplication>(argc, argv);
    }
    loader_ = std::make_unique<QPluginLoader>(mosaiq::test::buildPath(LUMORA_PLUGIN_LIBRARY));
    instance_ = loader_->instance();
  }

  static void TearDownTestSuite() {
    // The loader is dropped first, while the application still exists.
    loader_.reset();
    application_.reset();
  }

 protected:
  static QScreen* screenNamed(const QString& name) {
    for (QScreen* screen : QGuiApplication::screens()) {
      if (screen->name() == name) {
        return screen;
      }
    }
    return nullptr;
  }

  // A plug-in window of the given size, made by the engine from the plug-in's module.
  std::unique_ptr<QWindow> makeWindow(int width, int height) {
    engine_.addImportPath(mosaiq::test::buildPath(LUMORA_PLUGIN_IMPORT_DIR));
    QQmlComponent component(&engine_);
    // The text is compiled from memory; the URL only names it in messages and serves as the base
    // for relative addresses.
    component.setData(QStringLiteral("import LumoraModule\nimport Lumora.Windows\n"
                                     "Window { width: %1; height: %2 }")
                          .arg(width)
                          .arg(height)
                          .toUtf8(),
                      QUrl(QStringLiteral("file:///probe.qml")));
    // The first pointer deletes whatever was created if it turns out not to be a window. Ownership
    // moves to the returned pointer only after the cast has succeeded. The caller must let go of
    // the window before the fixture, and engine_ with it, is destroyed; a local in the test body
    // does.
    std::unique_ptr<QObject> object(component.create());
    EXPECT_NE(object, nullptr) << component.errorString().toStdString();
    auto* window = qobject_cast<QWindow*>(object.get());
    if (window == nullptr) {
      return nullptr;
    }
    object.release();
    return std::unique_ptr<QWindow>(window);
  }

  static inline std::unique_ptr<QGuiApplication> application_;
  static inline std::unique_ptr<QPluginLoader> loader_;
  static inline QObject* instance_ = nullptr;
  QQmlEngine engine_;
};

TEST_F(LumoraPlugin, LoadsWithItsOwnModuleAsTheInstance) {
  ASSERT_NE(instance_, nullptr) << loader_->errorString().toStdString();
  EXPECT_STREQ(instance_->metaObject()->className(), "LumoraModulePlugin");
  EXPECT_NE(qobject_cast<QQmlEngineExtensionPlugin*>(instance_), nullptr);
  EXPECT_EQ(loader_->metaData().value(QStringLiteral("IID")).toString().toStdString(),
            "org.qt-project.Qt.QQmlEngineExtensionInterface");
  EXPECT_EQ(loader_->instance(), instance_);
}

struct DefinitionCase {
  const char* uri;
  const char* resource;
};

// The module definitions the library carries in its resources, against the texts they must have.
class Definitions : public LumoraPlugin, public ::testing::WithParamInterface<DefinitionCase> {};

const DefinitionCase kDefinitionCases[] = {
    {"LumoraModule", ":/qt/qml/LumoraModule/qmldir"},
    {"Lumora", ":/qt/qml/Lumora/qmldir"},
    {"Lumora.Windows", ":/qt/qml/Lumora/Windows/qmldir"},
};

// Blank lines do not count in the comparison, but order and all other characters do: "a\n\nb\n"
// splits into "a", "", "b", "" and leaves "a", "b".
QStringList nonEmptyLines(const QByteArray& text) {
  QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
  lines.removeAll(QString());
  return lines;
}

TEST_P(Definitions, MatchTheGoldenText) {
  ASSERT_NE(instance_, nullptr);
  QFile resource(QString::fromLatin1(GetParam().resource));
  ASSERT_TRUE(resource.open(QIODevice::ReadOnly)) << GetParam().resource;
  QFile golden(mosaiq::test::sourcePath("tests/libs/lumora_plugin/qmldir/") +
               QLatin1String(GetParam().uri) + QLatin1String(".qmldir"));
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << golden.fileName().toStdString();
  EXPECT_EQ(nonEmptyLines(resource.readAll()).join('\n').toStdString(),
            nonEmptyLines(golden.readAll()).join('\n').toStdString());
}

INSTANTIATE_TEST_SUITE_P(Modules, Definitions, ::testing::ValuesIn(kDefinitionCases),
                         [](const auto& info) {
                           // Test names may not contain dots, so "Lumora.Windows" becomes
                           // "LumoraWindows".
                           return QString::fromLatin1(info.param.uri).remove('.').toStdString();
                         });

TEST_F(LumoraPlugin, ResourcesHoldTheFiveDocumentsTheLinkRuleAndNoAssets) {
  ASSERT_NE(instance_, nullptr);
  for (const char* path : {":/qt/qml/Lumora/MouseArea.qml", ":/qt/qml/Lumora/StatusBar.qml",
                           ":/qt/qml/Lumora/Text.qml", ":/qt/qml/Lumora/TitleBarButton.qml",
                           ":/qt/qml/Lumora/Windows/LumoraWindow.qml", ":/qt/qml/Lumora/link_rule.js"}) {
    EXPECT_TRUE(QFile::exists(QString::fromLatin1(path))) << path;
  }
  for (const char* path : {":/qt/qml/Lumora/Style.qml", ":/qt/qml/Lumora/Icon.qml",
                           ":/qt/qml/Lumora/Core/TitleBarButton.qml", ":/qt/qml/Lumora/Fonts",
                           ":/qt/qml/Lumora/graphics", ":/qt/qml/Lumora/Windows/WindowLarge.qml"}) {
    EXPECT_FALSE(QFile::exists(QString::fromLatin1(path))) << path;
  }
}

struct UnitCase {
  const char* name;
  const char* url;
  bool found;
};

// The plug-in's compiled units, looked up as the engine looks them up before it compiles a source.
class CompiledUnits : public LumoraPlugin, public ::testing::WithParamInterface<UnitCase> {};

// The first four rows spell the address of one document in different ways, and each must lead to
// its unit. FileUrl has the same path under another scheme and must find nothing.
const UnitCase kUnitCases[] = {
    {"Text", "qrc:/qt/qml/Lumora/Text.qml", true},
    {"WithoutLeadingSlash", "qrc:qt/qml/Lumora/Text.qml", true},
    {"WithDotSegment", "qrc:/qt/qml/Lumora/./Text.qml", true},
    {"WithDoubledSeparator", "qrc:/qt/qml//Lumora/Text.qml", true},
    {"LumoraWindow", "qrc:/qt/qml/Lumora/Windows/LumoraWindow.qml", true},
    {"StatusBar", "qrc:/qt/qml/Lumora/StatusBar.qml", true},
    {"FileUrl", "file:///qt/qml/Lumora/Text.qml", false},
    {"NotInThePlugin", "qrc:/qt/qml/Lumora/Icon.qml", false},
    {"EmptyPath", "qrc:", false},
};

TEST_P(CompiledUnits, LookupByUrl) {
  ASSERT_NE(instance_, nullptr);
  QQmlMetaType::CachedUnitLookupError status = QQmlMetaType::CachedUnitLookupError::NoError;
  const auto* unit = QQmlMetaType::findCachedCompilationUnit(
      QUrl(QString::fromUtf8(GetParam().url)), QQmlMetaType::AcceptUntyped, &status);
  EXPECT_EQ(unit != nullptr, GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(Urls, CompiledUnits, ::testing::ValuesIn(kUnitCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct CentringCase {
  const char* screen;
  QPoint expected;
};

// The window's frame is centred in the screen's available area, counting its last column and row:
// x = (left + right) / 2 - width / 2, each halving truncated toward zero.
class Centring : public LumoraPlugin, public ::testing::WithParamInterface<CentringCase> {};

const CentringCase kCentringCases[] = {
    // left -1000, right -1: -1001 / 2 = -500; top -600, bottom -1: -601 / 2 = -300.
    {"left", QPoint(-500 - 150, -300 - 100)},
    // right 1919: 959; bottom 1079: 539.
    {"main", QPoint(959 - 150, 539 - 100)},
    // left 1920, right 3198: 2559; top 7, bottom 1029: 518.
    {"right", QPoint(2559 - 150, 518 - 100)},
};

TEST_P(Centring, WritingOneScreenTwiceCentresTwiceAndNotifiesOnce) {
  ASSERT_NE(instance_, nullptr);
  QScreen* screen = screenNamed(QString::fromLatin1(GetParam().screen));
  ASSERT_NE(screen, nullptr) << GetParam().screen;
  // Odd sizes make the order of halving visible. On the left screen -500 - 150 gives -650, while
  // halving the whole sum, (-1001 - 301) / 2, would give -651.
  auto window = makeWindow(301, 201);
  ASSERT_NE(window, nullptr);
  // This is the plug-in's own property, which starts out null; the screen Qt assigns to every
  // window is a separate value.
  EXPECT_EQ(window->property("screen").value<QScreen*>(), nullptr);
  // The signature is given as text to pick the signal without arguments; QWindow has another of
  // the same name that carries a QScreen pointer.
  QSignalSpy changes(window.get(), SIGNAL(screenChanged()));
  ASSERT_TRUE(changes.isValid());

  ASSERT_TRUE(window->setProperty("screen", QVariant::fromValue(screen)));
  EXPECT_EQ(window->framePosition(), GetParam().expected);
  // Moving the window away first shows that the second write centres it again, even though the
  // value is unchanged and no second signal follows.
  window->setFramePosition(QPoint(3, 4));
  ASSERT_TRUE(window->setProperty("screen", QVariant::fromValue(screen)));
  EXPECT_EQ(window->framePosition(), GetParam().expected);
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(window->property("screen").value<QScreen*>(), screen);
}

INSTANTIATE_TEST_SUITE_P(Screens, Centring, ::testing::ValuesIn(kCentringCases),
                         [](const auto& info) { return std::string(info.param.screen); });

TEST_F(LumoraPlugin, ScreensUpdateWithoutTheRememberedScreenForgetsItSilently) {
  ASSERT_NE(instance_, nullptr);
  auto window = makeWindow(301, 201);
  ASSERT_NE(window, nullptr);
  QScreen* right = screenNamed(QStringLiteral("right"));
  ASSERT_TRUE(window->setProperty("screen", QVariant::fromValue(right)));
  QSignalSpy changes(window.get(), SIGNAL(screenChanged()));

  // Still there: the window stays where it is and keeps its screen.
  const QPoint placed = window->framePosition();
  // The method is looked up by name and argument type at run time, so the assertion also fails if
  // either no longer matches.
  ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "onUpdateScreens",
                                        Q_ARG(QList<QScreen*>, QGuiApplication::screens())));
  EXPECT_EQ(window->property("screen").value<QScreen*>(), right);
  EXPECT_EQ(window->framePosition(), placed);

  // Qt still has the right screen; it is only absent from the list passed in, and that list alone
  // decides what is forgotten.
  ASSERT_TRUE(QMetaObject::invokeMethod(
      window.get(), "onUpdateScreens",
      Q_ARG(QList<QScreen*>, QList<QScreen*>{screenNamed(QStringLiteral("main"))})));
  EXPECT_EQ(window->property("screen").value<QScreen*>(), nullptr);
  // The property went back to null without a signal, unlike a direct write of null, which the next
  // test expects to notify once.
  EXPECT_EQ(changes.count(), 0);
}

TEST_F(LumoraPlugin, NoScreenMovesNothingAndForgetsTheRememberedOne) {
  ASSERT_NE(instance_, nullptr);
  auto window = makeWindow(301, 201);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->setProperty("screen", QVariant::fromValue(screenNamed(QStringLiteral("main")))));
  window->setFramePosition(QPoint(3, 4));
  QSignalSpy changes(window.get(), SIGNAL(screenChanged()));
  // The explicit type makes a variant that holds a null QScreen pointer, not an empty variant
  // without a type.
  ASSERT_TRUE(window->setProperty("screen", QVariant::fromValue<QScreen*>(nullptr)));
  EXPECT_EQ(window->framePosition(), QPoint(3, 4));
  EXPECT_EQ(window->property("screen").value<QScreen*>(), nullptr);
  EXPECT_EQ(changes.count(), 1);
}

TEST_F(LumoraPlugin, ShowingNormallyCentresOnQtsScreenAndRemembersIt) {
  ASSERT_NE(instance_, nullptr);
  auto window = makeWindow(301, 201);
  ASSERT_NE(window, nullptr);
  QScreen* right = screenNamed(QStringLiteral("right"));
  // Only Qt's own screen is set here. The plug-in's property is left unwritten, so the value and
  // the one signal seen below come from showNormalWindow.
  window->setScreen(right);
  QSignalSpy changes(window.get(), SIGNAL(screenChanged()));
  ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "showNormalWindow"));
  EXPECT_EQ(window->property("screen").value<QScreen*>(), right);
  EXPECT_EQ(changes.count(), 1);
  // The same place as in the "right" row of the centring table: 2409, 418.
  EXPECT_EQ(window->framePosition(), QPoint(2559 - 150, 518 - 100));
  EXPECT_TRUE(window->isVisible());
  window->close();
}

TEST_F(LumoraPlugin, MaximisingKeepsTheRememberedScreen) {
  ASSERT_NE(instance_, nullptr);
  auto window = makeWindow(301, 201);
  ASSERT_NE(window, nullptr);
  QScreen* left = screenNamed(QStringLiteral("left"));
  ASSERT_TRUE(window->setProperty("screen", QVariant::fromValue(left)));
  // The spy starts after the property was written, so the count of zero below speaks for
  // maximising alone.
  QSignalSpy changes(window.get(), SIGNAL(screenChanged()));
  ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "showMaximizedWindow"));
  EXPECT_EQ(window->property("screen").value<QScreen*>(), left);
  EXPECT_EQ(changes.count(), 0);
  window->close();
}

}  // namespace
