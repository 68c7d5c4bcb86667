#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QRasterWindow>
#include <QRect>
#include <QtQmlIntegration/qqmlintegration.h>

namespace desktop::videowall {

// Holds a native child window over its own area of a Qt Quick window, for players that render
// natively into a window handle rather than through the scene graph.
class NativeSurfaceItem : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(quintptr nativeHandle READ nativeHandle NOTIFY nativeHandleChanged)

public:
  explicit NativeSurfaceItem(QQuickItem* parent = nullptr);
  ~NativeSurfaceItem() override;

  // 0 while there is no native window.
  quintptr nativeHandle() const;

  // The item's area in window coordinates, corners rounded to whole pixels and both included; the
  // null rectangle while the item is in no window.
  QRect surfaceGeometry() const;

  void createSurface(QQuickWindow* window);
  void destroySurface();
  void updateSurfaceGeometry();

signals:
  void nativeHandleChanged();

protected:
  void itemChange(ItemChange change, const ItemChangeData& value) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
  // Black wherever the native renderer has not drawn.
  class SurfaceWindow : public QRasterWindow {
  public:
    using QRasterWindow::QRasterWindow;

  protected:
    void paintEvent(QPaintEvent* event) override;
  };

  QPointer<SurfaceWindow> _surface;
  QMetaObject::Connection _frameConnection;
};

}  // namespace desktop::videowall
