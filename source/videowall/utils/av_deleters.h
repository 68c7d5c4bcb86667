#pragma once

struct AVFrame;
struct AVPacket;
struct AVFormatContext;

namespace orvo::desktop::utils {

// Frames and packets travel between the pipeline's threads as unique pointers with these deleters.
struct AVFrameDeleter {
  void operator()(AVFrame* frame) const;
};

struct AVPacketDeleter {
  void operator()(AVPacket* packet) const;
};

struct FormatContextDeleter {
  void operator()(AVFormatContext* context) const;
};

}  // namespace orvo::desktop::utils
