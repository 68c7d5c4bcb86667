#pragma once

#include <memory>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

namespace VideoWall::Components::VideoProcessing {

// The memory format a frame of `format` is shown in: the format itself where Qt has a pixel format for
// it, else the one libswscale converts it to (RGBA for RGB formats, P010 for deeper YUV, 8-bit 4:2:0
// for the rest); AV_PIX_FMT_NONE where libswscale cannot read it either.
AVPixelFormat shownAvFormat(AVPixelFormat format);

// A new memory frame of the same picture in `format`, with the source's properties and colour range;
// empty when the conversion fails.
std::shared_ptr<AVFrame> convertedFrame(const AVFrame& source, AVPixelFormat format);

}  // namespace VideoWall::Components::VideoProcessing
