#include <QCoreApplication>
#include <QFile>
#include <QQmlEngine>
#include <QString>
#include <QUrl>

namespace {

// Whether a module's definition lists a type.
bool moduleHasType(const QString& uri, const QString& type) {
  QFile file(QStringLiteral(":/qt/qml/%1/qmldir").arg(QString(uri).replace('.', '/')));
  if (!file.open(QIODevice::ReadOnly)) {
    return false;
  }
  for (const QByteArray& line : file.readAll().split('\n')) {
    if (line.startsWith(type.toUtf8() + ' ')) {
      return true;
    }
  }
  return false;
}

// The pickers' drop-down lives in the containers module's scrolling container; until that module
// has it, the tests use a stand-in with the properties the pickers rely on.
void registerStandIns() {
  const QString uri = QStringLiteral("Lumora.Containers");
  const QString type = QStringLiteral("Container");
  if (moduleHasType(uri, type)) {
    return;
  }
  qmlRegisterType(QUrl::fromLocalFile(QStringLiteral(LUMORA_ROWS_STAND_INS_DIR "/Container.qml")),
                  uri.toUtf8().constData(), 254, 0, type.toUtf8().constData());
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(registerStandIns)
