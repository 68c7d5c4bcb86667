#pragma once

#include "texture_base.h"

#include <memory>
#include <mutex>

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace VideoWall::Components::VideoProcessing {

// One per store: remembers the pixel format of the last frame it saw and keeps the texture maker for
// it, shared by every buffer of that store. The store's thread and the render thread both reach it,
// so a mutex guards the maker.
//
// Texture makers exist for platform hardware frames that can be shown without a copy. This build has
// none (its hardware frames are downloaded into memory when mapped), so the manager never becomes
// valid and every frame takes the memory path.
class TextureManager {
public:
  explicit TextureManager(QRhi* rhi);
  ~TextureManager();
  TextureManager(const TextureManager&) = delete;
  TextureManager& operator=(const TextureManager&) = delete;

  // Follows the frame's pixel format (-1 without a frame); replaces the maker when the format needs
  // another one.
  void init(const std::shared_ptr<AVFrame>& frame);
  // Both a render interface and a texture maker are present.
  bool isValid() const;
  // Empty without a texture maker.
  std::unique_ptr<TextureBase> getTextures(std::shared_ptr<AVFrame> frame, QRhi* rhi);
  // The replacement rule of init for one format.
  void updateImpl(AVPixelFormat format);

private:
  void updateImplLocked(AVPixelFormat format);

  mutable std::mutex _mutex;
  int _pixelFormat = -1;
  std::unique_ptr<TextureBaseImpl> _impl;
  QRhi* _rhi;
};

}  // namespace VideoWall::Components::VideoProcessing
