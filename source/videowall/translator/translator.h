#pragma once

#include <QString>
#include <QTranslator>

namespace desktop::videowall {

// Loads the user-interface catalog "keys-<locale>.qm" of the current language from a folder fixed at
// start-up. Catalogs are identifier-based: texts are looked up without a context. An id of the
// program's own that the catalog lacks gets the program's English text.
class Translator : public QTranslator {
  Q_OBJECT

public:
  // Loads the catalog of the system language at once, so it is in place before any window shows.
  Translator(QString translationsDir, QObject* parent);

  QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                    int n = -1) const override;

public slots:
  // A missing catalog keeps the one loaded before; an unreadable one is replaced by it again.
  void onLocaleChanged(const QString& locale);

signals:
  // Emitted after each successful load, for the QML engine to re-evaluate its texts.
  void shouldRetranslate();

private:
  QString translationsDir;
};

}  // namespace desktop::videowall
