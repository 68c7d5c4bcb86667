#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace Lumora {

// The native title bar of a window whose standard buttons (close, minimise, zoom) the system draws.
// Frames are the platform's own: a view's frame in its container's coordinates, origin at the
// bottom left. A missing button or container reads as the zero rectangle and ignores every change.
class NativeTitleBar {
 public:
  enum class Button { kClose, kMinimize, kZoom };

  virtual ~NativeTitleBar() = default;

  virtual bool hasContainer() const = 0;
  virtual QRectF containerFrame() const = 0;
  virtual void setContainerFrame(const QRectF& frame) = 0;
  virtual void setContainerHidden(bool hidden) = 0;

  virtual QRectF buttonFrame(Button button) const = 0;
  virtual void setButtonOrigin(Button button, const QPointF& origin) = 0;
  virtual void setButtonHidden(Button button, bool hidden) = 0;

  virtual QSizeF windowSize() const = 0;
  virtual bool isRightToLeft() const = 0;
};

}  // namespace Lumora
