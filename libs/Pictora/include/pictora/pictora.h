#pragma once

#include "pictora/pictora_export.h"

#include <QQuickImageProvider>
#include <QString>

#include <memory>

class PictoraCache;
struct PictoraImpl;

// The QML image provider over a PictoraCache; register it with the engine under getQmlName().
class PICTORA_EXPORT Pictora : public QQuickImageProvider
{
public:
  explicit Pictora(PictoraCache* cache);
  ~Pictora() override;

  QString getQmlName() const;
  QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
  std::unique_ptr<PictoraImpl> impl_;
};
