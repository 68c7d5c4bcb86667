// Update packages (zip or tar, maybe gzip-compressed) as downloaded: header validation and extraction.
// Whatever the archive holds, nothing may land outside the destination and no link may lead out of it.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "package_archive.h"

namespace fs = std::filesystem;

namespace {

bool inside(const fs::path& path, const fs::path& root) {
  const fs::path relative = path.lexically_relative(root);
  return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path work = fs::temp_directory_path() / ("fuzz_update_package." + std::to_string(getpid()));
  const fs::path archive = work / "package";
  const fs::path destination = work / "out";
  fs::remove_all(work);
  fs::create_directories(destination);
  std::ofstream(archive, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  try {
    Archive::validateArchive(archive);
  } catch (const std::exception&) {
  }
  try {
    Archive::extractArchive(archive, destination);
  } catch (const std::exception&) {
  }
  const fs::path root = fs::canonical(destination);
  for (const fs::directory_entry& entry : fs::directory_iterator(work)) {
    if (entry.path() != archive && entry.path() != destination) {
      __builtin_trap();  // written beside the destination
    }
  }
  std::error_code error;
  for (auto entry = fs::recursive_directory_iterator(destination, error); entry != fs::recursive_directory_iterator();
       entry.increment(error)) {
    if (entry->is_symlink()) {
      const fs::path target = fs::weakly_canonical(entry->path(), error);
      if (!error && !inside(target, root)) {
        __builtin_trap();  // a link that leads out of the destination
      }
    }
  }
  fs::remove_all(work);
  return 0;
}
