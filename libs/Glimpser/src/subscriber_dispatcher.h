#pragma once

#include "glimpser/preview_response_info.h"
#include "glimpser/preview_subscriber.h"

#include <QList>
#include <QMultiHash>
#include <QObject>
#include <QString>

// Hands each edge id's answers of a package to that id's subscribers (which it does not own).
class SubscriberDispatcher : public QObject
{
  Q_OBJECT

public:
  explicit SubscriberDispatcher(QObject* parent);

  void subscribe(const QString& id, PreviewSubscriber* subscriber);
  void unsubscribe(const QString& id, PreviewSubscriber* subscriber);

public Q_SLOTS:
  void notifySubscribers(const QList<PreviewResponseInfo>& package);

private:
  QMultiHash<QString, PreviewSubscriber*> subscribers;
};
