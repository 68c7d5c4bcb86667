/*
 * Ownership rests on the presence of an empty marker file, whose content is not read: creation
 * writes it just when the directory is new, and removal deletes nothing unless the marker was
 * found.
 */
#include "temp_directory.h"

#include "filesystem.h"

#include <fstream>

namespace Updates {

namespace {

const char* const kOwnerMarker = ".nexver-temp";

} // namespace

bool createOwnedTempDirectory(const std::filesystem::path& path, std::error_code& error)
{
  const bool created = createDirectory(path, error);
  if (error)
    return false;
  if (created) {
    std::ofstream marker(path / kOwnerMarker, std::ios::binary | std::ios::trunc);
    if (!marker) {
      // The stream offers no error code, so a general one is reported.
      error = std::make_error_code(std::errc::io_error);
      return false;
    }
  }
  return true;
}

bool removeOwnedTempDirectory(const std::filesystem::path& path, std::error_code& error)
{
  const bool owned = fileExists(path / kOwnerMarker, error);
  if (error || !owned)
    return false;
  removeDirectory(path, error);
  return !error;
}

} // namespace Updates
