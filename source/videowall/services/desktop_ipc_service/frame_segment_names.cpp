#include "videowall/services/desktop_ipc_service/frame_segment_names.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator64>
#include <QSharedMemory>

#include <fcntl.h>
#include <semaphore.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <optional>
#include <set>

namespace desktop::videowall {

namespace {

constexpr QStringView kPrefix = u"live_stream_";
// Where the C library keeps POSIX shared memory, and named semaphores under this prefix.
constexpr QStringView kDirectory = u"/dev/shm";
constexpr QStringView kSemaphorePrefix = u"sem.";

struct Maker {
  qint64 pid = 0;
  quint64 startTime = 0;
};

// The start time of process `pid` in clock ticks after boot (field 22 of /proc/PID/stat); none when
// no such process runs, a zombie too: it has closed its files, and its lock with them, and only waits
// for its parent to reap it.
std::optional<quint64> startTimeOf(qint64 pid) {
  QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!file.open(QIODevice::ReadOnly)) {
    return std::nullopt;
  }
  const QByteArray text = file.read(4096);
  // The command name before the fields may hold spaces and parentheses: they follow the last ')'.
  const qsizetype nameEnd = text.lastIndexOf(')');
  if (nameEnd < 0) {
    return std::nullopt;
  }
  const QList<QByteArray> fields = text.mid(nameEnd + 2).split(' ');
  // Field 3, the state: Z for a zombie, X for a process being removed.
  if (fields.isEmpty() || fields[0] == "Z" || fields[0] == "X") {
    return std::nullopt;
  }
  // The first field after the name is field 3.
  constexpr qsizetype kStartTime = 22 - 3;
  if (fields.size() <= kStartTime) {
    return std::nullopt;
  }
  bool ok = false;
  const quint64 startTime = fields[kStartTime].toULongLong(&ok);
  return ok ? std::optional(startTime) : std::nullopt;
}

std::optional<quint64> digits(QStringView text) {
  if (text.isEmpty() || text.size() > 20) {
    return std::nullopt;
  }
  for (const QChar c : text) {
    if (c < u'0' || c > u'9') {
      return std::nullopt;
    }
  }
  bool ok = false;
  const quint64 value = text.toULongLong(&ok);
  return ok ? std::optional(value) : std::nullopt;
}

// The maker a key names (the prefix, the process id, its start time and a random number, joined by
// '_'); none for any other name.
std::optional<Maker> makerOf(QStringView key) {
  if (!key.startsWith(kPrefix)) {
    return std::nullopt;
  }
  const QList<QStringView> parts = key.mid(kPrefix.size()).split(u'_');
  if (parts.size() != 3) {
    return std::nullopt;
  }
  const std::optional<quint64> pid = digits(parts[0]);
  const std::optional<quint64> startTime = digits(parts[1]);
  if (!pid || !startTime || !digits(parts[2]) || *pid == 0 ||
      *pid > static_cast<quint64>(std::numeric_limits<pid_t>::max())) {
    return std::nullopt;
  }
  return Maker{static_cast<qint64>(*pid), *startTime};
}

bool runs(const Maker& maker) { return startTimeOf(maker.pid) == maker.startTime; }

// A file of this user's that may be removed: absent, or a regular file this user owns.
bool isOwnOrAbsent(const QByteArray& path) {
  struct stat status {};
  if (::lstat(path.constData(), &status) == -1) {
    return errno == ENOENT;
  }
  return S_ISREG(status.st_mode) && status.st_uid == ::geteuid();
}

// Whether a process holds the lock on the segment's file that its maker takes for the segment's life,
// or may be about to: the maker locks the file right after making it and before giving it its size,
// so an empty one may be a live maker's between the two.
bool isInUse(const QByteArray& path) {
  const int descriptor = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (descriptor == -1) {
    // Gone meanwhile, or not to be opened: only a missing file is known to be nobody's.
    return errno != ENOENT;
  }
  struct stat status {};
  const bool inUse = ::flock(descriptor, LOCK_EX | LOCK_NB) == -1 || ::fstat(descriptor, &status) == -1 ||
                     status.st_size == 0;
  ::close(descriptor);
  return inUse;
}

}  // namespace

QString FrameSegmentNames::newKey() {
  static const quint64 ownStartTime = startTimeOf(::getpid()).value_or(0);
  return kPrefix.toString() + QString::number(::getpid()) + u'_' + QString::number(ownStartTime) + u'_' +
         QString::number(QRandomGenerator64::global()->generate64());
}

int FrameSegmentNames::removeLeftovers() {
  // The keys of both files, the segment and its semaphore, either of which a crash may leave alone.
  std::set<QString> keys;
  const QDir directory(kDirectory.toString());
  for (const QString& entry : directory.entryList(QDir::Files | QDir::System | QDir::Hidden)) {
    const QString key = entry.startsWith(kSemaphorePrefix) ? entry.mid(kSemaphorePrefix.size()) : entry;
    if (makerOf(key)) {
      keys.insert(key);
    }
  }
  int removed = 0;
  for (const QString& key : keys) {
    if (runs(*makerOf(key))) {
      continue;
    }
    const QByteArray segment = QFile::encodeName(directory.filePath(key));
    const QByteArray semaphore = QFile::encodeName(directory.filePath(kSemaphorePrefix.toString() + key));
    // Another maker (another process namespace, a process id of another meaning) still holds its lock.
    if (!isOwnOrAbsent(segment) || !isOwnOrAbsent(semaphore) || isInUse(segment)) {
      continue;
    }
    const QByteArray name =
        QFile::encodeName(QSharedMemory::platformSafeKey(key, QNativeIpcKey::Type::PosixRealtime).nativeKey());
    const bool segmentRemoved = ::shm_unlink(name.constData()) == 0;
    const bool semaphoreRemoved = ::sem_unlink(name.constData()) == 0;
    if (segmentRemoved || semaphoreRemoved) {
      ++removed;
    }
  }
  return removed;
}

}  // namespace desktop::videowall
