/*
 * Does the publisher's work: makes key pairs, signs a package into compressed JSON metadata, and
 * checks such metadata against a package. Signing validates the archive, records its hash, size
 * and name, then serializes, compresses and writes; validation reverses this, reading the metadata
 * first and then measuring the package against it. Standard exceptions are logged and become false
 * or a pair of empty strings.
 */
#include "nexver/update_signer.h"

#include "package_archive.h"
#include "ed25519.h"
#include "gzip.h"
#include "log.h"
#include "version_of.h"
#include "logger/crypto_wrapper.h"
#include "metadata_decompressor.h"
#include "metadata_serialization.h"
#include "update.h"

#include <QFile>
#include <QSaveFile>

namespace {

std::filesystem::path pathOf(const QFileInfo& file)
{
  return std::filesystem::path(file.absoluteFilePath().toStdString());
}

// A regular file appears whole or not at all, so an earlier metadata file survives a failed write. A
// device (the publisher's /dev/stdout) cannot be replaced by a rename and is written in place.
bool writeMetadataFile(const QString& path, const QByteArray& bytes, QString& error)
{
  const QFileInfo target(path);
  // A target that does not exist yet takes the route through QSaveFile below. A folder comes in
  // here and fails at open.
  if (target.exists() && !target.isFile()) {
    QFile device(path);
    // The flush belongs to the result: without it a late write error would show up only when the
    // file closes, after success was reported.
    const bool written = device.open(QIODevice::WriteOnly) && device.write(bytes) == bytes.size() && device.flush();
    // Set on success too; it has meaning only when false is returned.
    error = device.errorString();
    return written;
  }
  QSaveFile file(path);
  // The bytes go to a temporary file, which commit renames over the target. If an earlier step
  // fails, commit is skipped and the temporary file is discarded.
  const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
  error = file.errorString();
  return written;
}

} // namespace

QPair<QString, QString> UpdateSigner::generateSigningKeyPubPriv()
{
  try {
    std::string publicKey;
    std::string privateKey;
    Updates::Ed25519::generateEd25519KeyPair(publicKey, privateKey);
    return {QString::fromStdString(publicKey), QString::fromStdString(privateKey)};
  } catch (const std::exception& e) {
    NEXVER_LOG(error, "UpdateSigner: Failed to generate signing key pair: ", e.what());
    // Empty keys are the caller's sign of failure.
    return {QString(), QString()};
  }
}

bool UpdateSigner::signUpdate(const QFileInfo& package, const QString& privateKey, const QVersionNumber& version,
                              const QString& versionString, const QFileInfo& metadataFile)
{
  if (!package.exists()) {
    NEXVER_LOG(error, "UpdateSigner: Update package file does not exist: ", package.absoluteFilePath());
    return false;
  }
  try {
    const std::filesystem::path packagePath = pathOf(package);
    // Comes first so that an unreadable package is not signed. It looks at headers and entry
    // names, not at the destination rules extractArchive applies.
    Archive::validateArchive(packagePath);
    // Hash and size are what PackageVerifierImpl later compares, and the file name becomes part of
    // the download URL, so the package must be published unchanged and under this name.
    const Updates::Metadata metadata(CryptoWrapper::calculateFileSha256(packagePath),
                                     static_cast<std::uint64_t>(package.size()), versionOf(version),
                                     versionString.toStdString(), package.fileName().toStdString(),
                                     UPDATER_ARCHIVE_PATH);
    const Updates::Ed25519::Ed25519MetadataSigner signer(privateKey.toStdString());
    const std::string text = Updates::JsonMetadataSerializer(signer).serialize(metadata);
    const std::vector<std::uint8_t> compressed = Archive::Gzip::compressString(text);

    QString error;
    if (!writeMetadataFile(metadataFile.absoluteFilePath(),
                           QByteArray(reinterpret_cast<const char*>(compressed.data()),
                                      static_cast<qsizetype>(compressed.size())),
                           error)) {
      NEXVER_LOG(error, "UpdateSigner: Failed to write output metadata file: ", metadataFile.absoluteFilePath(),
                 ": ", error);
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    NEXVER_LOG(error, "UpdateSigner: Failed to sign update: ", e.what());
    return false;
  }
}

bool UpdateSigner::validateUpdate(const QFileInfo& package, const QString& publicKey, const QFileInfo& metadataFile)
{
  try {
    QFile file(metadataFile.absoluteFilePath());
    if (!file.exists()) {
      NEXVER_LOG(error, "UpdateSigner: Metadata file does not exist: ", file.errorString());
      return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
      NEXVER_LOG(error, "UpdateSigner: Failed to open metadata file: ", file.errorString());
      return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();

    // The span is a view into bytes, which stays alive and unmodified during the call.
    const std::string text = Updates::GzipMetadataDecompressor().decompress(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                      static_cast<std::size_t>(bytes.size())));
    const Updates::Ed25519::Ed25519SignatureVerifier verifier(publicKey.toStdString());
    // The metadata must pass under the public key before its size and hash are used to judge the
    // package.
    const Updates::MetadataPtr metadata = Updates::JsonMetadataDeserializer(verifier).validateAndDeserialize(text);
    if (!metadata) {
      NEXVER_LOG(error, "UpdateSigner: Failed to deserialize metadata");
      return false;
    }
    // Compares existence, size and hash; the package's name is not matched against the one in the
    // metadata.
    if (!Updates::PackageVerifierImpl().verifyPackage(pathOf(package), *metadata)) {
      NEXVER_LOG(error, "UpdateSigner: Failed to verify update package");
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    NEXVER_LOG(error, "UpdateSigner: Failed to validate update: ", e.what());
    return false;
  }
}
