#include "metadata.h"

#include <stdexcept>

namespace Updates {

namespace {

// The package name is joined to the temporary directory and to the base URL: it must name a file
// right there, never a path elsewhere.
bool isPlainFileName(const std::string& name)
{
  return name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
         name.find('\0') == std::string::npos;
}

} // namespace

Metadata::Metadata(std::string fileHash, std::uint64_t fileSize, Version versionNumber, std::string versionString,
                   std::string packageFileName, std::string updaterPath)
    : fileHash_(std::move(fileHash)),
      fileSize_(fileSize),
      versionNumber_(versionNumber),
      versionString_(std::move(versionString)),
      packageFileName_(std::move(packageFileName)),
      updaterPath_(std::move(updaterPath))
{
  if (fileHash_.empty())
    throw std::invalid_argument("Metadata: fileHash cannot be empty");
  if (fileSize_ == 0)
    throw std::invalid_argument("Metadata: fileSize cannot be zero");
  if (packageFileName_.empty())
    throw std::invalid_argument("Metadata: packageFileName cannot be empty");
  if (!isPlainFileName(packageFileName_))
    throw std::invalid_argument("Metadata: packageFileName must be a plain file name");
}

} // namespace Updates
