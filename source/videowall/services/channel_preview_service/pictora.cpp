#include "videowall/services/channel_preview_service/pictora.h"

namespace desktop::videowall {

Pictora::Pictora() : QQuickImageProvider(QQuickImageProvider::Image) {}

void Pictora::setImage(const QString& id, const QImage& image) {
  const std::lock_guard lock(m_mutex);
  m_images.insert(id, image);
}

void Pictora::removeImage(const QString& id) {
  const std::lock_guard lock(m_mutex);
  m_images.remove(id);
}

QImage Pictora::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
  const std::lock_guard lock(m_mutex);
  const auto found = m_images.constFind(id);
  if (found == m_images.cend()) {
    return {};
  }
  if (size != nullptr) {
    *size = found->size();
  }
  if (requestedSize.width() < 0 || requestedSize.height() < 0) {
    return *found;
  }
  return found->scaled(requestedSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

}  // namespace desktop::videowall
