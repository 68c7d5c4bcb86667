#include "videowall/services/desktop_ipc_service/frame_segment.h"

#include "orvo/desktop/videowall/v1/ipc/live_stream_service_command.pb.h"

#include <google/protobuf/io/coded_stream.h>

#include <QFile>
#include <QSharedMemory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>
#include <utility>

namespace desktop::videowall {

namespace {

using google::protobuf::io::CodedOutputStream;
using orvo::desktop::videowall::v1::ipc::Frame;

// The frame's data field: its tag (length-delimited) and, at most, its 32-bit length.
constexpr uint32_t kDataTag = (static_cast<uint32_t>(Frame::kDataFieldNumber) << 3) | 2;
constexpr size_t kDataTagLength = 1;
static_assert(kDataTag < 0x80, "the tag is one byte");
constexpr size_t kDataHeaderMax = kDataTagLength + 5;
// What QSharedMemory gives the segments and semaphores it makes.
constexpr mode_t kOwnerOnly = 0600;

// The frame's fields but its pixels.
Frame sizesOf(const QImage& image) {
  Frame sizes;
  sizes.set_height(static_cast<uint32_t>(image.height()));
  sizes.set_width(static_cast<uint32_t>(image.width()));
  sizes.set_bytes_per_line(static_cast<uint64_t>(image.bytesPerLine()));
  return sizes;
}

size_t lengthOf(size_t dataLength, size_t sizesLength) {
  return kDataTagLength + CodedOutputStream::VarintSize32(static_cast<uint32_t>(dataLength)) + dataLength +
         sizesLength;
}

QString failure(const char* call) { return QString::fromLatin1(call) + QStringLiteral(": ") + qt_error_string(errno); }

}  // namespace

std::optional<qsizetype> FrameSegment::messageLength(const QImage& image) {
  const auto dataLength = static_cast<size_t>(image.sizeInBytes());
  const size_t sizesLength = sizesOf(image).ByteSizeLong();
  if (dataLength > std::numeric_limits<uint32_t>::max() - static_cast<size_t>(FrameSegment::kPrefixSize) - kDataHeaderMax -
                       sizesLength) {
    return std::nullopt;
  }
  return static_cast<qsizetype>(lengthOf(dataLength, sizesLength));
}

std::unique_ptr<FrameSegment> FrameSegment::create(const QString& key, qsizetype size, QString& error) {
  // Readers find both by QSharedMemory's name for the key.
  const QString nativeKey = QSharedMemory::platformSafeKey(key, QNativeIpcKey::Type::PosixRealtime).nativeKey();
  const QByteArray name = QFile::encodeName(nativeKey);
  // Exclusive: a name that exists already is somebody else's, never taken over.
  const int descriptor = ::shm_open(name.constData(), O_RDWR | O_CREAT | O_EXCL, kOwnerOnly);
  if (descriptor == -1) {
    error = failure("shm_open");
    return nullptr;
  }
  void* memory = MAP_FAILED;
  // The lock is held for the segment's life; the kernel drops it with the process however it ends.
  int result = 0;
  do {
    result = ::flock(descriptor, LOCK_SH);
  } while (result == -1 && errno == EINTR);
  // The pages are taken now, not at the first write: a write into a mapping that the file system has
  // no room for (a small or full /dev/shm) kills the process with SIGBUS.
  if (result == -1) {
    error = failure("flock");
  } else if (result = ::posix_fallocate(descriptor, 0, static_cast<off_t>(size)); result != 0) {
    errno = result;
    error = failure("posix_fallocate");
  } else {
    memory = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    if (memory == MAP_FAILED) {
      error = failure("mmap");
    }
  }
  if (memory == MAP_FAILED) {
    ::shm_unlink(name.constData());
    ::close(descriptor);
    return nullptr;
  }
  sem_t* lock = ::sem_open(name.constData(), O_CREAT | O_EXCL, kOwnerOnly, 1U);
  if (lock == SEM_FAILED) {
    error = failure("sem_open");
    ::munmap(memory, static_cast<size_t>(size));
    ::shm_unlink(name.constData());
    ::close(descriptor);
    return nullptr;
  }
  return std::unique_ptr<FrameSegment>(new FrameSegment(nativeKey, name, descriptor, memory, size, lock));
}

FrameSegment::FrameSegment(QString nativeKey, QByteArray name, int descriptor, void* memory, qsizetype size,
                           sem_t* lock)
    : m_nativeKey(std::move(nativeKey)),
      m_name(std::move(name)),
      m_descriptor(descriptor),
      m_memory(memory),
      m_size(size),
      m_lock(lock) {}

FrameSegment::~FrameSegment() {
  ::munmap(m_memory, static_cast<size_t>(m_size));
  ::shm_unlink(m_name.constData());
  ::sem_close(m_lock);
  ::sem_unlink(m_name.constData());
  // The lock goes only after both names: no moment shows a name of a live segment unlocked.
  ::close(m_descriptor);
}

bool FrameSegment::tryLock(std::chrono::milliseconds timeout) {
  timespec deadline{};
  ::clock_gettime(CLOCK_MONOTONIC, &deadline);
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(timeout).count();
  deadline.tv_sec += static_cast<time_t>(nanoseconds / 1'000'000'000);
  deadline.tv_nsec += static_cast<long>(nanoseconds % 1'000'000'000);
  if (deadline.tv_nsec >= 1'000'000'000) {
    ++deadline.tv_sec;
    deadline.tv_nsec -= 1'000'000'000;
  }
  int result = 0;
  do {
    result = ::sem_clockwait(m_lock, CLOCK_MONOTONIC, &deadline);
  } while (result == -1 && errno == EINTR);
  return result == 0;
}

FrameSegment::Outcome FrameSegment::write(const QImage& image, std::chrono::milliseconds lockTimeout) {
  if (!tryLock(lockTimeout)) {
    return Outcome::kLocked;
  }
  // The picture goes straight from the image into the segment: the frame message is written there as its
  // data field (field 1, so first, as the message itself would be written) followed by the other fields.
  const Frame sizes = sizesOf(image);
  const auto dataLength = static_cast<size_t>(image.sizeInBytes());
  const size_t length = lengthOf(dataLength, sizes.ByteSizeLong());
  auto* data = static_cast<uint8_t*>(m_memory);
  const auto prefix = static_cast<uint32_t>(length);
  std::memcpy(data, &prefix, sizeof prefix);
  uint8_t* out = CodedOutputStream::WriteTagToArray(kDataTag, data + FrameSegment::kPrefixSize);
  out = CodedOutputStream::WriteVarint32ToArray(static_cast<uint32_t>(dataLength), out);
  std::memcpy(out, image.constBits(), dataLength);
  out = sizes.SerializeWithCachedSizesToArray(out + dataLength);
  const bool written = out == data + FrameSegment::kPrefixSize + length;
  ::sem_post(m_lock);
  return written ? Outcome::kWritten : Outcome::kSerializeFailed;
}

}  // namespace desktop::videowall
