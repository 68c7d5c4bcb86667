#include "texture_manager.h"

namespace VideoWall::Components::VideoProcessing {

TextureManager::TextureManager(QRhi* rhi) : _rhi(rhi) {}

TextureManager::~TextureManager() = default;

void TextureManager::init(const std::shared_ptr<AVFrame>& frame) {
  const std::lock_guard lock(_mutex);
  if (!frame) {
    _pixelFormat = -1;
    return;
  }
  if (frame->format == _pixelFormat) {
    return;
  }
  _pixelFormat = frame->format;
  updateImplLocked(static_cast<AVPixelFormat>(frame->format));
}

bool TextureManager::isValid() const {
  const std::lock_guard lock(_mutex);
  return _rhi != nullptr && _impl != nullptr;
}

std::unique_ptr<TextureBase> TextureManager::getTextures(std::shared_ptr<AVFrame> frame, QRhi* rhi) {
  const std::lock_guard lock(_mutex);
  if (!_impl) {
    return {};
  }
  return _impl->getTextures(std::move(frame), rhi);
}

void TextureManager::updateImpl(AVPixelFormat format) {
  const std::lock_guard lock(_mutex);
  updateImplLocked(format);
}

void TextureManager::updateImplLocked(AVPixelFormat /*format*/) {
  // A new maker is made only for a hardware format whose frames this platform can show as textures;
  // there is none here, and a change to any other format keeps the maker that exists.
}

}  // namespace VideoWall::Components::VideoProcessing
