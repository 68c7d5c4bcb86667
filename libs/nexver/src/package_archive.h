#pragma once

#include <filesystem>
#include <string>

// Update packages are zip or tar archives, optionally gzip-compressed.
namespace Archive {

// Extracts every entry below `destination`. The whole archive is judged first, and nothing is written
// when an entry is refused (std::runtime_error, naming the entry): one that would land outside the
// destination through absolute names or ".." elements, link targets that leave it (followed through
// every link the archive makes and those already there), paths through or onto symbolic links (whose
// names may differ in case or Unicode form), a link's name made more than once (in any case or form)
// or already a folder, anything but a folder named ".", and device, FIFO and socket entries. A
// failure while writing leaves the entries written before it.
void extractArchive(const std::filesystem::path& archive, const std::filesystem::path& destination);

// Returns when every header reads and every entry has a non-empty name; throws otherwise.
void validateArchive(const std::filesystem::path& archive);

// Writes the content of the entry stored exactly as `entryName` to the file `destination`.
void extractSingleFileFromArchive(const std::filesystem::path& archive, const std::string& entryName,
                                  const std::filesystem::path& destination);

} // namespace Archive
