// The publisher's command-line tool over UpdateSigner. Keys live in files: the private key is read
// from the file named on the command line and is never echoed.

#include "nexver/update_signer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QVersionNumber>

#include <sys/stat.h>

namespace {

int usage()
{
  QTextStream(stderr) << "usage:\n"
                         "  nexver-sign generate-key PUBLIC_KEY_OUT PRIVATE_KEY_OUT\n"
                         "  nexver-sign sign PACKAGE PRIVATE_KEY_FILE VERSION VERSION_TEXT METADATA_OUT\n"
                         "  nexver-sign validate PACKAGE PUBLIC_KEY_FILE METADATA\n";
  return 2;
}

bool readKey(const QString& path, QString& key)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    QTextStream(stderr) << "cannot read key file " << path << ": " << file.errorString() << '\n';
    return false;
  }
  // A key file is one line of Base64; anything longer is not a key.
  const QByteArray bytes = file.read(4096);
  key = QString::fromLatin1(bytes).trimmed();
  return true;
}

bool writeKey(const QString& path, const QString& key, bool secret)
{
  // The private key file is readable by its owner only, from the moment it exists.
  const mode_t previous = secret ? umask(077) : umask(022);
  QFile file(path);
  const bool opened = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  umask(previous);
  if (!opened) {
    QTextStream(stderr) << "cannot write key file " << path << ": " << file.errorString() << '\n';
    return false;
  }
  if (secret)
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  file.write(key.toLatin1() + '\n');
  return file.flush();
}

} // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.isEmpty())
    return usage();
  const QString& command = args.front();

  if (command == QLatin1String("generate-key") && args.size() == 3) {
    const auto [publicKey, privateKey] = UpdateSigner::generateSigningKeyPubPriv();
    if (publicKey.isNull())
      return 1;
    return writeKey(args[1], publicKey, false) && writeKey(args[2], privateKey, true) ? 0 : 1;
  }
  if (command == QLatin1String("sign") && args.size() == 6) {
    QString privateKey;
    if (!readKey(args[2], privateKey))
      return 1;
    const QVersionNumber version = QVersionNumber::fromString(args[3]);
    if (version.isNull()) {
      QTextStream(stderr) << "not a version: " << args[3] << '\n';
      return 2;
    }
    return UpdateSigner::signUpdate(QFileInfo(args[1]), privateKey, version, args[4], QFileInfo(args[5])) ? 0 : 1;
  }
  if (command == QLatin1String("validate") && args.size() == 4) {
    QString publicKey;
    if (!readKey(args[2], publicKey))
      return 1;
    return UpdateSigner::validateUpdate(QFileInfo(args[1]), publicKey, QFileInfo(args[3])) ? 0 : 1;
  }
  return usage();
}
