#include "direct_export_archive_saver.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <chrono>
#include <filesystem>
#include <system_error>

namespace desktop::videowall {

namespace {

// Bytes reach the disk at least this often, so that a full disk shows while the export runs.
constexpr std::chrono::milliseconds kFlushInterval{1000};
constexpr int kTemporaryNameAttempts = 8;

// The name of a temporary: the target's name, "mosaiq-" and 8 hex digits, ".part". The program's name
// in it tells it from the partial files of other programs, which the removal of leftovers must not touch.
const QRegularExpression& temporaryName() {
  static const QRegularExpression name(QStringLiteral("^.+\\.mosaiq-[0-9a-f]{8}\\.part$"));
  return name;
}

// Held by the saver of a temporary as long as the file is open, in this process or another (a second
// instance), and let go by the system when that process ends, however it ends.
bool lockWriting(int descriptor) {
  return ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
}

// Whether the open file is still the one at path: not removed, nor another in its place.
bool stillNamed(const QFile& file, const QString& path) {
  struct stat opened {};
  struct stat named {};
  return ::fstat(file.handle(), &opened) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// The path of a temporary of path with the given 8 hex digits. The target's name is cut short, by
// whole letters, where the temporary's would be longer than a folder takes.
QString temporaryPath(const QString& path, const QString& digits) {
  const QFileInfo target(path);
  const QString suffix = QStringLiteral(".mosaiq-%1.part").arg(digits);
  QString name = target.fileName();
  while (name.size() > 1 && QFile::encodeName(name + suffix).size() > NAME_MAX) {
    name.chop(name.back().isLowSurrogate() ? 2 : 1);
  }
  return QDir(target.path()).filePath(name + suffix);
}

// A new file beside path, named after it, for the bytes until they are complete, locked against
// removal as a leftover.
std::unique_ptr<QFile> createTemporary(const QString& path) {
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    const QString name =
        temporaryPath(path, QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
    auto file = std::make_unique<QFile>(name);
    if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      // Between its making and its locking, another instance can take it for a leftover: locked by
      // that instance, or removed by it already, a name of our own follows. Once locked by us and
      // still named, it is ours. A file system without locks leaves it unlocked, and then nothing
      // removes it.
      const bool locked = lockWriting(file->handle());
      if ((locked || errno != EWOULDBLOCK) && stillNamed(*file, name)) {
        return file;
      }
      continue;
    }
    if (!QFileInfo::exists(name)) {
      return nullptr;
    }
  }
  return nullptr;
}

// Removes the file at path when it is a temporary that no saver holds; whether it did.
bool removeUnheld(const QString& path) {
  QFile file(path);
  // Open for writing: a lock over NFS needs it.
  if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly) || !lockWriting(file.handle())) {
    return false;
  }
  // Still the file at that name: not one that took its place since it was opened.
  return stillNamed(file, path) && QFile::remove(path);
}

}  // namespace

std::unique_ptr<DirectExportArchiveSaver> DirectExportArchiveSaver::create(const QString& path, bool replace) {
  if (!replace) {
    QFile hold(path);
    if (!hold.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      return nullptr;
    }
  }
  std::unique_ptr<QFile> file = createTemporary(path);
  if (!file) {
    if (!replace) {
      QFile::remove(path);
    }
    return nullptr;
  }
  return std::unique_ptr<DirectExportArchiveSaver>(new DirectExportArchiveSaver(path, std::move(file), !replace));
}

QStringList DirectExportArchiveSaver::removeLeftovers(const QString& folder) {
  QStringList removed;
  const QDir directory(folder);
  for (const QString& name : directory.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    if (temporaryName().match(name).hasMatch() && removeUnheld(directory.filePath(name))) {
      removed.append(directory.filePath(name));
    }
  }
  return removed;
}

DirectExportArchiveSaver::DirectExportArchiveSaver(QString path, std::unique_ptr<QFile> file, bool holdsPath)
    : m_path(std::move(path)), m_file(file.release()), m_holdsPath(holdsPath) {
  m_file->setParent(this);
  m_sinceFlush.start();
}

DirectExportArchiveSaver::~DirectExportArchiveSaver() {
  // Destroyed without an outcome: the export did not complete.
  if (!m_done) {
    discard();
  }
}

void DirectExportArchiveSaver::fail() {
  if (!m_failed) {
    m_failed = true;
    Q_EMIT saveFailed(m_path);
  }
}

bool DirectExportArchiveSaver::flush() {
  m_sinceFlush.restart();
  // A file removed behind our back would swallow every later chunk without a write error.
  return m_file->flush() && m_file->exists();
}

void DirectExportArchiveSaver::processChunk(const std::string& bytes) {
  if (m_failed || m_done) {
    return;
  }
  const qint64 written = m_file->write(bytes.data(), static_cast<qint64>(bytes.size()));
  if (written != static_cast<qint64>(bytes.size())) {
    fail();
    return;
  }
  if (m_sinceFlush.durationElapsed() >= kFlushInterval && !flush()) {
    fail();
    return;
  }
  Q_EMIT chunkWritten(written);
}

bool DirectExportArchiveSaver::done(bool keep) {
  if (m_done) {
    return !m_failed;
  }
  m_done = true;
  if (!keep) {
    discard();
    return false;
  }
  const bool written = !m_failed && flush();
  // The lock outlives the file's closing until the file has its name: closed and unlocked before,
  // it would look like a leftover to another instance.
  const int lockHolder = ::dup(m_file->handle());
  m_file->close();
  std::error_code error;
  if (written && m_file->error() == QFileDevice::NoError) {
    // Over the empty file that held the name, or over the file the user chose to replace.
    std::filesystem::rename(QFile::encodeName(m_file->fileName()).toStdString(),
                            QFile::encodeName(m_path).toStdString(), error);
  }
  if (lockHolder >= 0) {
    ::close(lockHolder);
  }
  if (written && m_file->error() == QFileDevice::NoError && !error) {
    return true;
  }
  fail();
  discard();
  return false;
}

void DirectExportArchiveSaver::discard() {
  if (m_file->isOpen()) {
    m_file->close();
  }
  m_file->remove();
  if (m_holdsPath) {
    QFile::remove(m_path);
  }
}

}  // namespace desktop::videowall
