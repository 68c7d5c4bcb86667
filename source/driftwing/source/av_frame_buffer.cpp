/*
 * Frees frames through av_frame_free, which accepts null, so a buffer whose frame was already
 * taken has nothing left to free.
 */
#include "av_frame_buffer.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace Orvo::Driftwing {

void AVFrameDeleter::operator()(AVFrame* frame) const { av_frame_free(&frame); }

AvFrameBuffer::AvFrameBuffer(AVFrame* frame)
    : frame_(frame), width_(frame != nullptr ? frame->width : 0), height_(frame != nullptr ? frame->height : 0) {}

AvFrameBuffer::~AvFrameBuffer() {
  AVFrame* frame = take();
  av_frame_free(&frame);
}

}  // namespace Orvo::Driftwing
