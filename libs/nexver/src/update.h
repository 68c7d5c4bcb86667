#pragma once

#include "app_config.h"
#include "metadata.h"

#include <filesystem>
#include <memory>
#include <string>

namespace Updates {

inline constexpr const char* UPDATE_METADATA_FILENAME = "update_metadata.gz";

// Checks a package file against its signed metadata.
class PackageVerifier
{
public:
  virtual ~PackageVerifier() = default;
  virtual bool verifyPackage(const std::filesystem::path& package, const Metadata& metadata) const = 0;
};

// Exists, has the signed size, and the signed SHA-256; size first, so a wrong-sized file is never read.
class PackageVerifierImpl : public PackageVerifier
{
public:
  bool verifyPackage(const std::filesystem::path& package, const Metadata& metadata) const override;
};

// One update found by a check: where its package comes from and lies, and whether that file is genuine.
class Update
{
public:
  virtual ~Update() = default;
  virtual std::string getDownloadUrl() const = 0;
  virtual const std::filesystem::path& packagePath() const = 0;
  // Checks the file on disk again at every call.
  virtual bool ready() const = 0;
  virtual const Metadata& metadata() const = 0;
};

using UpdatePtr = std::shared_ptr<Update>;

class UpdateImpl : public Update
{
public:
  UpdateImpl(const AppConfig& config, const PackageVerifier& packageVerifier, MetadataPtr metadata);
  std::string getDownloadUrl() const override;
  const std::filesystem::path& packagePath() const override;
  bool ready() const override;
  const Metadata& metadata() const override;

private:
  const AppConfig& config;
  const PackageVerifier& packageVerifier;
  MetadataPtr metadataPtr;
  std::filesystem::path packageFilePath;
};

} // namespace Updates
