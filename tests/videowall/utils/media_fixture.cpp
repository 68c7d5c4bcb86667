/*
 * Makes media files by running the ffmpeg program and reads them back through libavformat.
 * Failures are not thrown but kept as state, which a test can ask for through made() and opened().
 */
#include "videowall/utils/media_fixture.h"

#include <spawn.h>
#include <sys/wait.h>

extern "C" {
#include <libavcodec/packet.h>
#include <libavformat/avformat.h>
}

extern char** environ;

namespace orvo::desktop::utils::test {

bool runFfmpeg(const std::vector<std::string>& arguments) {
  std::vector<std::string> all{"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : all) {
    // These pointers lead into the strings of `all`, which must not change or go away before the
    // spawn.
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0) {
    return false;
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) {
    return false;
  }
  // An ffmpeg ended by a signal counts as failed, as does a nonzero exit code.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

MediaFile::MediaFile(const std::string& fileName, const std::vector<std::string>& arguments) : name(fileName) {
  if (!dir.isValid()) {
    return;
  }
  std::vector<std::string> all = arguments;
  // The output path goes last, so options in `arguments` apply to it.
  all.push_back(path());
  ok = runFfmpeg(all);
}

std::string MediaFile::path() const {
  return dir.filePath(QString::fromStdString(name)).toStdString();
}

Demuxer::Demuxer(const std::string& path) {
  AVFormatContext* opened = nullptr;
  if (avformat_open_input(&opened, path.c_str(), nullptr, nullptr) < 0) {
    return;
  }
  // Owned from here on, so the reset below also closes the input when no stream information is
  // found.
  context.reset(opened);
  if (avformat_find_stream_info(opened, nullptr) < 0) {
    context.reset();
  }
}

const AVStream* Demuxer::stream(int mediaType) const {
  if (!context) {
    return nullptr;
  }
  const int index = av_find_best_stream(context.get(), static_cast<AVMediaType>(mediaType), -1, -1, nullptr, 0);
  return index < 0 ? nullptr : context->streams[index];
}

std::unique_ptr<AVPacket, AVPacketDeleter> Demuxer::read() {
  std::unique_ptr<AVPacket, AVPacketDeleter> packet(av_packet_alloc());
  // A read error gives an empty pointer too, just like the end of the file.
  if (!context || !packet || av_read_frame(context.get(), packet.get()) < 0) {
    return {};
  }
  return packet;
}

}  // namespace orvo::desktop::utils::test
