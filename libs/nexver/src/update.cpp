/*
 * Links verified metadata to a package on disk: download URL and local path both derive from
 * packageFileName, and ready() hands path and metadata to the verifier. The verifier turns each
 * failed check and each standard exception into false, with the reason logged.
 */
#include "update.h"

#include "filesystem.h"
#include "log.h"
#include "logger/crypto_wrapper.h"

#include <stdexcept>

namespace Updates {

bool PackageVerifierImpl::verifyPackage(const std::filesystem::path& package, const Metadata& metadata) const
{
  try {
    std::error_code error;
    const bool exists = fileExists(package, error);
    if (error) {
      NEXVER_LOG(error, error.message());
      return false;
    }
    if (!exists) {
      NEXVER_LOG(error, "PackageVerifier: Package file does not exist: ", package.string());
      return false;
    }
    const std::uint64_t size = fileSize(package, error);
    if (error) {
      NEXVER_LOG(error, error.message());
      return false;
    }
    if (size != metadata.fileSize()) {
      NEXVER_LOG(error, "File size mismatch: expected ", metadata.fileSize(), ", got ", size);
      return false;
    }
    const std::string hash = CryptoWrapper::calculateFileSha256(package);
    if (hash == metadata.fileHash())
      return true;
    NEXVER_LOG(error, "File hash mismatch: expected ", metadata.fileHash(), ", got ", hash);
    return false;
  } catch (const std::exception& e) {
    NEXVER_LOG(error, "Error verifying package: ", e.what());
    return false;
  }
}

// The metadata must not be null. The path is built from the member because the parameter has been
// moved from, so metadataPtr must stay declared before packageFilePath. The config and verifier
// are borrowed and must outlive this object.
UpdateImpl::UpdateImpl(const AppConfig& config, const PackageVerifier& packageVerifier, MetadataPtr metadata)
    : config(config),
      packageVerifier(packageVerifier),
      metadataPtr(std::move(metadata)),
      packageFilePath(config.tempDir / metadataPtr->packageFileName())
{
}

std::string UpdateImpl::getDownloadUrl() const
{
  // Joined without a separator, so the base must end in its own slash: "updates/" and "app.zip"
  // give "updates/app.zip".
  return config.baseUpdateUrl + metadataPtr->packageFileName();
}

const std::filesystem::path& UpdateImpl::packagePath() const
{
  return packageFilePath;
}

bool UpdateImpl::ready() const
{
  return packageVerifier.verifyPackage(packageFilePath, *metadataPtr);
}

const Metadata& UpdateImpl::metadata() const
{
  return *metadataPtr;
}

} // namespace Updates
