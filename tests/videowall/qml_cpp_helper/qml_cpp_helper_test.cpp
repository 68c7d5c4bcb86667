#include "videowall/qml_cpp_helper/qml_cpp_helper.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <gtest/gtest.h>

#include <memory>

namespace desktop::videowall::test {
namespace {

int argc = 1;
char programName[] = "qml_cpp_helper_test";
char* argv[] = {programName, nullptr};

TEST(QmlCppHelperTest, QmlScalesASizeToFitKeepingItsAspectRatio) {
  QCoreApplication app(argc, argv);
  QmlCppHelper helper;
  QmlCppHelper::registerInstance(helper);
  QQmlEngine engine;

  const struct {
    QSizeF source;
    QSizeF dest;
    QSizeF expected;
  } cases[] = {
      {{1920, 1080}, {800, 800}, {800, 450}},  // wide into square: width decides
      {{1080, 1920}, {800, 800}, {450, 800}},  // tall into square: height decides
      {{4, 3}, {400, 300}, {400, 300}},        // same ratio: fills exactly
      {{100, 50}, {1000, 1000}, {1000, 500}},  // grows as well as shrinks
      {{16, 9}, {0, 0}, {0, 0}},
  };
  for (const auto& [source, dest, expected] : cases) {
    QQmlComponent component(&engine);
    component.setData(QByteArrayLiteral("import QtQml\nimport VideoWall.Utils 1.0\n"
                                        "QtObject { property size source; property size dest;"
                                        " property size scaled: CppHelper.scaleSizeKeepAspectRatio(source, dest) }"),
                      QUrl());
    std::unique_ptr<QObject> object(
        component.createWithInitialProperties({{QStringLiteral("source"), source}, {QStringLiteral("dest"), dest}}));
    ASSERT_NE(object, nullptr) << component.errorString().toStdString();
    EXPECT_EQ(object->property("scaled").toSizeF(), expected);
  }
}

}  // namespace
}  // namespace desktop::videowall::test
