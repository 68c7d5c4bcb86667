// The download manager's texts with their placeholders, installed before any document loads.

#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QTranslator>

namespace {

class TestCatalog : public QTranslator {
 public:
  QString translate(const char*, const char* source, const char*, int) const override {
    static const QHash<QByteArray, QString> texts{
        {"download_progress_speed_desk", QStringLiteral("{0}% at {1}, not {0}")},
        {"megabyte_per_sec_desk", QStringLiteral("{0} MB/s")},
        {"download_failed", QStringLiteral("Failed")},
        {"file_downloaded", QStringLiteral("Done")},
    };
    // An unknown key gives a null string, which Qt takes as "no translation" and falls back to the
    // key itself.
    return texts.value(QByteArray(source));
  }
  // A QTranslator with no file loaded reports itself empty, and installTranslator() returns false
  // for such a one.
  bool isEmpty() const override { return false; }
};

void installCatalog() {
  // installTranslator() takes no ownership; the catalog stays for the life of the process.
  QCoreApplication::installTranslator(new TestCatalog);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(installCatalog)
