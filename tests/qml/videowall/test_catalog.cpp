// A translation catalogue for the views' placeholder rules, installed before any document loads by
// the runners that test translated texts:
// qsTrId() finds these texts by id, as it finds the real catalogues' texts in the program.

#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QTranslator>

namespace {

class TestCatalog : public QTranslator {
 public:
  using QTranslator::QTranslator;

  QString translate(const char*, const char* source, const char*, int) const override {
    static const QHash<QByteArray, QString> texts{
        {"offline_from_until_preview_desk", QStringLiteral("Offline from {0} until {1}; not {0} nor {1}")},
        {"limit_videowall_channels", QStringLiteral("Only {0} channels, not {0}")},
        {"ptz_preset_saved", QStringLiteral("Preset saved")},
        {"ok", QStringLiteral("Fine")},
        {"download_progress_speed_desk", QStringLiteral("{0}% at {1}, not {0}")},
        {"megabyte_per_sec_desk", QStringLiteral("{0} MB/s")},
        {"download_failed", QStringLiteral("Failed")},
        {"file_downloaded", QStringLiteral("Done")},
    };
    return texts.value(QByteArray(source));
  }
  bool isEmpty() const override { return false; }
};

void installCatalog() {
  // Owned by the application, which goes first at exit.
  QCoreApplication::installTranslator(new TestCatalog(QCoreApplication::instance()));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(installCatalog)
