/*
 * Runs Translator over temporary folders of compiled catalogs and checks which texts it then
 * serves, whether it asks for a retranslation and what it logs. A test fills a CatalogFolder,
 * builds a Translator on its path and, except where construction itself is tested, calls
 * onLocaleChanged. Readable catalogs are copies of one Portuguese file, so a Portuguese text
 * proves that a catalog is loaded but not which one; the file path or the signal count settles
 * that. Constructing a Translator already tries the system language, so the locale is fixed during
 * static initialisation, ahead of the tests.
 */
#include "videowall/translator/translator.h"
#include "support/test_paths.h"

#include "videowall/support/qt_message_capture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEnvironmentVariables>

namespace desktop::videowall {
namespace {

using test::QtMessageCapture;

// The system language is Latvian for this whole program, whose catalog goes by "lv_LV". Set before
// anything asks for the system locale.
const bool kLatvianSystem = qputenv("LC_ALL", "lv_LV.UTF-8");

// A folder of catalogs, each a copy of the Portuguese one or unreadable garbage.
class CatalogFolder {
public:
  // The file name alone decides which language a copy stands for. QFile::copy does not overwrite,
  // so a name can be added once per folder.
  void add(const QString& fileName) {
    QFile::copy(mosaiq::test::buildPath(MOSAIQ_CATALOG_DIR "/keys-pt_PT.qm"),
                _dir.filePath(fileName));
  }
  // The file exists but is no compiled catalog, so the failure comes from loading it, not from
  // looking for it.
  void addGarbage(const QString& fileName) {
    QFile file(_dir.filePath(fileName));
    file.open(QIODevice::WriteOnly);
    file.write("not a catalog");
  }
  QString path() const { return _dir.path(); }

private:
  // Deletes the folder when destroyed, so the CatalogFolder has to live as long as a translator
  // may still load from it.
  QTemporaryDir _dir;
};

QString title(const Translator& translator) {
  // Any context: identifier-based catalogs store their texts without one.
  return translator.translate("SomeView", "video_wall_title");
}

// Compares only the start of the text, because some messages go on with a path that differs from
// run to run.
bool logged(const QtMessageCapture& capture, QtMsgType type, const QString& start) {
  return std::ranges::any_of(capture.messages(), [&](const auto& message) {
    return message.type == type && message.category == QStringLiteral("translator") && message.text.startsWith(start);
  });
}

TEST(TranslatorTest, AliasedLanguageLoadsItsRegionalCatalog) {
  ASSERT_TRUE(kLatvianSystem);
  CatalogFolder folder;
  folder.add(QStringLiteral("keys-pt_PT.qm"));
  Translator translator(folder.path(), nullptr);
  // Created after the constructor has tried Latvian, so the count covers the explicit language
  // changes alone.
  QSignalSpy retranslations(&translator, &Translator::shouldRetranslate);
  QtMessageCapture messages;

  translator.onLocaleChanged(QStringLiteral("pt"));

  EXPECT_EQ(retranslations.count(), 1);
  EXPECT_EQ(title(translator), QStringLiteral("Mural de vídeo"));
  // Looked up with a null context, which finds the text just as "SomeView" does in title().
  EXPECT_EQ(translator.translate(nullptr, "ai_report_reminder_human"), QStringLiteral("Era uma pessoa?"));
  EXPECT_EQ(translator.filePath(), QDir(folder.path()).absoluteFilePath(QStringLiteral("keys-pt_PT.qm")));
  // The first message names the language asked for, the second the catalog name the alias turned
  // it into.
  EXPECT_TRUE(logged(messages, QtInfoMsg, QStringLiteral("Translating to \"pt\"")));
  EXPECT_TRUE(logged(messages, QtInfoMsg, QStringLiteral("should retranslate to \"pt_PT\"")));

  // The same language again loads again and asks again.
  translator.onLocaleChanged(QStringLiteral("pt"));
  EXPECT_EQ(retranslations.count(), 2);
}

TEST(TranslatorTest, NamesOutsideTheAliasTableAreUsedAsTheyAre) {
  CatalogFolder folder;
  // Neither file is the one "pt" leads to, so a load here can only come from using the name
  // unchanged. "PT" also shows that the alias table is case-sensitive.
  folder.add(QStringLiteral("keys-pt_BR.qm"));
  folder.add(QStringLiteral("keys-PT.qm"));
  Translator translator(folder.path(), nullptr);
  QSignalSpy retranslations(&translator, &Translator::shouldRetranslate);

  translator.onLocaleChanged(QStringLiteral("pt_BR"));
  translator.onLocaleChanged(QStringLiteral("PT"));
  EXPECT_EQ(retranslations.count(), 2);
  EXPECT_TRUE(translator.filePath().endsWith(QStringLiteral("/keys-PT.qm")));
  // "pt" without its regional catalog finds nothing: the alias is not "pt" itself.
  translator.onLocaleChanged(QStringLiteral("pt"));
  EXPECT_EQ(retranslations.count(), 2);
}

TEST(TranslatorTest, UnknownLanguageKeepsThePreviousCatalog) {
  CatalogFolder folder;
  folder.add(QStringLiteral("keys-pt_PT.qm"));
  Translator translator(folder.path(), nullptr);
  translator.onLocaleChanged(QStringLiteral("pt"));
  // Spy and capture start after "pt" has loaded, so whatever they record belongs to "xx".
  QSignalSpy retranslations(&translator, &Translator::shouldRetranslate);
  QtMessageCapture messages;

  translator.onLocaleChanged(QStringLiteral("xx"));

  EXPECT_EQ(retranslations.count(), 0);
  EXPECT_EQ(title(translator), QStringLiteral("Mural de vídeo"));
  EXPECT_TRUE(logged(messages, QtWarningMsg, QStringLiteral("Translation file does not exist:")));
}

TEST(TranslatorTest, UnreadableCatalogRestoresThePreviousOne) {
  CatalogFolder folder;
  folder.add(QStringLiteral("keys-pt_PT.qm"));
  folder.addGarbage(QStringLiteral("keys-de.qm"));
  Translator translator(folder.path(), nullptr);
  // Gives the translator a catalog to fall back on. QTranslator::load discards the current
  // contents before it reads the new file, so without a restore the title below would be empty.
  translator.onLocaleChanged(QStringLiteral("pt"));
  QSignalSpy retranslations(&translator, &Translator::shouldRetranslate);
  QtMessageCapture messages;

  translator.onLocaleChanged(QStringLiteral("de"));

  EXPECT_EQ(retranslations.count(), 0);
  EXPECT_EQ(title(translator), QStringLiteral("Mural de vídeo"));
  EXPECT_TRUE(logged(messages, QtWarningMsg, QStringLiteral("Failed to load translation file:")));
  // No critical message means that loading the previous catalog again succeeded.
  EXPECT_FALSE(logged(messages, QtCriticalMsg, QStringLiteral("Failed to restore backup translation file:")));
}

TEST(TranslatorTest, UnreadableFirstCatalogLeavesSourceTexts) {
  CatalogFolder folder;
  folder.addGarbage(QStringLiteral("keys-de.qm"));
  // There is no Latvian catalog either, so the translator is still empty when "de" fails and has
  // nothing to go back to.
  Translator translator(folder.path(), nullptr);
  QSignalSpy retranslations(&translator, &Translator::shouldRetranslate);
  QtMessageCapture messages;

  translator.onLocaleChanged(QStringLiteral("de"));

  EXPECT_EQ(retranslations.count(), 0);
  EXPECT_TRUE(translator.isEmpty());
  EXPECT_TRUE(logged(messages, QtCriticalMsg, QStringLiteral("Failed to restore backup translation file:")));
}

TEST(TranslatorTest, ConstructionLoadsTheSystemLanguage) {
  // Guards the premise: if the environment variable did not take effect, the constructor would
  // look for another language's file.
  ASSERT_EQ(QLocale::languageToCode(QLocale::system().language(), QLocale::ISO639Part1), QStringLiteral("lv"));
  CatalogFolder folder;
  folder.add(QStringLiteral("keys-lv_LV.qm"));
  const Translator translator(folder.path(), nullptr);
  EXPECT_EQ(title(translator), QStringLiteral("Mural de vídeo"));

  // With no catalog for the system language, construction still completes and leaves the
  // translator empty.
  CatalogFolder empty;
  const Translator untranslated(empty.path(), nullptr);
  EXPECT_TRUE(untranslated.isEmpty());
}

TEST(TranslatorTest, InstalledTranslatorServesIdentifierLookups) {
  int argc = 1;
  char name[] = "translator_test";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  CatalogFolder folder;
  folder.add(QStringLiteral("keys-pt_PT.qm"));
  // Declared after its parent on the stack, so it is destroyed first and leaves the parent's child
  // list; the other way round the application would delete a stack object.
  Translator translator(folder.path(), &app);
  translator.onLocaleChanged(QStringLiteral("pt"));
  // Qt refuses to install an empty translator, so the catalog has to be loaded before this call.
  ASSERT_TRUE(QCoreApplication::installTranslator(&translator));

  EXPECT_EQ(qtTrId("video_wall_title"), QStringLiteral("Mural de vídeo"));
  EXPECT_EQ(QCoreApplication::translate("AlarmView", "ai_report_reminder_human"), QStringLiteral("Era uma pessoa?"));
  // An id that no installed translator knows comes back as itself.
  EXPECT_EQ(qtTrId("not_in_catalog"), QStringLiteral("not_in_catalog"));
  QCoreApplication::removeTranslator(&translator);
}

}  // namespace
}  // namespace desktop::videowall
