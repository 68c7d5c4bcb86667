#pragma once

#include <QFutureWatcher>
#include <QList>

// Cancels every batch, waits for the elements already running and drops the watchers, so that none
// of them delivers a result afterwards.
template <typename T>
void cancelAndWait(QList<QFutureWatcher<T>*>& watchers)
{
  for (auto* watcher : watchers)
    watcher->future().cancel();
  for (auto* watcher : watchers) {
    watcher->future().waitForFinished();
    delete watcher;
  }
  watchers.clear();
}

// The watcher of `watchers` that sent the signal being handled, or null.
template <typename T>
QFutureWatcher<T>* senderWatcher(QObject* sender, const QList<QFutureWatcher<T>*>& watchers)
{
  auto* watcher = dynamic_cast<QFutureWatcher<T>*>(sender);
  return watcher != nullptr && watchers.contains(watcher) ? watcher : nullptr;
}
