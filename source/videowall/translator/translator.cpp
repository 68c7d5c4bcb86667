/*
 * Picks the catalog file for a language and answers text lookups from it. The constructor and the
 * locale slot share one loading path: language code, file name, load, then the signal to refresh
 * the texts. When a load fails, the path noted beforehand is used to bring the earlier catalog
 * back.
 */
#include "translator.h"

#include "program_texts.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QLoggingCategory>

namespace desktop::videowall {

namespace {

Q_LOGGING_CATEGORY(lcTranslator, "translator")

// Languages whose catalogs are named after one regional variant.
const QHash<QString, QString>& localeAliases() {
  static const QHash<QString, QString> aliases{
      {QStringLiteral("et"), QStringLiteral("et_EE")}, {QStringLiteral("lv"), QStringLiteral("lv_LV")},
      {QStringLiteral("mk"), QStringLiteral("mk_MK")}, {QStringLiteral("pt"), QStringLiteral("pt_PT")},
      {QStringLiteral("sl"), QStringLiteral("sl_SI")},
  };
  return aliases;
}

}  // namespace

Translator::Translator(QString translationsDir, QObject* parent)
    : QTranslator(parent), translationsDir(std::move(translationsDir)) {
  onLocaleChanged(QLocale::languageToCode(QLocale::system().language(), QLocale::ISO639Part1));
}

QString Translator::translate(const char* /*context*/, const char* sourceText, const char* disambiguation,
                              int n) const {
  // The context is dropped because the catalogs are keyed by id alone. Only a null result falls
  // through to programText.
  const QString text = QTranslator::translate(nullptr, sourceText, disambiguation, n);
  return text.isNull() ? programText(sourceText) : text;
}

void Translator::onLocaleChanged(const QString& locale) {
  qCInfo(lcTranslator) << "Translating to" << locale;
  // A code without an alias stands for itself: "pt" gives keys-pt_PT.qm, "de" gives keys-de.qm.
  const QString name = localeAliases().value(locale, locale);
  const QFileInfo file(QDir(translationsDir), QStringLiteral("keys-%1.qm").arg(name));
  if (!file.exists()) {
    qCWarning(lcTranslator) << "Translation file does not exist:" << file;
    return;
  }

  // Taken before load, which replaces the path along with the catalog.
  const QString backup = filePath();
  // Loading discards the catalog loaded before, whether it succeeds or not.
  if (load(file.absoluteFilePath())) {
    qCInfo(lcTranslator) << "should retranslate to" << name;
    Q_EMIT shouldRetranslate();
    return;
  }
  qCWarning(lcTranslator) << "Failed to load translation file:" << file;
  // No signal follows a restore, as the texts on show already come from this catalog.
  if (!load(backup)) {
    qCCritical(lcTranslator) << "Failed to restore backup translation file:" << backup;
  }
}

}  // namespace desktop::videowall
