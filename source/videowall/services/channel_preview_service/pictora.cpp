#include "videowall/services/channel_preview_service/pictora.h"

#include <QPoint>
#include <QRect>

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
  if (requestedSize.width() < 0 || requestedSize.height() < 0 || requestedSize.isNull()) {
    return *found;
  }
  // One side of 0 asks for the other alone; two sides are filled as the cells fill theirs: the
  // picture keeps its proportions, covers the size and loses what overflows on either side. The
  // middle with the asked proportions is cut first: a strip scaled to cover first would grow
  // thousands of times the asked size, past what a picture's size can hold.
  if (requestedSize.width() == 0) {
    return found->scaledToHeight(requestedSize.height(), Qt::FastTransformation);
  }
  if (requestedSize.height() == 0) {
    return found->scaledToWidth(requestedSize.width(), Qt::FastTransformation);
  }
  QRect middle(QPoint(0, 0), requestedSize.scaled(found->size(), Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
  middle.moveCenter(found->rect().center());
  return found->copy(middle).scaled(requestedSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

}  // namespace desktop::videowall
