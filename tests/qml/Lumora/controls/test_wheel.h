#pragma once

#include <QObject>

class QQuickItem;

// Sends wheel events that carry a pixel delta, as a trackpad does; Qt Quick Test's mouseWheel()
// gives angle deltas only.
class TestWheel : public QObject {
  Q_OBJECT

 public:
  // The event goes to item's window at item's point (x, y); returns whether the window accepted it.
  Q_INVOKABLE bool send(QQuickItem* item, qreal x, qreal y, int pixelX, int pixelY, int angleX, int angleY,
                        int modifiers) const;
};
