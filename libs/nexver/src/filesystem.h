#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <system_error>

namespace Updates {

// The file operations of the update logic, replaceable as a whole. Never throws: failures come back
// through the error code.
class Filesystem
{
public:
  virtual ~Filesystem() = default;
  virtual bool exists(const std::filesystem::path& path, std::error_code& error) const = 0;
  virtual std::uint64_t fileSize(const std::filesystem::path& path, std::error_code& error) const = 0;
  virtual std::uintmax_t removeAll(const std::filesystem::path& path, std::error_code& error) const = 0;
  virtual bool createDirectory(const std::filesystem::path& path, std::error_code& error) const = 0;
};

// The standard library's non-throwing operations.
class FilesystemImpl : public Filesystem
{
public:
  bool exists(const std::filesystem::path& path, std::error_code& error) const override;
  std::uint64_t fileSize(const std::filesystem::path& path, std::error_code& error) const override;
  std::uintmax_t removeAll(const std::filesystem::path& path, std::error_code& error) const override;
  bool createDirectory(const std::filesystem::path& path, std::error_code& error) const override;
};

// Forward to the process-wide instance (a FilesystemImpl unless replaced).
bool fileExists(const std::filesystem::path& path, std::error_code& error);
std::uint64_t fileSize(const std::filesystem::path& path, std::error_code& error);
std::uintmax_t removeDirectory(const std::filesystem::path& path, std::error_code& error);
bool createDirectory(const std::filesystem::path& path, std::error_code& error);

// Exchanges the process-wide instance with `filesystem`; the previous one comes back in the argument.
// An empty argument is ignored, so the slot is never empty. Call before any update operation runs.
void setFilesystemInstance(std::unique_ptr<Filesystem>& filesystem);
void setFilesystemInstance(std::unique_ptr<Filesystem>&& filesystem);

} // namespace Updates
