#pragma once

#include <QHash>
#include <QImage>
#include <QQuickImageProvider>
#include <QString>

#include <mutex>

namespace desktop::videowall {

// Serves the decoded channel previews to QML under "image://channel_preview_service/<id>". The QML
// engine may ask from its image-loading thread while the main thread changes the table.
class Pictora : public QQuickImageProvider {
public:
  Pictora();

  void setImage(const QString& id, const QImage& image);
  void removeImage(const QString& id);

  QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
  std::mutex m_mutex;
  QHash<QString, QImage> m_images;
};

}  // namespace desktop::videowall
