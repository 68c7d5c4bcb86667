#pragma once

#include <QLoggingCategory>
#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <memory>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

class QImage;

Q_DECLARE_LOGGING_CATEGORY(video_processing_utils)

namespace VideoWall::Components::VideoProcessing {

// The pixel format the frame's pixels have in memory: the software format of a hardware frame's
// frames context (-1 when the context has no data), else the frame's own format; -1 without a frame.
int avFormat(const std::shared_ptr<AVFrame>& frame);

// The Qt pixel format of a memory layout, where Qt has one; Format_Invalid for every other.
QVideoFrameFormat::PixelFormat avToQVideoFormat(AVPixelFormat format);

// A frame holding a copy of the image; an invalid frame (and a warning) when Qt has no video format
// for the image's format or the frame cannot be written.
QVideoFrame imageToVideoFrame(const QImage& image);

}  // namespace VideoWall::Components::VideoProcessing
