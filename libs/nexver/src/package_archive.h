#pragma once

#include <filesystem>
#include <string>

// Update packages are zip or tar archives, optionally gzip-compressed.
namespace Archive {

// Extracts every entry below `destination`. Refuses (std::runtime_error, naming the entry) an entry
// that would land outside it: absolute names or ".." elements, link targets that leave it (followed
// through every link the archive makes, before or after them, and those already there), paths
// through or onto symbolic links, and device, FIFO and socket entries. Throws on the first failure;
// entries written before stay.
void extractArchive(const std::filesystem::path& archive, const std::filesystem::path& destination);

// Returns when every header reads and every entry has a non-empty name; throws otherwise.
void validateArchive(const std::filesystem::path& archive);

// Writes the content of the entry stored exactly as `entryName` to the file `destination`.
void extractSingleFileFromArchive(const std::filesystem::path& archive, const std::string& entryName,
                                  const std::filesystem::path& destination);

} // namespace Archive
