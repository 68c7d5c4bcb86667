/*
 * Frees FFmpeg objects through the library's own calls, which take the pointer's address and null
 * it, here only the by-value parameter.
 */
#include "videowall/utils/av_deleters.h"

extern "C" {
#include <libavcodec/packet.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

namespace orvo::desktop::utils {

void AVFrameDeleter::operator()(AVFrame* frame) const {
  av_frame_free(&frame);
}

void AVPacketDeleter::operator()(AVPacket* packet) const {
  av_packet_free(&packet);
}

void FormatContextDeleter::operator()(AVFormatContext* context) const {
  avformat_close_input(&context);
}

}  // namespace orvo::desktop::utils
