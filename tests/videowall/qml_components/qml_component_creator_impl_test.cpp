#include "videowall/qml_components/qml_component_creator_impl.h"

#include "videowall/support/gui_application_environment.h"
#include "videowall/support/qt_message_capture.h"

#include <QFile>
#include <QQmlEngine>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>

namespace desktop::videowall {
namespace {

using test::QtMessageCapture;

const auto* const kApp = ::testing::AddGlobalTestEnvironment(new test::GuiApplicationEnvironment);

struct CreationRow {
  const char* name;
  std::optional<QByteArray> qml;  // no file at all when empty
  QVariantMap initialProperties;
  const char* failure;            // the start of the one critical line, or null for success
  const char* errorText;          // part of the QML error list in that line
};

void PrintTo(const CreationRow& row, std::ostream* out) {
  *out << row.name;
}

class QmlComponentCreatorImplTest : public ::testing::TestWithParam<CreationRow> {};

TEST_P(QmlComponentCreatorImplTest, CreatesOrLogsTheQmlErrors) {
  const CreationRow& row = GetParam();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Window.qml"));
  if (row.qml) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*row.qml);
  }
  const QUrl url = QUrl::fromLocalFile(path);
  QQmlEngine engine;
  QmlComponentCreatorImpl creator(engine);
  QtMessageCapture messages;

  std::unique_ptr<QObject> object(creator.createComponent(url, row.initialProperties));

  if (!row.failure) {
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->parent(), nullptr);
    EXPECT_EQ(object->property("name").toString(), "front door");
    EXPECT_EQ(qmlEngine(object.get()), &engine);
    EXPECT_TRUE(messages.messages().empty());
    return;
  }
  EXPECT_EQ(object, nullptr);
  ASSERT_EQ(messages.messages().size(), 1U);
  const QtMessageCapture::Message& line = messages.messages().front();
  EXPECT_EQ(line.type, QtCriticalMsg);
  EXPECT_EQ(line.category, "default");
  EXPECT_TRUE(line.text.startsWith(QString::fromUtf8(row.failure) + QStringLiteral(" QUrl("))) << line.text.toStdString();
  EXPECT_TRUE(line.text.contains(url.toString())) << line.text.toStdString();
  EXPECT_TRUE(line.text.contains(QString::fromUtf8(row.errorText))) << line.text.toStdString();
}

const QByteArray kNamed = "import QtQml\nQtObject { required property string name }\n";

INSTANTIATE_TEST_SUITE_P(
    Files, QmlComponentCreatorImplTest,
    ::testing::Values(
        CreationRow{"RequiredPropertyGiven", kNamed, {{QStringLiteral("name"), QStringLiteral("front door")}}, nullptr,
                    nullptr},
        CreationRow{"SyntaxError", QByteArray("import QtQml\nQtObject {\n"), {}, "Failed to create component from",
                    "Expected token"},
        CreationRow{"MissingFile", std::nullopt, {}, "Failed to create component from", "No such file"},
        CreationRow{"RequiredPropertyUnset", kNamed, {}, "Failed to create instance of component from",
                    "Required property name was not initialized"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace desktop::videowall
