/*
 * Keeps a native child window lined up with the item while the item is in a Qt Quick window.
 * Entering a scene creates the child and announces its handle, and leaving it takes the child
 * away. In between, rendered frames, size changes and visibility changes all lead to the same
 * recomputation of place and visibility.
 */
#include "native_surface_item.h"

#include <QPaintEvent>
#include <QPainter>
#include <QQuickWindow>

namespace desktop::videowall {

NativeSurfaceItem::NativeSurfaceItem(QQuickItem* parent) : QQuickItem(parent) {
  // A parent given here brings the item into its window before this class can see the scene change.
  createSurface(window());
}

NativeSurfaceItem::~NativeSurfaceItem() {
  destroySurface();
}

quintptr NativeSurfaceItem::nativeHandle() const {
  // winId() would create a missing native window, so the platform handle is looked at first.
  if (!_surface || !_surface->handle()) {
    return 0;
  }
  return static_cast<quintptr>(_surface->winId());
}

QRect NativeSurfaceItem::surfaceGeometry() const {
  if (!window()) {
    return {};
  }
  const QRectF scene = mapRectToScene(QRectF(0, 0, width(), height()));
  // qRound rounds halves away from zero; QRect's corner constructor includes both corners.
  const QPoint topLeft(qRound(scene.left()), qRound(scene.top()));
  const QPoint bottomRight(qRound(scene.right()), qRound(scene.bottom()));
  return {topLeft, bottomRight};
}

void NativeSurfaceItem::createSurface(QQuickWindow* window) {
  if (!window || _surface) {
    return;
  }
  // The Qt Quick window becomes parent and owner, and the QPointer turns null should it delete the
  // child first.
  _surface = new SurfaceWindow(window);
  _surface->create();
  updateSurfaceGeometry();
  // Follows the item on every rendered frame, also through animations and flicking.
  _frameConnection = connect(window, &QQuickWindow::afterAnimating, this, &NativeSurfaceItem::updateSurfaceGeometry);
  Q_EMIT nativeHandleChanged();
}

void NativeSurfaceItem::destroySurface() {
  disconnect(_frameConnection);
  if (!_surface) {
    return;
  }
  SurfaceWindow* surface = _surface;
  // Cleared before the signal so that listeners read the handle as 0, while the window itself
  // lives on until the event loop deletes it.
  _surface.clear();
  Q_EMIT nativeHandleChanged();
  surface->deleteLater();
}

void NativeSurfaceItem::updateSurfaceGeometry() {
  if (!_surface) {
    return;
  }
  const QRect geometry = surfaceGeometry();
  const bool hidden = !isVisible() || !geometry.isValid();
  if (!hidden) {
    _surface->setGeometry(geometry);
  }
  _surface->setVisible(!hidden);
}

void NativeSurfaceItem::itemChange(ItemChange change, const ItemChangeData& value) {
  if (change == ItemSceneChange) {
    // A child belongs to one window, so a change of scene needs a new one; a null window, sent
    // when the item leaves its scene, creates none.
    destroySurface();
    createSurface(value.window);
  } else if (change == ItemVisibleHasChanged) {
    updateSurfaceGeometry();
  }
  QQuickItem::itemChange(change, value);
}

void NativeSurfaceItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  updateSurfaceGeometry();
}

void NativeSurfaceItem::SurfaceWindow::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), Qt::black);
}

}  // namespace desktop::videowall
