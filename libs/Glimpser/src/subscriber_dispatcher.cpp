/*
 * Maps edge ids to subscribers and splits a package of answers by id, so a subscriber gets one
 * call per subscribed id with all its matches. The hash has no lock, so calls belong on one
 * thread.
 */
#include "subscriber_dispatcher.h"

SubscriberDispatcher::SubscriberDispatcher(QObject* parent)
    : QObject(parent)
{
}

void SubscriberDispatcher::subscribe(const QString& id, PreviewSubscriber* subscriber)
{
  // Adds an entry even for a pair already present; such a subscriber is called twice, and one
  // unsubscribe() removes both entries.
  subscribers.insert(id, subscriber);
}

void SubscriberDispatcher::unsubscribe(const QString& id, PreviewSubscriber* subscriber)
{
  subscribers.remove(id, subscriber);
}

void SubscriberDispatcher::notifySubscribers(const QList<PreviewResponseInfo>& package)
{
  if (package.isEmpty() || subscribers.isEmpty())
    return;
  // A subscriber may unsubscribe while it is being called: work on a snapshot.
  const QMultiHash<QString, PreviewSubscriber*> snapshot = subscribers;
  for (const QString& id : snapshot.uniqueKeys()) {
    QList<PreviewResponseInfo> matching;
    for (const PreviewResponseInfo& response : package) {
      if (response.get_edge_id() == id)
        matching.append(response);
    }
    if (matching.isEmpty())
      continue;
    for (PreviewSubscriber* subscriber : snapshot.values(id)) {
      // The live hash is asked again, because an earlier callback may have unsubscribed this
      // subscriber and destroyed it.
      if (subscriber != nullptr && subscribers.contains(id, subscriber))
        subscriber->onNewPreviewAvailable(matching);
    }
  }
}
