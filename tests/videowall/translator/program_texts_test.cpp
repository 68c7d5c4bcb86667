// The program's own text ids (those no catalog of the desktop application holds) show the program's
// English texts, in QML and C++ alike, whether a catalog is loaded or none is.

#include "videowall/translator/translator.h"

#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJSEngine>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

namespace desktop::videowall {
namespace {

using mosaiq::test::buildPath;
using mosaiq::test::sourcePath;

QString textOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QSet<QString> matches(const QRegularExpression& pattern, const QString& text) {
  QSet<QString> found;
  for (const QRegularExpressionMatch& match : pattern.globalMatch(text)) {
    found.insert(match.captured(1));
  }
  return found;
}

// Every text id the program uses: those its QML and C++ translate or mark as ids (qsTrId, qtTrId,
// QT_TRID_NOOP), and those of the demo's catalog, which holds the ids the program hands over as text.
QSet<QString> programTextIds() {
  static const QRegularExpression use(QString::fromLatin1(R"re((?:qsTrId|qtTrId|QT_TRID_NOOP)\(\s*["']([A-Za-z0-9_]+)["'])re"));
  static const QRegularExpression message(QString::fromLatin1(R"re(<message id="([^"]+)">)re"));
  QSet<QString> ids;
  for (const QString& folder : {QStringLiteral("qml"), QStringLiteral("source")}) {
    QDirIterator files(sourcePath(folder), {QStringLiteral("*.qml"), QStringLiteral("*.js"), QStringLiteral("*.cpp"),
                                            QStringLiteral("*.h")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
      ids.unite(matches(use, textOf(files.next())));
    }
  }
  return ids.unite(matches(message, textOf(sourcePath(QStringLiteral("tools/demo/keys-en.ts")))));
}

// The ids the desktop application's catalogs hold.
QSet<QString> desktopTextIds() {
  QSet<QString> ids;
  for (const QString& line : textOf(sourcePath(QStringLiteral("tests/videowall/translator/desktop_text_ids.txt")))
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    if (!line.startsWith(QLatin1Char('#'))) {
      ids.insert(line.trimmed());
    }
  }
  return ids;
}

class ProgramTextsTest : public testing::Test {
protected:
  // The ids shown as themselves, in C++ and in QML, with the translator of `catalogs` installed.
  std::string shownAsThemselves(const QString& catalogs, const QSet<QString>& ids) {
    Translator translator(catalogs, nullptr);
    translator.onLocaleChanged(QStringLiteral("en"));
    EXPECT_TRUE(QCoreApplication::installTranslator(&translator) || translator.isEmpty());
    QJSEngine engine;
    engine.installExtensions(QJSEngine::TranslationExtension);
    QStringList raw;
    for (const QString& id : ids) {
      const QString inQml = engine.evaluate(QStringLiteral("qsTrId('%1')").arg(id)).toString();
      if (qtTrId(id.toUtf8().constData()) == id || inQml == id) {
        raw.append(id);
      }
    }
    QCoreApplication::removeTranslator(&translator);
    raw.sort();
    return raw.join(QStringLiteral(", ")).toStdString();
  }

  int argc = 1;
  char name[18] = "program_texts";
  char* argv[2] = {name, nullptr};
  QCoreApplication app{argc, argv};
};

TEST_F(ProgramTextsTest, NoIdTheProgramUsesShowsAsItselfBeforeACatalogOfTheDesktopsIdsAlone) {
  const QSet<QString> ids = programTextIds();
  // QML's ids, ids marked in C++ and in QML's scripts, and the demo catalog's are all found.
  for (const char* id : {"ok", "settings_not_saved_title", "screenshot_not_saved_title", "video_widget_title"}) {
    ASSERT_TRUE(ids.contains(QString::fromLatin1(id))) << id;
  }
  ASSERT_TRUE(QFile::exists(buildPath(MOSAIQ_DESKTOP_CATALOG_DIR "/keys-en.qm")));
  EXPECT_EQ(shownAsThemselves(buildPath(MOSAIQ_DESKTOP_CATALOG_DIR), ids), "");
}

TEST_F(ProgramTextsTest, TheProgramsOwnIdsShowTheirTextsWithoutAnyCatalog) {
  const QSet<QString> own = programTextIds().subtract(desktopTextIds());
  ASSERT_FALSE(own.isEmpty());
  const QTemporaryDir noCatalogs;
  EXPECT_EQ(shownAsThemselves(noCatalogs.path(), own), "");
}

}  // namespace
}  // namespace desktop::videowall
