/*
 * Produces test video by running the ffmpeg program through the shell and reading its output back
 * from temporary files. The encoded bytes go through libavcodec's parser, which cuts the Annex B
 * stream into access units and marks the key frames. The timed variant also asks ffprobe for
 * packet times and ffmpeg for a hash of each decoded picture, so a test can compare a decoder with
 * them. When a command fails, a test failure is recorded and an empty result returned, so callers
 * must be ready for empty lists.
 */
#include "encoded_video.h"

#include "command_output.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace Orvo::Driftwing::test {

namespace {

// The process id keeps test processes that run side by side apart. Within one process the same
// name gives the same path again, and ffmpeg's -y lets a later call overwrite what is there.
std::filesystem::path temporaryFile(const std::string& name) {
  return std::filesystem::temp_directory_path() / ("driftwing_" + name + "_" + std::to_string(::getpid()));
}

// A file that can't be opened gives an empty vector, not an error.
std::vector<uint8_t> fileBytes(const std::filesystem::path& file) {
  std::ifstream input(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream input(text);
  for (std::string line; std::getline(input, line);) {
    if (!line.empty()) {
      result.push_back(line);
    }
  }
  return result;
}

// Serves both as ffmpeg's output format and as a file extension. Any codec but H.264 counts as
// HEVC.
const char* elementaryFormat(AVCodecID codec) { return codec == AV_CODEC_ID_H264 ? "h264" : "hevc"; }

std::string testSource(int frames, int width, int height, int rate) {
  return "-f lavfi -i testsrc=size=" + std::to_string(width) + "x" + std::to_string(height) +
         ":rate=" + std::to_string(rate) + " -frames:v " + std::to_string(frames) + " -pix_fmt yuv420p";
}

// Equal minimum and maximum intervals with scene cuts off pin the key frames: an interval of 10
// over 30 pictures puts them at pictures 0, 10 and 20, whatever the content.
std::string bFrameEncoder(AVCodecID codec, int bFrames, int keyFrameInterval) {
  const std::string interval = std::to_string(keyFrameInterval);
  return codec == AV_CODEC_ID_H264
             ? "-c:v libx264 -bf " + std::to_string(bFrames) + " -g " + interval + " -keyint_min " + interval +
                   " -sc_threshold 0"
             : "-c:v libx265 -x265-params bframes=" + std::to_string(bFrames) + ":keyint=" + interval +
                   ":min-keyint=" + interval + ":scenecut=0:log-level=error";
}

// The access units of an Annex B stream, in its order.
std::vector<AccessUnit> accessUnits(AVCodecID codec, const std::vector<uint8_t>& bytes) {
  std::vector<AccessUnit> units;
  AVCodecParserContext* parser = av_parser_init(codec);
  AVCodecContext* context = avcodec_alloc_context3(avcodec_find_decoder(codec));
  const uint8_t* data = bytes.data();
  int size = static_cast<int>(bytes.size());
  while (true) {
    // The parser hands a unit out only once it sees the next one begin, so the last unit is still
    // inside it when the input runs out. One more call with size 0 flushes that unit, and the loop
    // ends after it because nothing was consumed.
    uint8_t* unit = nullptr;
    int unitSize = 0;
    const int used = av_parser_parse2(parser, context, &unit, &unitSize, data, size, AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
    data += used;
    size -= used;
    if (unitSize > 0) {
      // The bytes are copied because the parser may reuse its buffer on the next call. Its
      // key_frame can also be -1 for unknown, which counts here as no key frame.
      units.push_back({std::vector<uint8_t>(unit, unit + unitSize), parser->key_frame == 1});
    }
    if (size == 0 && unitSize == 0) {
      if (used == 0) {
        break;
      }
    }
    if (size == 0 && used == 0) {
      break;
    }
  }
  av_parser_close(parser);
  avcodec_free_context(&context);
  return units;
}

std::vector<AccessUnit> encoded(AVCodecID codec, int frames, int width, int height, const std::string& encoder) {
  const std::filesystem::path file = temporaryFile("decoder");
  const std::string command = "ffmpeg -hide_banner -loglevel error -y " + testSource(frames, width, height, 10) + " " +
                              encoder + " -f " + elementaryFormat(codec) + " " + shellQuoted(file.string());
  if (std::system(command.c_str()) != 0) {
    ADD_FAILURE() << "ffmpeg failed: " << command;
    return {};
  }
  // The whole file is in memory before it is removed; the units are cut from that copy.
  const std::vector<uint8_t> bytes = fileBytes(file);
  std::filesystem::remove(file);
  return accessUnits(codec, bytes);
}

}  // namespace

std::vector<std::vector<uint8_t>> encodedAccessUnits(AVCodecID codec, int frames, int width, int height) {
  // Without B-frames and lookahead, decoding order is also presentation order, so a test can match
  // unit n with picture n.
  const std::string encoder = codec == AV_CODEC_ID_H264
                                  ? "-c:v libx264 -tune zerolatency -bf 0"
                                  : "-c:v libx265 -tune zerolatency -x265-params bframes=0:log-level=error";
  std::vector<std::vector<uint8_t>> units;
  for (auto& unit : encoded(codec, frames, width, height, encoder)) {
    units.push_back(std::move(unit.bytes));
  }
  return units;
}

std::vector<AccessUnit> encodedStream(AVCodecID codec, int frames, int bFrames, int keyFrameInterval) {
  return encoded(codec, frames, 160, 120, bFrameEncoder(codec, bFrames, keyFrameInterval));
}

TimedStream timedStream(AVCodecID codec, int frames, int bFrames, int keyFrameInterval, const std::string& options) {
  const std::string transport = temporaryFile("timed").string() + ".ts";
  const std::string elementary = temporaryFile("timed").string() + "." + elementaryFormat(codec);
  // Gone however the reading ends.
  struct Removed {
    // Declared before the first command runs, so the early return and an exception from std::stoll
    // clean up too. The error_code overload matters: an exception leaving a destructor would end
    // the program.
    std::vector<std::string> files;
    ~Removed() {
      std::error_code ignored;
      for (const std::string& file : files) {
        std::filesystem::remove(file, ignored);
      }
    }
  } removed{{transport, elementary}};
  TimedStream stream;
  const std::string ffmpeg = "ffmpeg -hide_banner -loglevel error -y ";
  // The second command copies the video out of the transport stream without encoding again, so the
  // units hold the same pictures as the packets that ffprobe lists below.
  const std::string made = ffmpeg + testSource(frames, 160, 120, 15) + " " +
                           bFrameEncoder(codec, bFrames, keyFrameInterval) + " " + options + " -f mpegts " +
                           shellQuoted(transport) + " && " + ffmpeg + "-i " + shellQuoted(transport) + " -c:v copy -f " +
                           elementaryFormat(codec) + " " + shellQuoted(elementary);
  if (std::system(made.c_str()) != 0) {
    ADD_FAILURE() << "ffmpeg failed: " << made;
    return stream;
  }
  stream.units = accessUnits(codec, fileBytes(elementary));
  for (const std::string& line : lines(commandOutput(
           "ffprobe -v error -select_streams v:0 -show_entries packet=pts -of csv=p=0 " + shellQuoted(transport)))) {
    // ffprobe lists packets in stream order, which is decoding order, so times and units pair up
    // by position. The transport stream's clock is 90 kHz, so the numbers need no conversion.
    stream.unitTimes.push_back(std::stoll(line));
  }
  // framemd5: "stream, dts, pts, duration, size, hash" a picture, in the time base asked for.
  for (const std::string& line : lines(commandOutput(ffmpeg + "-copyts -i " + shellQuoted(transport) +
                                                     " -enc_time_base 1:90000 -f framemd5 -"))) {
    // Header lines start with '#'. The -copyts above keeps the stream's own start time, without
    // which the picture times could not be compared with the packet times.
    if (line.starts_with('#')) {
      continue;
    }
    std::istringstream fields(line);
    std::vector<std::string> values;
    for (std::string value; std::getline(fields, value, ',');) {
      // Columns are padded with spaces. At 15 pictures a second a step is 90000 / 15 = 6000, so a
      // row may read "0, 6000, 12000, 6000, 28800, hash": values[2] gives time 12000 and values[5]
      // the hash, 28800 being 160 x 120 x 1.5 bytes.
      values.push_back(value.substr(value.find_first_not_of(' ')));
    }
    if (values.size() == 6) {
      stream.pictures.push_back({std::stoll(values[2]), values[5]});
    }
  }
  return stream;
}

}  // namespace Orvo::Driftwing::test
