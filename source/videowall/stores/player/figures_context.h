#pragma once

#include <QObject>
#include <QTimer>
#include <QVariantList>

#include <chrono>

namespace desktop::videowall {

// One list of detection figures that lives for the time its message gave: it empties itself when
// that time is over, and the time stands still while paused.
class FiguresContext : public QObject {
  Q_OBJECT

public:
  explicit FiguresContext(QObject* parent);

  // Replaces the list and counts the duration anew.
  void start(QList<QVariant> figures, std::chrono::milliseconds duration);
  void pause();
  void resume();
  void clear();
  // A disabled list reads as empty but is kept.
  void enable(bool enabled);
  QVariantList figures() const;

Q_SIGNALS:
  void figuresChanged();

private:
  QVariantList _figures;
  QTimer _expiry;
  bool _enabled = true;
  bool _paused = false;
  int _remaining = 0;
};

}  // namespace desktop::videowall
