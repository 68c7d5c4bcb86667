#pragma once

#include "orvo/video/v1/metadata/metadata.pb.h"

struct AVCodecContext;
struct AVFrame;
struct SwsContext;

namespace desktop::videowall {

// Turns decoded frames into JPEG pictures of a fixed width, the height in the frame's proportion.
// The scaler and the encoder are kept while the frames keep their size and format. One thread at a
// time.
class PreviewConverter {
public:
  explicit PreviewConverter(int width);
  ~PreviewConverter();
  PreviewConverter(const PreviewConverter&) = delete;
  PreviewConverter& operator=(const PreviewConverter&) = delete;

  // Empty data on failure (logged).
  orvo::video::v1::metadata::Thumbnail convertFrame(const AVFrame* frame);
  // Makes the scaler and the encoder fit the frame; false when either cannot be built.
  bool updateConfigs(const AVFrame* frame);

private:
  struct Scaler {
    int targetWidth = 0;
    int targetHeight = 0;
    int sourceWidth = 0;
    int sourceHeight = 0;
    int sourceFormat = -1;
    int sourceRange = 0;
    SwsContext* context = nullptr;
  };
  struct Encoder {
    int width = 0;
    int height = 0;
    AVCodecContext* context = nullptr;
  };

  bool updateEncoder(int width, int height);
  bool updateScaler(const AVFrame* frame, int width, int height);
  // The frame in the encoder's size and format; null on failure (logged).
  AVFrame* scale(const AVFrame* frame);
  orvo::video::v1::metadata::Thumbnail encode(const AVFrame* frame);

  const int m_width;
  Scaler m_scaler;
  Encoder m_encoder;
};

}  // namespace desktop::videowall
