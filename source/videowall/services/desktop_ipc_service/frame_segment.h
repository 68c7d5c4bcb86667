#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <semaphore.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace desktop::videowall {

// A shared-memory segment that hands live frames to the desktop application: a 32-bit length in
// native byte order, then the serialized frame message. This process makes it under a name of its
// own, with the POSIX semaphore of the same name as its lock, the lock a reader takes through
// QSharedMemory. The reader is another process that may stall or die holding that lock (a POSIX
// semaphore is not given back for a dead holder), so nothing here waits for it without bound: a
// frame is written only if the lock comes within the time given, and releasing the segment removes
// both names at once, leaving readers that have it mapped their mapping. QSharedMemory itself waits
// for the lock without bound, in its destructor too, so it serves readers only. While the segment
// lives this process holds a shared lock (flock) on its file, which the kernel drops with the process
// however it ends: a later start removes only segments nobody holds (FrameSegmentNames).
class FrameSegment {
public:
  enum class Outcome {
    kWritten,
    // The reader kept the lock; nothing was written.
    kLocked,
    // The frame did not fit the message it was measured for; the segment's content is undefined.
    kSerializeFailed,
  };

  // The length in front of the frame message.
  static constexpr qsizetype kPrefixSize = sizeof(uint32_t);

  // The bytes the frame message of `image` takes behind the length; none when the length does not
  // fit the 32 bits of the prefix.
  static std::optional<qsizetype> messageLength(const QImage& image);

  // A new segment of `size` bytes under the QSharedMemory native key of `key`, readable and
  // writable by this user only; none when either name cannot be made, and `error` says why.
  static std::unique_ptr<FrameSegment> create(const QString& key, qsizetype size, QString& error);

  FrameSegment(const FrameSegment&) = delete;
  FrameSegment& operator=(const FrameSegment&) = delete;
  ~FrameSegment();

  // The name readers open the segment and its lock by.
  const QString& nativeKey() const { return m_nativeKey; }
  qsizetype size() const { return m_size; }

  // Writes the length and the frame message of `image` under the lock, waiting at most
  // `lockTimeout` for it. The image's message must fit: messageLength() + kPrefixSize <= size().
  Outcome write(const QImage& image, std::chrono::milliseconds lockTimeout);

private:
  FrameSegment(QString nativeKey, QByteArray name, int descriptor, void* memory, qsizetype size, sem_t* lock);

  bool tryLock(std::chrono::milliseconds timeout);

  QString m_nativeKey;
  QByteArray m_name;
  // The segment's file, open for its shared lock.
  int m_descriptor;
  void* m_memory;
  qsizetype m_size;
  sem_t* m_lock;
};

}  // namespace desktop::videowall
