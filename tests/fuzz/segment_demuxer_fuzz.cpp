// A cloud archive fragment's bytes as a web server sends them, opened and read through by the player's
// demuxer. Oracle: the bytes open only as MP4, and nothing they name is reached: while the demuxer
// works no file is opened and no connection is made (this program stands in for the C library's open
// and connect, which FFmpeg's file and network protocols call); the sanitizers see every read.

#include <dlfcn.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <spdlog/spdlog.h>

#include "videowall/cloud_archive/segment_demuxer.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

std::atomic<bool> watching{false};
std::atomic<int> reachedCount{0};

void reached() {
  if (watching) {
    ++reachedCount;
  }
}

// How many files and connections `work` opened.
template <typename Work>
int reachedBy(Work work) {
  const int before = reachedCount;
  watching = true;
  work();
  watching = false;
  return reachedCount - before;
}

template <typename Function>
Function real(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int open64(const char* path, int flags, ...) {
  reached();
  va_list arguments;
  va_start(arguments, flags);
  const auto mode = static_cast<unsigned>(va_arg(arguments, int));
  va_end(arguments);
  static const auto next = real<int (*)(const char*, int, ...)>("open64");
  return next(path, flags, mode);
}

extern "C" int open(const char* path, int flags, ...) {
  reached();
  va_list arguments;
  va_start(arguments, flags);
  const auto mode = static_cast<unsigned>(va_arg(arguments, int));
  va_end(arguments);
  static const auto next = real<int (*)(const char*, int, ...)>("open");
  return next(path, flags, mode);
}

extern "C" int connect(int socket, const sockaddr* address, socklen_t length) {
  reached();
  static const auto next = real<int (*)(int, const sockaddr*, socklen_t)>("connect");
  return next(socket, address, length);
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  spdlog::set_level(spdlog::level::off);
  av_log_set_level(AV_LOG_QUIET);
  // The watch sees what FFmpeg's own protocols open, or it would find nothing.
  const int seen = reachedBy([] {
    for (const char* address : {"file:/dev/null", "tcp://127.0.0.1:1"}) {
      AVIOContext* io = nullptr;
      if (avio_open(&io, address, AVIO_FLAG_READ) >= 0) {
        avio_closep(&io);
      }
    }
  });
  if (seen != 2) {
    std::fprintf(stderr, "the watch saw %d of FFmpeg's two opens\n", seen);
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int opened = reachedBy([&] {
    Orvo::CloudArchive::SegmentDemuxer demuxer;
    if (!demuxer.open(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)))) {
      return;
    }
    if (std::strstr(demuxer.format()->iformat->name, "mp4") == nullptr) {
      std::fprintf(stderr, "the fragment's bytes chose the demuxer %s\n", demuxer.format()->iformat->name);
      std::abort();
    }
    std::unique_ptr<AVPacket, orvo::desktop::utils::AVPacketDeleter> packet(av_packet_alloc());
    while (av_read_frame(demuxer.format(), packet.get()) >= 0) {
      av_packet_unref(packet.get());
    }
  });
  if (opened != 0) {
    std::fprintf(stderr, "the fragment's bytes opened %d files or connections\n", opened);
    std::abort();
  }
  return 0;
}
