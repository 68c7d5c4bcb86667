/*
 * Presents one FFmpeg frame to Qt, as mapped planes or as texture handles. When needed, map
 * replaces the held frame with a downloaded or converted one, and later maps and queries work on
 * that replacement. One non-recursive mutex guards the frame, map mode, textures and handle type;
 * planeSizesLocked expects its caller to hold it. getFrame hands out a shared reference, so the
 * format queries read a frame that stays alive even if map swaps it meanwhile. setTextureManager
 * has to come before mapTextures, which makes nothing without a valid manager.
 */
#include "video_buffer.h"

#include "av_frame_deleter.h"
#include "pixel_format_conversion.h"
#include "texture_manager.h"
#include "video_processing_utils.h"

#include <array>
#include <cstddef>
#include <limits>

extern "C" {
#include <libavutil/hwcontext.h>
#include <libavutil/imgutils.h>
}

namespace VideoWall::Components::VideoProcessing {

namespace {

// Also the precondition of download, which dereferences the frames context unchecked.
bool isDownloadable(const AVFrame& frame) {
  return frame.hw_frames_ctx != nullptr && frame.hw_frames_ctx->data != nullptr;
}

// The hardware frame's pixels in a new memory frame of its frames context's software format.
std::shared_ptr<AVFrame> download(const AVFrame& hardwareFrame) {
  std::shared_ptr<AVFrame> memoryFrame(av_frame_alloc(), AVFrameDeleter{});
  if (!memoryFrame) {
    return {};
  }
  // Set before the transfer, which would otherwise pick a format itself. It is the format avFormat
  // reported for the hardware frame, so the pixel format announced to Qt still holds after the
  // download.
  memoryFrame->format = reinterpret_cast<const AVHWFramesContext*>(hardwareFrame.hw_frames_ctx->data)->sw_format;
  if (av_hwframe_transfer_data(memoryFrame.get(), &hardwareFrame, 0) < 0) {
    return {};
  }
  // The transfer brings only the pixels; the colour queries later read their metadata from this
  // frame.
  if (av_frame_copy_props(memoryFrame.get(), &hardwareFrame) < 0) {
    return {};
  }
  return memoryFrame;
}

}  // namespace

VideoBuffer::VideoBuffer(std::shared_ptr<AVFrame> frame, QRhi* rhi)
    : _handleType(QVideoFrame::RhiTextureHandle), _rhi(rhi), _frame(std::move(frame)) {}

// The textures go first: they may alias the frame's pixels.
VideoBuffer::~VideoBuffer() {
  _textures.reset();
  _textureManager.reset();
  _frame.reset();
}

QAbstractVideoBuffer::MapData VideoBuffer::map(QVideoFrame::MapMode mode) {
  const std::lock_guard lock(_mutex);
  MapData result;
  if (!_frame) {
    return result;
  }
  // A downloaded frame has no frames context, so the next map skips this step.
  if (_mapMode == QVideoFrame::NotMapped && isDownloadable(*_frame)) {
    auto memoryFrame = download(*_frame);
    if (!memoryFrame) {
      _mapMode = QVideoFrame::NotMapped;
      return result;
    }
    // Textures already made hold their own reference to the hardware surface.
    _frame = std::move(memoryFrame);
  }
  const auto memoryFormat = static_cast<AVPixelFormat>(avFormat(_frame));
  if (avToQVideoFormat(memoryFormat) == QVideoFrameFormat::Format_Invalid) {
    // YUV420P10, for example, becomes P010. A layout libswscale cannot read arrives as
    // AV_PIX_FMT_NONE, fails to convert and leaves the map result empty. A download made just
    // above is kept even then, since _frame already holds it.
    auto shownFrame = convertedFrame(*_frame, shownAvFormat(memoryFormat));
    if (!shownFrame) {
      _mapMode = QVideoFrame::NotMapped;
      return result;
    }
    _frame = std::move(shownFrame);
  }

  std::array<int, 4> sizes{};
  // The locked variant is required: planeSizes would take _mutex a second time and deadlock.
  if (planeSizesLocked(sizes.data())) {
    // Three planes also for NV12: its third plane is empty.
    result.planeCount = 3;
    for (int plane = 0; plane < 3; ++plane) {
      result.bytesPerLine[plane] = _frame->linesize[plane];
      result.data[plane] = _frame->data[plane];
    }
    for (int plane = 0; plane < 4; ++plane) {
      result.dataSize[plane] = sizes[static_cast<size_t>(plane)];
    }
  }
  _mapMode = mode;
  return result;
}

void VideoBuffer::unmap() {
  const std::lock_guard lock(_mutex);
  _mapMode = QVideoFrame::NotMapped;
}

QVideoFrameFormat VideoBuffer::format() const {
  QVideoFrameFormat format(size(), qtFormat());
  format.setColorSpace(colorSpace());
  format.setColorTransfer(colorTransfer());
  format.setColorRange(colorRange());
  return format;
}

QVideoFrameFormat::PixelFormat VideoBuffer::qtFormat() const {
  // Without a frame avFormat gives -1, which is AV_PIX_FMT_NONE and ends as Format_Invalid. A
  // converted frame is already in a layout Qt has, so the answer is the same before and after map.
  return avToQVideoFormat(shownAvFormat(static_cast<AVPixelFormat>(avFormat(getFrame()))));
}

QSize VideoBuffer::size() const {
  const auto frame = getFrame();
  return frame ? QSize(frame->width, frame->height) : QSize(0, 0);
}

QVideoFrameFormat::ColorSpace VideoBuffer::colorSpace() const {
  const auto frame = getFrame();
  if (!frame) {
    return QVideoFrameFormat::ColorSpace_Undefined;
  }
  switch (frame->colorspace) {
    case AVCOL_SPC_BT709:
      return QVideoFrameFormat::ColorSpace_BT709;
    // These two tags stand for the same BT.601 matrix coefficients.
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
      return QVideoFrameFormat::ColorSpace_BT601;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
      return QVideoFrameFormat::ColorSpace_BT2020;
    default:
      return QVideoFrameFormat::ColorSpace_Undefined;
  }
}

QVideoFrameFormat::ColorTransfer VideoBuffer::colorTransfer() const {
  const auto frame = getFrame();
  if (!frame) {
    return QVideoFrameFormat::ColorTransfer_Unknown;
  }
  switch (frame->color_trc) {
    case AVCOL_TRC_BT709:
      return QVideoFrameFormat::ColorTransfer_BT709;
    case AVCOL_TRC_GAMMA22:
      return QVideoFrameFormat::ColorTransfer_Gamma22;
    case AVCOL_TRC_GAMMA28:
      return QVideoFrameFormat::ColorTransfer_Gamma28;
    case AVCOL_TRC_SMPTE170M:
      return QVideoFrameFormat::ColorTransfer_BT601;
    case AVCOL_TRC_LINEAR:
      return QVideoFrameFormat::ColorTransfer_Linear;
    // SMPTE 2084 is the PQ curve and ARIB STD-B67 is HLG, the two HDR transfers.
    case AVCOL_TRC_SMPTE2084:
      return QVideoFrameFormat::ColorTransfer_ST2084;
    case AVCOL_TRC_ARIB_STD_B67:
      return QVideoFrameFormat::ColorTransfer_STD_B67;
    default:
      return QVideoFrameFormat::ColorTransfer_Unknown;
  }
}

QVideoFrameFormat::ColorRange VideoBuffer::colorRange() const {
  const auto frame = getFrame();
  if (!frame) {
    return QVideoFrameFormat::ColorRange_Unknown;
  }
  switch (frame->color_range) {
    case AVCOL_RANGE_MPEG:
      return QVideoFrameFormat::ColorRange_Video;
    case AVCOL_RANGE_JPEG:
      return QVideoFrameFormat::ColorRange_Full;
    default:
      return QVideoFrameFormat::ColorRange_Unknown;
  }
}

bool VideoBuffer::planeSizes(int* sizes) const {
  const std::lock_guard lock(_mutex);
  return planeSizesLocked(sizes);
}

// Needs _mutex held and room for four ints in sizes. The sizes include line padding, as they come
// from the line sizes and not the width: a 1080-line YUV420P frame with line sizes 1920, 960 and
// 960 gives 2073600, 518400, 518400 and 0.
bool VideoBuffer::planeSizesLocked(int* sizes) const {
  if (!_frame) {
    return false;
  }
  std::array<ptrdiff_t, 4> lineSizes{};
  for (size_t plane = 0; plane < 4; ++plane) {
    lineSizes[plane] = _frame->linesize[plane];
  }
  std::array<size_t, 4> planeBytes{};
  if (av_image_fill_plane_sizes(planeBytes.data(), static_cast<AVPixelFormat>(avFormat(_frame)), _frame->height,
                                lineSizes.data()) < 0) {
    return false;
  }
  // Checked in a pass of its own, so a plane too large for an int leaves the caller's array
  // untouched.
  for (size_t plane = 0; plane < 4; ++plane) {
    if (planeBytes[plane] > static_cast<size_t>(std::numeric_limits<int>::max())) {
      return false;
    }
  }
  for (size_t plane = 0; plane < 4; ++plane) {
    sizes[plane] = static_cast<int>(planeBytes[plane]);
  }
  return true;
}

void VideoBuffer::setMapMode(QVideoFrame::MapMode mode) {
  const std::lock_guard lock(_mutex);
  _mapMode = mode;
}

QVideoFrame::MapMode VideoBuffer::mapMode() const {
  const std::lock_guard lock(_mutex);
  return _mapMode;
}

void VideoBuffer::mapTextures(QRhi* rhi) {
  const std::lock_guard lock(_mutex);
  // Textures are made once; later calls keep the first set.
  if (_textures || !_frame) {
    return;
  }
  if (_textureManager && _textureManager->isValid()) {
    // The manager is shared with other buffers, so its last format may be that of another buffer's
    // frame. It locks its own mutex inside this one, so it must not call back into the buffer.
    _textureManager->init(_frame);
    _textures = _textureManager->getTextures(_frame, rhi);
  }
}

quint64 VideoBuffer::textureHandle(QRhi* /*rhi*/, int plane) const {
  const std::lock_guard lock(_mutex);
  return _textures ? _textures->handle(plane) : 0;
}

QVideoFrame::HandleType VideoBuffer::handleType() const {
  const std::lock_guard lock(_mutex);
  return _handleType;
}

QRhi* VideoBuffer::rhi() const {
  // Needs no lock: _rhi is set only in the constructor.
  return _rhi;
}

void VideoBuffer::setTextureManager(std::shared_ptr<TextureManager> textureManager) {
  const std::lock_guard lock(_mutex);
  _textureManager = std::move(textureManager);
  // init runs before isValid because it is the step that may replace the texture maker. An empty
  // frame is accepted and resets the manager's format.
  _textureManager->init(_frame);
  // Until this call the type is RhiTextureHandle, as the constructor set it; NoHandle directs Qt
  // to the mapped memory instead.
  _handleType = _textureManager->isValid() ? QVideoFrame::RhiTextureHandle : QVideoFrame::NoHandle;
}

std::shared_ptr<AVFrame> VideoBuffer::getFrame() const {
  const std::lock_guard lock(_mutex);
  return _frame;
}

}  // namespace VideoWall::Components::VideoProcessing
