// Qt Quick Test runner for the plug-in's QML: the plug-in's import folder on the import path and
// the three names the host application gives its engine's context.
#include "support/test_paths.h"

#include <QDesktopServices>
#include <QObject>
#include <QQmlContext>
#include <QStringList>
#include <QUrl>
#include <QQmlEngine>
#include <QVariantMap>
#include <QtQuickTest>

// Takes the place of the desktop for the schemes a link could carry, and records what reaches it.
class OpenedLinks : public QObject {
  Q_OBJECT
  Q_PROPERTY(QStringList links READ links NOTIFY linksChanged)

 public:
  QStringList links() const { return links_; }
  // One object serves the whole run, so links recorded by an earlier test stay in the list until
  // this is called.
  Q_INVOKABLE void clear() {
    links_.clear();
    Q_EMIT linksChanged();
  }

 public Q_SLOTS:
  // QDesktopServices finds this slot through the name given as text to setUrlHandler, so renaming
  // it here alone still compiles but links no longer arrive.
  void open(const QUrl& url) {
    links_.append(url.toString());
    Q_EMIT linksChanged();
  }

 Q_SIGNALS:
  void linksChanged();

 private:
  QStringList links_;
};

class Setup : public QObject {
  Q_OBJECT

 public Q_SLOTS:
  // Qt Quick Test calls this by name for each QML test file, before loading it. Registering the
  // URL handlers again just replaces the same entries.
  void qmlEngineAvailable(QQmlEngine* engine) {
    for (const char* scheme : {"http", "https", "mailto", "ftp", "smb", "javascript"}) {
      QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &openedLinks_, "open");
    }
    engine->rootContext()->setContextProperty(QStringLiteral("openedLinks"), &openedLinks_);
    engine->addImportPath(mosaiq::test::buildPath(LUMORA_PLUGIN_IMPORT_DIR));
    const QVariantMap mRegular{{QStringLiteral("size"), 14},
                               {QStringLiteral("weight"), 400},
                               {QStringLiteral("height"), 20},
                               {QStringLiteral("uppercase"), false}};
    // Nested maps let QML read a value as a chain of properties: ui.ds4.text.body.mRegular.size
    // gives 14.
    const QVariantMap ds4{
        {QStringLiteral("text"),
         QVariantMap{{QStringLiteral("body"), QVariantMap{{QStringLiteral("mRegular"), mRegular}}}}},
        {QStringLiteral("figure"), QVariantMap{{QStringLiteral("base"), QStringLiteral("#202020")}}},
        {QStringLiteral("bg"), QVariantMap{{QStringLiteral("lowest"), QStringLiteral("#101010")}}}};
    QQmlContext* context = engine->rootContext();
    context->setContextProperty(QStringLiteral("ui"),
                                QVariantMap{{QStringLiteral("ds4"), ds4},
                                            {QStringLiteral("disabledOpacity"), 0.3}});
    context->setContextProperty(QStringLiteral("roboto"),
                                QVariantMap{{QStringLiteral("name"), QStringLiteral("DejaVu Sans")}});
    context->setContextProperty(QStringLiteral("segoe"),
                                QVariantMap{{QStringLiteral("name"), QStringLiteral("DejaVu Sans")}});
  }

 private:
  // The URL handlers and the engine's context hold only a pointer to this object, so it lives in
  // Setup and not in the function that registers it.
  OpenedLinks openedLinks_;
};

QUICK_TEST_MAIN_WITH_SETUP(lumora_plugin_qml_test, Setup)

#include "lumora_plugin_qml_test_main.moc"
