#include "package_archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <QString>

#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

namespace Archive {

namespace {

std::string errorText(struct archive* handle)
{
  const char* text = archive_error_string(handle);
  return text != nullptr ? text : "unknown error";
}

// One libarchive reader over a file: zip and tar, with the gzip filter.
class ArchiveWrapper
{
public:
  explicit ArchiveWrapper(const std::filesystem::path& file) : reader(archive_read_new())
  {
    if (reader == nullptr)
      throw std::runtime_error("Error opening archive: out of memory");
    archive_read_support_format_zip(reader);
    archive_read_support_format_tar(reader);
    archive_read_support_filter_gzip(reader);
    if (archive_read_open_filename(reader, file.c_str(), 10240) != ARCHIVE_OK) {
      const std::string text = errorText(reader);
      archive_read_free(reader);
      reader = nullptr;
      throw std::runtime_error("Error opening archive: " + text);
    }
  }
  ~ArchiveWrapper()
  {
    if (reader != nullptr) {
      archive_read_close(reader);
      archive_read_free(reader);
    }
  }
  ArchiveWrapper(const ArchiveWrapper&) = delete;
  ArchiveWrapper& operator=(const ArchiveWrapper&) = delete;

  struct archive* get() const { return reader; }

private:
  struct archive* reader;
};

class ArchiveIterator
{
public:
  explicit ArchiveIterator(struct archive* reader) : reader(reader) { advance(); }

  bool atEnd() const { return reader == nullptr; }

  archive_entry* entry() const
  {
    if (reader == nullptr)
      throw std::runtime_error("Archive pointer is null");
    if (current == nullptr)
      throw std::runtime_error("No entry available in archive");
    return current;
  }

