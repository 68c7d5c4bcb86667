#pragma once

#include "version.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Updates {

// The signed description of one update. Immutable once built.
class Metadata
{
public:
  // Throws std::invalid_argument when the hash or the package name is empty, the size is zero, or the
  // package name is not a plain file name.
  Metadata(std::string fileHash, std::uint64_t fileSize, Version versionNumber, std::string versionString,
           std::string packageFileName, std::string updaterPath);

  const std::string& fileHash() const { return fileHash_; }
  std::uint64_t fileSize() const { return fileSize_; }
  const Version& versionNumber() const { return versionNumber_; }
  const std::string& versionString() const { return versionString_; }
  const std::string& packageFileName() const { return packageFileName_; }
  const std::string& updaterPath() const { return updaterPath_; }

private:
  std::string fileHash_;
  std::uint64_t fileSize_;
  Version versionNumber_;
  std::string versionString_;
  std::string packageFileName_;
  std::string updaterPath_;
};

using MetadataPtr = std::shared_ptr<const Metadata>;

} // namespace Updates
