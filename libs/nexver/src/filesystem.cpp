/*
 * Sends the update logic's file operations through one replaceable Filesystem object, which is a
 * FilesystemImpl until another is swapped in. The free functions look that object up on each call,
 * so a replacement applies from the next call on.
 */
#include "filesystem.h"

namespace Updates {

namespace {

std::unique_ptr<Filesystem>& filesystemInstance()
{
  // Built on first use, so it works even when called during the initialization of other static
  // objects.
  static std::unique_ptr<Filesystem> instance = std::make_unique<FilesystemImpl>();
  return instance;
}

} // namespace

bool FilesystemImpl::exists(const std::filesystem::path& path, std::error_code& error) const
{
  return std::filesystem::exists(path, error);
}

std::uint64_t FilesystemImpl::fileSize(const std::filesystem::path& path, std::error_code& error) const
{
  // A failure returns the largest value, not 0, so check `error` before using the size.
  return std::filesystem::file_size(path, error);
}

std::uintmax_t FilesystemImpl::removeAll(const std::filesystem::path& path, std::error_code& error) const
{
  // A missing path is no error and counts as 0 removed entries.
  return std::filesystem::remove_all(path, error);
}

bool FilesystemImpl::createDirectory(const std::filesystem::path& path, std::error_code& error) const
{
  // Creates one level only, so the parent must exist. An existing directory gives false without an
  // error.
  return std::filesystem::create_directory(path, error);
}

bool fileExists(const std::filesystem::path& path, std::error_code& error)
{
  return filesystemInstance()->exists(path, error);
}

std::uint64_t fileSize(const std::filesystem::path& path, std::error_code& error)
{
  return filesystemInstance()->fileSize(path, error);
}

std::uintmax_t removeDirectory(const std::filesystem::path& path, std::error_code& error)
{
  return filesystemInstance()->removeAll(path, error);
}

bool createDirectory(const std::filesystem::path& path, std::error_code& error)
{
  return filesystemInstance()->createDirectory(path, error);
}

void setFilesystemInstance(std::unique_ptr<Filesystem>& filesystem)
{
  if (!filesystem)
    return;
  filesystemInstance().swap(filesystem);
}

void setFilesystemInstance(std::unique_ptr<Filesystem>&& filesystem)
{
  // The swap needs an lvalue to put the old instance in; this local then destroys it on return.
  std::unique_ptr<Filesystem> previous = std::move(filesystem);
  setFilesystemInstance(previous);
}

} // namespace Updates
