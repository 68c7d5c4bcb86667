#include "orvo/desktop/videowall/v1/ipc/live_stream_service_command.pb.h"

#include <videowall/services/desktop_ipc_service/frame_segment.h>
#include <videowall/services/desktop_ipc_service/frame_segment_names.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator64>
#include <QSharedMemory>

#include <fcntl.h>
#include <semaphore.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>

namespace desktop::videowall {
namespace {

using orvo::desktop::videowall::v1::ipc::Frame;
using namespace std::chrono_literals;

QString freshKey() {
  return QStringLiteral("frame_segment_test_%1_%2").arg(::getpid()).arg(QRandomGenerator64::global()->generate64());
}

QImage filled(int width, int height, uchar fill) {
  QImage image(width, height, QImage::Format_RGBA8888);
  image.fill(QColor(fill, fill, fill, fill));
  return image;
}

// The names as the system lists them.
std::string segmentFile(const FrameSegment& segment) { return "/dev/shm" + segment.nativeKey().toStdString(); }
std::string semaphoreFile(const FrameSegment& segment) {
  return "/dev/shm/sem." + segment.nativeKey().mid(1).toStdString();
}
bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

std::unique_ptr<FrameSegment> segmentFor(const QImage& image, QString key = freshKey()) {
  QString error;
  auto segment = FrameSegment::create(key, *FrameSegment::messageLength(image) + FrameSegment::kPrefixSize, error);
  EXPECT_TRUE(segment) << error.toStdString();
  return segment;
}

// What the desktop application reads: the length, then that many bytes of message, under the lock.
std::string readThroughQt(const FrameSegment& segment) {
  QSharedMemory reader(QNativeIpcKey(segment.nativeKey(), QNativeIpcKey::Type::PosixRealtime));
  if (!reader.attach(QSharedMemory::ReadOnly) || !reader.lock()) {
    ADD_FAILURE() << reader.errorString().toStdString();
    return {};
  }
  uint32_t length = 0;
  std::memcpy(&length, reader.constData(), sizeof length);
  std::string message(static_cast<const char*>(reader.constData()) + sizeof length, length);
  reader.unlock();
  return message;
}

// The reader's side of the lock, taken by the segment's name.
class ReaderLock {
public:
  explicit ReaderLock(const FrameSegment& segment)
      : m_semaphore(::sem_open(segment.nativeKey().toUtf8().constData(), 0)) {
    EXPECT_NE(m_semaphore, SEM_FAILED);
    EXPECT_EQ(::sem_wait(m_semaphore), 0);
  }
  // A holder that dies never gives the lock back: its handle goes, the lock stays taken.
  void goAwayHoldingIt() {
    ::sem_close(m_semaphore);
    m_semaphore = SEM_FAILED;
  }
  ~ReaderLock() {
    if (m_semaphore != SEM_FAILED) {
      ::sem_post(m_semaphore);
      ::sem_close(m_semaphore);
    }
  }

private:
  sem_t* m_semaphore;
};

TEST(FrameSegmentTest, TheReaderFindsTheFrameMessageBehindItsLength) {
  struct Case {
    int width;
    int height;
  };
  for (const Case& c : {Case{1, 1}, Case{4, 2}, Case{3, 5}, Case{640, 360}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const QImage image = filled(c.width, c.height, 7);
    // The message as protobuf itself writes it.
    Frame expected;
    expected.set_data(std::string(static_cast<size_t>(c.width * c.height * 4), '\x07'));
    expected.set_width(static_cast<uint32_t>(c.width));
    expected.set_height(static_cast<uint32_t>(c.height));
    expected.set_bytes_per_line(static_cast<uint64_t>(c.width * 4));
    EXPECT_EQ(FrameSegment::messageLength(image), static_cast<qsizetype>(expected.ByteSizeLong()));

    const QString key = freshKey();
    const auto segment = segmentFor(image, key);
    ASSERT_TRUE(segment);
    EXPECT_EQ(segment->size(), static_cast<qsizetype>(expected.ByteSizeLong()) + 4);
    EXPECT_EQ(segment->nativeKey(), QSharedMemory::platformSafeKey(key, QNativeIpcKey::Type::PosixRealtime).nativeKey());
    EXPECT_EQ(segment->write(image, 5ms), FrameSegment::Outcome::kWritten);
    EXPECT_EQ(readThroughQt(*segment), expected.SerializeAsString());
  }
}

TEST(FrameSegmentTest, AKeptLockSkipsTheFrameAndLeavesTheLastOne) {
  for (const bool holderGone : {false, true}) {
    SCOPED_TRACE(holderGone ? "holder gone" : "holder stalled");
    const auto segment = segmentFor(filled(2, 2, 1));
    ASSERT_TRUE(segment);
    ASSERT_EQ(segment->write(filled(2, 2, 1), 5ms), FrameSegment::Outcome::kWritten);
    const std::string first = readThroughQt(*segment);
    {
      ReaderLock reader(*segment);
      if (holderGone) {
        reader.goAwayHoldingIt();
      }
      EXPECT_EQ(segment->write(filled(2, 2, 9), 5ms), FrameSegment::Outcome::kLocked);
    }
    if (!holderGone) {
      // Given back, the lock serves the next frame.
      EXPECT_EQ(segment->write(filled(2, 2, 3), 5ms), FrameSegment::Outcome::kWritten);
      Frame frame;
      ASSERT_TRUE(frame.ParseFromString(readThroughQt(*segment)));
      EXPECT_EQ(frame.data(), std::string(16, '\x03'));
    } else {
      QFile file(QString::fromStdString(segmentFile(*segment)));
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      EXPECT_EQ(file.readAll().mid(4).toStdString(), first);
    }
  }
}

TEST(FrameSegmentTest, ReleasingUnderAKeptLockRemovesBothNamesAndLeavesTheReaderItsMapping) {
  auto segment = segmentFor(filled(2, 1, 4));
  ASSERT_TRUE(segment);
  ASSERT_EQ(segment->write(filled(2, 1, 4), 5ms), FrameSegment::Outcome::kWritten);
  const std::string files[] = {segmentFile(*segment), semaphoreFile(*segment)};
  EXPECT_TRUE(exists(files[0]));
  EXPECT_TRUE(exists(files[1]));
  QSharedMemory reader(QNativeIpcKey(segment->nativeKey(), QNativeIpcKey::Type::PosixRealtime));
  ASSERT_TRUE(reader.attach(QSharedMemory::ReadOnly)) << reader.errorString().toStdString();
  const std::string expected(static_cast<const char*>(reader.constData()), static_cast<size_t>(reader.size()));
  ReaderLock lock(*segment);
  segment.reset();
  EXPECT_FALSE(exists(files[0]));
  EXPECT_FALSE(exists(files[1]));
  EXPECT_EQ(std::string(static_cast<const char*>(reader.constData()), static_cast<size_t>(reader.size())), expected);
}

TEST(FrameSegmentTest, BothNamesAreTheOwnersAlone) {
  const auto segment = segmentFor(filled(1, 1, 0));
  ASSERT_TRUE(segment);
  for (const std::string& path : {segmentFile(*segment), semaphoreFile(*segment)}) {
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0) << path;
    EXPECT_EQ(status.st_mode & 0777, 0600U) << path;
  }
}

TEST(FrameSegmentTest, ANameThatExistsIsNeverTakenOver) {
  const QImage image = filled(1, 1, 0);
  const QString key = freshKey();
  const auto first = segmentFor(image, key);
  ASSERT_TRUE(first);
  QString error;
  EXPECT_FALSE(FrameSegment::create(key, 8, error));
  EXPECT_TRUE(error.startsWith("shm_open:")) << error.toStdString();
  EXPECT_EQ(first->write(image, 5ms), FrameSegment::Outcome::kWritten);

  // Somebody's semaphore alone under the name: no segment is left behind either.
  const QString other = freshKey();
  const QByteArray name =
      QFile::encodeName(QSharedMemory::platformSafeKey(other, QNativeIpcKey::Type::PosixRealtime).nativeKey());
  sem_t* semaphore = ::sem_open(name.constData(), O_CREAT | O_EXCL, 0600, 1U);
  ASSERT_NE(semaphore, SEM_FAILED);
  error.clear();
  EXPECT_FALSE(FrameSegment::create(other, 8, error));
  EXPECT_TRUE(error.startsWith("sem_open:")) << error.toStdString();
  EXPECT_FALSE(exists("/dev/shm" + name.toStdString()));
  ::sem_close(semaphore);
  ::sem_unlink(name.constData());
}

// The start time the kernel gives process `pid`, as ps reads it (field 22 of /proc/PID/stat).
unsigned long long kernelStartTime(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  for (int number = 3; number < 22; ++number) {
    fields >> field;
  }
  unsigned long long startTime = 0;
  fields >> startTime;
  return startTime;
}

// The id of a process that has ended.
pid_t endedProcess() {
  const pid_t child = ::fork();
  if (child == 0) {
    ::_exit(0);
  }
  ::waitpid(child, nullptr, 0);
  return child;
}

// Whose name a left segment carries, and what is left of it.
struct LeftoverCase {
  const char* name;
  std::function<std::string()> key;
  bool segment;
  // A live process holds the segment's lock, as every maker does while its segment lives.
  bool locked;
  bool removed;
};

class FrameSegmentLeftoversTest : public ::testing::TestWithParam<LeftoverCase> {};

std::string leftoverKey(pid_t pid, unsigned long long startTime) {
  return "live_stream_" + std::to_string(pid) + "_" + std::to_string(startTime) + "_" +
         std::to_string(QRandomGenerator64::global()->generate64());
}

TEST_P(FrameSegmentLeftoversTest, OnlyTheSegmentsOfEndedMakersAreRemoved) {
  const std::string key = GetParam().key();
  const std::string name = "/" + key;
  int descriptor = -1;
  if (GetParam().segment) {
    descriptor = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_NE(descriptor, -1);
    ASSERT_EQ(::ftruncate(descriptor, 64), 0);
    if (GetParam().locked) {
      ASSERT_EQ(::flock(descriptor, LOCK_SH), 0);
    }
  }
  sem_t* lock = ::sem_open(name.c_str(), O_CREAT | O_EXCL, 0600, 1U);
  ASSERT_NE(lock, SEM_FAILED);
  ::sem_close(lock);

  FrameSegmentNames::removeLeftovers();
  EXPECT_EQ(exists("/dev/shm/sem." + key), !GetParam().removed);
  if (GetParam().segment) {
    EXPECT_EQ(exists("/dev/shm/" + key), !GetParam().removed);
    ::close(descriptor);
  }
  ::shm_unlink(name.c_str());
  ::sem_unlink(name.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Makers, FrameSegmentLeftoversTest,
    ::testing::Values(
        LeftoverCase{"ThisLiveProcess", [] { return leftoverKey(::getpid(), kernelStartTime(::getpid())); }, true,
                     false, false},
        LeftoverCase{"AnEndedProcess", [] { return leftoverKey(endedProcess(), 1); }, true, false, true},
        LeftoverCase{"AnEndedProcessesLockAlone", [] { return leftoverKey(endedProcess(), 1); }, false, false, true},
        // The same id, taken by a later process.
        LeftoverCase{"AReusedProcessId", [] { return leftoverKey(::getpid(), kernelStartTime(::getpid()) + 1); },
                     true, false, true},
        // Its maker in another process namespace, where the id means another process.
        LeftoverCase{"AnEndedProcessIdStillLocked", [] { return leftoverKey(endedProcess(), 1); }, true, true,
                     false},
        LeftoverCase{"ANameOfAnotherForm",
                     [] { return "live_stream_" + std::to_string(QRandomGenerator64::global()->generate64()); },
                     true, false, false}),
    [](const ::testing::TestParamInfo<LeftoverCase>& info) { return std::string(info.param.name); });

// A maker whose process id means nothing here (another process namespace) shows its new segment
// empty and not yet locked for a moment after making it: a start at that moment leaves it.
TEST(FrameSegmentTest, ASegmentBetweenItsMakingAndItsLockIsLeft) {
  const std::string key = leftoverKey(endedProcess(), 1);
  const std::string name = "/" + key;
  const int descriptor = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  ASSERT_NE(descriptor, -1);

  FrameSegmentNames::removeLeftovers();
  EXPECT_TRUE(exists("/dev/shm/" + key));
  ::close(descriptor);
  ::shm_unlink(name.c_str());
}

// A maker that has exited but is not yet reaped by its parent still shows in /proc with its start time,
// yet it runs no more and holds no lock: its segment goes.
TEST(FrameSegmentTest, TheSegmentsOfAnExitedMakerNotYetReapedAreRemoved) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[1]);
    char byte = 0;
    ::read(ready[0], &byte, 1);
    ::_exit(0);
  }
  ::close(ready[0]);
  const std::string key = leftoverKey(child, kernelStartTime(child));
  const std::string name = "/" + key;
  const int descriptor = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  ASSERT_NE(descriptor, -1);
  ASSERT_EQ(::ftruncate(descriptor, 64), 0);
  ::close(descriptor);
  ::close(ready[1]);
  // Until the child has exited, left unreaped.
  siginfo_t info{};
  ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);

  FrameSegmentNames::removeLeftovers();
  EXPECT_FALSE(exists("/dev/shm/" + key));
  ::waitpid(child, nullptr, 0);
  ::shm_unlink(name.c_str());
}

// A new key names this process and the start time the kernel gave it.
TEST(FrameSegmentTest, ANewKeyNamesItsMaker) {
  const QStringList parts = FrameSegmentNames::newKey().split(u'_');
  ASSERT_EQ(parts.size(), 5);
  EXPECT_EQ(parts[0] + u'_' + parts[1], QStringLiteral("live_stream"));
  EXPECT_EQ(parts[2].toLongLong(), ::getpid());
  EXPECT_EQ(parts[3].toULongLong(), kernelStartTime(::getpid()));
  EXPECT_NE(FrameSegmentNames::newKey(), FrameSegmentNames::newKey());
}

}  // namespace
}  // namespace desktop::videowall
