#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

#ifdef BREVIX_BUILDING
#define BREVIX_EXPORT Q_DECL_EXPORT
#else
#define BREVIX_EXPORT Q_DECL_IMPORT
#endif

// Watches one QObject for events of chosen types and announces them with eventDetected(), at most
// once per batch interval. Never changes what the watched object receives. Lives on the watched
// object's thread.
class BREVIX_EXPORT EventMonitor : public QObject
{
  Q_OBJECT

public:
  explicit EventMonitor(QObject* watched, QObject* parent = nullptr);
  ~EventMonitor() override;

  void start();
  void stop() noexcept;
  // 0 or less turns batching off.
  void setBatchInterval(int ms);
  void addEvent(QEvent::Type type);
  void removeEvent(QEvent::Type type);
  void clearEvents();

  bool eventFilter(QObject* watched, QEvent* event) override;

signals:
  void eventDetected();

private:
  QSet<QEvent::Type> monitoredTypes_;
  QTimer intervalTimer_;
  QPointer<QObject> watched_;
  bool running_ = false;
};
