#pragma once

#include "texture_base.h"

#include <QAbstractVideoBuffer>
#include <QSize>
#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <memory>
#include <mutex>

extern "C" {
#include <libavutil/frame.h>
}

class QRhi;

namespace VideoWall::Components::VideoProcessing {

class TextureManager;

// A decoded FFmpeg frame as a Qt video buffer, without copying it. A memory frame in a layout that Qt
// has a pixel format for is handed to Qt as its own planes; one in another layout is converted the
// first time it is mapped. A hardware frame is downloaded into memory (and converted where need be)
// the first time it is mapped, and the buffer holds that memory copy from then on.
//
// Create it with new and give it to a QVideoFrame, which owns it. The store's thread creates it; Qt's
// render thread maps it; the frame swap of the download is guarded so that both may ask for it.
class VideoBuffer : public QAbstractVideoBuffer {
public:
  VideoBuffer(std::shared_ptr<AVFrame> frame, QRhi* rhi);
  ~VideoBuffer() override;
  VideoBuffer(const VideoBuffer&) = delete;
  VideoBuffer& operator=(const VideoBuffer&) = delete;

  MapData map(QVideoFrame::MapMode mode) override;
  // Only records that the buffer is no longer mapped: the planes belong to the frame.
  void unmap() override;
  // Size, pixel format and colour metadata of the frame.
  QVideoFrameFormat format() const override;

  // The pixel format Qt is shown the frame in; Format_Invalid when the frame cannot be shown.
  QVideoFrameFormat::PixelFormat qtFormat() const;
  // 0 by 0 without a frame.
  QSize size() const;
  QVideoFrameFormat::ColorSpace colorSpace() const;
  QVideoFrameFormat::ColorTransfer colorTransfer() const;
  QVideoFrameFormat::ColorRange colorRange() const;
  // The four plane sizes in bytes of the frame's memory layout; false without a frame or when FFmpeg
  // cannot compute them.
  bool planeSizes(int* sizes) const;

  void setMapMode(QVideoFrame::MapMode mode);
  QVideoFrame::MapMode mapMode() const;

  // Platform textures: made once per buffer through the store's texture manager, when that manager
  // has a texture maker for the frame's format. Without textures the frame is shown from memory.
  void mapTextures(QRhi* rhi);
  quint64 textureHandle(QRhi* rhi, int plane) const;
  QVideoFrame::HandleType handleType() const;
  QRhi* rhi() const;
  // The manager must not be empty.
  void setTextureManager(std::shared_ptr<TextureManager> textureManager);

  std::shared_ptr<AVFrame> getFrame() const;

private:
  bool planeSizesLocked(int* sizes) const;

  QVideoFrame::HandleType _handleType;
  QRhi* _rhi;
  mutable std::mutex _mutex;
  std::shared_ptr<AVFrame> _frame;
  QVideoFrame::MapMode _mapMode = QVideoFrame::NotMapped;
  std::shared_ptr<TextureManager> _textureManager;
  std::unique_ptr<TextureBase> _textures;
};

}  // namespace VideoWall::Components::VideoProcessing
