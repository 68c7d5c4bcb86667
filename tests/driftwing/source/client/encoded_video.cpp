#include "encoded_video.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace Orvo::Driftwing::test {

namespace {

std::vector<AccessUnit> encoded(AVCodecID codec, int frames, int width, int height, const std::string& encoder) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("driftwing_decoder_" + std::to_string(::getpid()) +
                                      (codec == AV_CODEC_ID_H264 ? ".h264" : ".h265"));
  const std::string command = "ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc=size=" + std::to_string(width) + "x" +
                              std::to_string(height) + ":rate=10 -frames:v " +
                              std::to_string(frames) + " -pix_fmt yuv420p " + encoder + " " + file.string();
  if (std::system(command.c_str()) != 0) {
    ADD_FAILURE() << "ffmpeg failed: " << command;
    return {};
  }
  std::ifstream input(file, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
  std::filesystem::remove(file);

  std::vector<AccessUnit> units;
  AVCodecParserContext* parser = av_parser_init(codec);
  AVCodecContext* context = avcodec_alloc_context3(avcodec_find_decoder(codec));
  const uint8_t* data = bytes.data();
  int size = static_cast<int>(bytes.size());
  while (true) {
    uint8_t* unit = nullptr;
    int unitSize = 0;
    const int used = av_parser_parse2(parser, context, &unit, &unitSize, data, size, AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
    data += used;
    size -= used;
    if (unitSize > 0) {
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

}  // namespace

std::vector<std::vector<uint8_t>> encodedAccessUnits(AVCodecID codec, int frames, int width, int height) {
  const std::string encoder = codec == AV_CODEC_ID_H264
                                  ? "-c:v libx264 -tune zerolatency -bf 0 -f h264"
                                  : "-c:v libx265 -tune zerolatency -x265-params bframes=0:log-level=error -f hevc";
  std::vector<std::vector<uint8_t>> units;
  for (auto& unit : encoded(codec, frames, width, height, encoder)) {
    units.push_back(std::move(unit.bytes));
  }
  return units;
}

std::vector<AccessUnit> encodedStream(AVCodecID codec, int frames, int bFrames, int keyFrameInterval) {
  const std::string interval = std::to_string(keyFrameInterval);
  const std::string encoder =
      codec == AV_CODEC_ID_H264
          ? "-c:v libx264 -bf " + std::to_string(bFrames) + " -g " + interval + " -keyint_min " + interval +
                " -sc_threshold 0 -f h264"
          : "-c:v libx265 -x265-params bframes=" + std::to_string(bFrames) + ":keyint=" + interval + ":min-keyint=" +
                interval + ":scenecut=0:log-level=error -f hevc";
  return encoded(codec, frames, 160, 120, encoder);
}

}  // namespace Orvo::Driftwing::test
