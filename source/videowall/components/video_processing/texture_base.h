#pragma once

#include <QtGlobal>

#include <memory>

extern "C" {
#include <libavutil/frame.h>
}

class QRhi;

namespace VideoWall::Components::VideoProcessing {

// The platform textures of one frame, as the render pipeline wraps them.
class TextureBase {
public:
  virtual ~TextureBase() = default;
  // The native texture object of a plane; 0 when the plane has none (the frame is then uploaded from
  // memory).
  virtual quint64 handle(int plane) = 0;
};

// Makes the platform textures for frames of one hardware pixel format.
class TextureBaseImpl {
public:
  explicit TextureBaseImpl(QRhi* rhi) : _rhi(rhi) {}
  virtual ~TextureBaseImpl() = default;
  virtual std::unique_ptr<TextureBase> getTextures(std::shared_ptr<AVFrame> frame, QRhi* rhi) = 0;

protected:
  QRhi* _rhi;
};

}  // namespace VideoWall::Components::VideoProcessing