  void advance()
  {
    if (reader == nullptr)
      throw std::runtime_error("ArchiveIterator already reached end");
    const int result = archive_read_next_header(reader, &current);
    if (result == ARCHIVE_OK)
      return;
    current = nullptr;
    if (result == ARCHIVE_EOF) {
      reader = nullptr;
      return;
    }
    throw std::runtime_error("Error reading archive: " + errorText(reader));
  }

private:
  struct archive* reader;
  archive_entry* current = nullptr;
};

struct ArchiveWriteDeleter
{
  void operator()(struct archive* writer) const
  {
    archive_write_close(writer);
    archive_write_free(writer);
  }
};

std::string entryPath(archive_entry* entry)
{
  const char* name = archive_entry_pathname(entry);
  if (name == nullptr)
    throw std::runtime_error("ArchiveEntry::getPath entry has no pathname");
  return name;
}

// A stored name that stays below the destination: relative and without "..".
bool staysBelow(const std::filesystem::path& name)
{
  if (name.empty() || name.is_absolute() || name.has_root_name() || name.has_root_directory())
    return false;
  for (const auto& element : name)
    if (element == "..")
      return false;
  return true;
}

// Every element of `relative` that exists below `destination` must not be a symbolic link: writing
// through one, or onto one, would reach wherever it points.
bool touchesSymlink(const std::filesystem::path& destination, const std::filesystem::path& relative)
{
  std::filesystem::path current = destination;
  for (const auto& element : relative) {
    if (element.empty() || element == ".")
      continue;
    current /= element;
    std::error_code error;
    const auto status = std::filesystem::symlink_status(current, error);
    if (error)
      return false;
    if (std::filesystem::is_symlink(status))
      return true;
  }
  return false;
}

// What the judgement needs of one entry.
struct Entry
{
  std::string name;
  mode_t type;
  std::optional<std::string> hardlink;
  std::optional<std::string> symlink;
};

std::vector<Entry> readEntries(const std::filesystem::path& archive)
{
  std::vector<Entry> entries;
  ArchiveWrapper wrapper(archive);
  for (ArchiveIterator it(wrapper.get()); !it.atEnd(); it.advance()) {
    archive_entry* entry = it.entry();
    Entry read{entryPath(entry), archive_entry_filetype(entry), std::nullopt, std::nullopt};
    if (const char* hardlink = archive_entry_hardlink(entry); hardlink != nullptr)
      read.hardlink = hardlink;
    else if (const char* target = archive_entry_symlink(entry); read.type == AE_IFLNK && target != nullptr)
      read.symlink = target;
    entries.push_back(std::move(read));
  }
  return entries;
}

std::filesystem::path normalName(const std::string& name)
{
  std::filesystem::path normal = std::filesystem::path(name).lexically_normal();
  return normal.has_filename() ? normal : normal.parent_path();
}

// A name as a file system that ignores case and Unicode normalization (the Mac's usual one) tells
// names apart: names that differ in case, or in how an accented letter is written, are one there.
std::string folded(const std::filesystem::path& name)
{
  return QString::fromStdString(name.string()).normalized(QString::NormalizationForm_D).toCaseFolded().toStdString();
}

// The symbolic links an archive makes, by their names below the destination, with their targets; and
// their names as a file system that ignores case sees them (see folded).
struct Links
{
  std::map<std::filesystem::path, std::filesystem::path> targets;
  std::set<std::string> folded;
};

// Whether the archive makes a link of a folder on the way to `name`, or of `name` itself when asked.
bool passesArchiveLink(const Links& links, const std::string& name, bool itself)
{
  const std::filesystem::path normal = normalName(name);
  std::filesystem::path prefix;
  for (const auto& element : normal) {
    prefix /= element;
    if ((prefix != normal || itself) && links.folded.contains(folded(prefix)))
      return true;
  }
  return false;
}

// Follows a symbolic link's target from the folder that holds the link, through the archive's links
// and those already at the destination, the way the file system will: it must never climb above the
// destination.
bool linkStaysBelow(const std::filesystem::path& destination, const Links& links,
                    const std::filesystem::path& linkFolder, const std::filesystem::path& target)
{
  std::vector<std::filesystem::path> resolved(linkFolder.begin(), linkFolder.end());
  std::deque<std::filesystem::path> pending(target.begin(), target.end());
  int followed = 0;
  while (!pending.empty()) {
    const std::filesystem::path element = pending.front();
    pending.pop_front();
    if (element.empty() || element == ".")
      continue;
    if (element == "..") {
      if (resolved.empty())
        return false;
      resolved.pop_back();
      continue;
    }
    resolved.push_back(element);
    std::filesystem::path relative;
    for (const auto& part : resolved)
      relative /= part;
    std::filesystem::path next;
    std::error_code error;
    if (const auto link = links.targets.find(relative); link != links.targets.end())
      next = link->second;
    else if (links.folded.contains(folded(relative)))
      return false; // a link or not, depending on whether the file system heeds case
    else if (std::filesystem::is_symlink(std::filesystem::symlink_status(destination / relative, error)))
      next = std::filesystem::read_symlink(destination / relative, error);
    else
      continue;
    // A loop, or a link that leaves the tree, is not followed any further.
    if (error || ++followed > 40 || next.is_absolute() || next.has_root_name())
      return false;
    resolved.pop_back();
    pending.insert(pending.begin(), next.begin(), next.end());
  }
  return true;
}

[[noreturn]] void refuse(const std::string& name, const std::string& reason)
{
  throw std::runtime_error("Refusing archive entry " + name + ": " + reason);
}

// An entry is judged against the tree the whole archive leaves, whatever the order of its entries:
// the links it makes, before or after the entry, and those already at the destination.
void checkEntry(const Entry& entry, const std::filesystem::path& destination, const Links& links,
                const std::map<std::string, int>& nameCounts)
{
  const std::string& name = entry.name;
  if (!staysBelow(name))
    refuse(name, "its path leaves the destination");
  // "." names the destination itself: a link there would be read from the folder that holds it.
  if (normalName(name) == "." && entry.type != AE_IFDIR)
    refuse(name, "only a folder may stand for the destination itself");
  if (touchesSymlink(destination, name) || passesArchiveLink(links, name, false))
    refuse(name, "its path passes through a symbolic link");
  // A link made twice, or a name made both a link and something else, would be judged by one target
  // and land with another; names that differ in case alone may be one name.
  if (nameCounts.at(folded(normalName(name))) > 1 && links.folded.contains(folded(normalName(name))))
    refuse(name, "the archive makes this symbolic link's name more than once");

  if (entry.hardlink) {
    if (!staysBelow(*entry.hardlink))
      refuse(name, "its link target leaves the destination");
    if (touchesSymlink(destination, *entry.hardlink) || passesArchiveLink(links, *entry.hardlink, true))
      refuse(name, "its link target passes through a symbolic link");
    return;
  }
  if (entry.type == AE_IFLNK) {
    if (!entry.symlink || entry.symlink->empty())
      refuse(name, "symbolic link without a target");
    const std::filesystem::path targetPath(*entry.symlink);
    if (targetPath.is_absolute() || targetPath.has_root_name())
      refuse(name, "its symbolic link points outside the destination");
    if (!linkStaysBelow(destination, links, normalName(name).parent_path(), targetPath))
      refuse(name, "its symbolic link points outside the destination");
    // The links were judged with this one in the folder's place; a folder that holds files cannot be
    // replaced, and a refusal there would leave the links before it resolving through the folder.
    std::error_code error;
    if (std::filesystem::is_directory(std::filesystem::symlink_status(destination / name, error)))
      refuse(name, "a folder is already where its symbolic link would be");
    return;
  }
  if (entry.type != AE_IFREG && entry.type != AE_IFDIR)
    refuse(name, "only files, directories and links are extracted");
}

// Judges every entry before anything is written, so that a refusal leaves the destination as it was.
void judgeArchive(const std::filesystem::path& archive, const std::filesystem::path& destination)
{
  const std::vector<Entry> entries = readEntries(archive);
  Links links;
  std::map<std::string, int> nameCounts;
  for (const Entry& entry : entries) {
    ++nameCounts[folded(normalName(entry.name))];
    if (entry.symlink) {
      links.targets[normalName(entry.name)] = *entry.symlink;
      links.folded.insert(folded(normalName(entry.name)));
    }
  }
  for (const Entry& entry : entries)
    checkEntry(entry, destination, links, nameCounts);
}

} // namespace

void extractArchive(const std::filesystem::path& archive, const std::filesystem::path& destination)
{
  judgeArchive(archive, destination);
  ArchiveWrapper wrapper(archive);
  for (ArchiveIterator it(wrapper.get()); !it.atEnd(); it.advance()) {
    archive_entry* entry = it.entry();
    const std::string name = entryPath(entry);
    archive_entry_set_pathname(entry, (destination / name).c_str());
    // Hard-link targets are names inside the archive: resolve them below the destination too, not
    // against the process's working directory.
    if (const char* hardlink = archive_entry_hardlink(entry); hardlink != nullptr)
      archive_entry_set_hardlink(entry, (destination / hardlink).c_str());

    std::unique_ptr<struct archive, ArchiveWriteDeleter> writer(archive_write_disk_new());
    if (!writer)
      throw std::runtime_error("Error writing header: out of memory");
    archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_FFLAGS);
    archive_write_disk_set_standard_lookup(writer.get());

    // Only a written header (perhaps with a warning) lets the entry's data follow.
    if (const int result = archive_write_header(writer.get(), entry); result != ARCHIVE_OK && result != ARCHIVE_WARN)
      throw std::runtime_error("Error writing header: " + errorText(writer.get()));
    if (archive_entry_size(entry) > 0) {
      for (;;) {
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        const int result = archive_read_data_block(wrapper.get(), &block, &size, &offset);
        if (result != ARCHIVE_OK) {
          if (result != ARCHIVE_EOF)
            throw std::runtime_error("Error reading data block: " + errorText(wrapper.get()));
          break;
        }
        if (archive_write_data_block(writer.get(), block, size, offset) != ARCHIVE_OK)
          throw std::runtime_error("Error writing data: " + errorText(writer.get()));
      }
    }
    if (archive_write_finish_entry(writer.get()) != ARCHIVE_OK)
      throw std::runtime_error("Error finishing entry: " + errorText(writer.get()));
  }
}

void validateArchive(const std::filesystem::path& archive)
{
  ArchiveWrapper wrapper(archive);
  for (ArchiveIterator it(wrapper.get()); !it.atEnd(); it.advance())
    if (entryPath(it.entry()).empty())
      throw std::runtime_error("Found invalid entry name");
}

void extractSingleFileFromArchive(const std::filesystem::path& archive, const std::string& entryName,
                                  const std::filesystem::path& destination)
{
  ArchiveWrapper wrapper(archive);
  ArchiveIterator it(wrapper.get());
  for (; !it.atEnd(); it.advance()) {
    const char* name = archive_entry_pathname_utf8(it.entry());
    if ((name != nullptr ? std::string(name) : std::string()) == entryName)
      break;
  }
  if (it.atEnd())
    throw std::runtime_error("File not found in archive: " + entryName);

  std::ofstream out(destination, std::ios::binary | std::ios::trunc);
  if (!out)
    throw std::runtime_error("Failed to open destination file: " + destination.string());
  for (;;) {
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    if (archive_read_data_block(wrapper.get(), &block, &size, &offset) != ARCHIVE_OK)
      break;
    out.write(static_cast<const char*>(block), static_cast<std::streamsize>(size));
  }
  out.close();
}

} // namespace Archive
