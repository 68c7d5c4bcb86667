/*
 * Sits as an event filter on the watched object between start() and stop(), and turns chosen
 * events into a signal. A single-shot timer does the batching: while it runs, further matches are
 * dropped, not announced later.
 */
#include "brevix/event_monitor.h"

#include "logger/logger.h"
#include "tagwell/create_log_message.h"
#include "tagwell/logger_name.h"

#include <exception>

EventMonitor::EventMonitor(QObject* watched, QObject* parent)
    : QObject(parent), watched_(watched)
{
  intervalTimer_.setSingleShot(true);
  intervalTimer_.setInterval(0);
}

EventMonitor::~EventMonitor()
{
  stop();
}

void EventMonitor::start()
{
  // A second filter installation is avoided, and a destroyed object is ignored.
  if (running_ || watched_.isNull())
    return;
  watched_->installEventFilter(this);
  running_ = true;
}

void EventMonitor::stop() noexcept
{
  if (!running_)
    return;
  try {
    if (!watched_.isNull())
      watched_->removeEventFilter(this);
    // Without this, a quick restart would still suppress its first event.
    intervalTimer_.stop();
    running_ = false;
  } catch (const std::exception& e) {
    Logger::warning(createLogMessage(Q_FUNC_INFO, "EventMonitor::stop() caught unexpected exception: ", e.what()),
                    getLoggerName());
  }
}

void EventMonitor::setBatchInterval(int ms)
{
  intervalTimer_.setInterval(ms);
}

void EventMonitor::addEvent(QEvent::Type type)
{
  monitoredTypes_.insert(type);
}

void EventMonitor::removeEvent(QEvent::Type type)
{
  monitoredTypes_.remove(type);
}

void EventMonitor::clearEvents()
{
  monitoredTypes_.clear();
}

bool EventMonitor::eventFilter(QObject* watched, QEvent* event)
{
  // With an interval of 100 ms, events at 0, 40 and 120 ms give signals at 0 and 120. The timer
  // starts before the signal, so events caused by a receiver are held back too.
  if (monitoredTypes_.contains(event->type()) && !intervalTimer_.isActive()) {
    if (intervalTimer_.interval() > 0)
      intervalTimer_.start();
    Q_EMIT eventDetected();
  }
  return QObject::eventFilter(watched, event);
}
