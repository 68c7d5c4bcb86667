#pragma once

#include <filesystem>
#include <system_error>

namespace Updates {

// The updater removes a temporary directory only when it made it itself: a marker file inside records
// that, so a directory handed over by the caller (a user's folder, the working directory) is never
// emptied.

// Creates `path` (its last element only) and marks it as the updater's own. A directory that already
// exists is left as it is, marked or not. True when `path` exists as a directory afterwards.
bool createOwnedTempDirectory(const std::filesystem::path& path, std::error_code& error);

// Removes `path` with everything below it when it carries the updater's marker. False, with no error,
// when it is absent or not the updater's own.
bool removeOwnedTempDirectory(const std::filesystem::path& path, std::error_code& error);

} // namespace Updates
