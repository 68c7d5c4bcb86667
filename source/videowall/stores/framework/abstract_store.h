#pragma once

#include "store_context.h"
#include "videowall/checks/checks.h"

#include <QDateTime>
#include <QDebug>
#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <memory>
#include <utility>

class QQmlEngine;

namespace desktop::videowall {

// The base of every store. A store shares its tree's context: a child store takes its parent's,
// the root of a tree is given one.
class AbstractStore : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("AbstractStore is not creatable")

public:
  // A QObject child of parent with the parent's context; a null parent gives a store without a
  // context, which must neither create stores nor format dates.
  explicit AbstractStore(AbstractStore* parent);
  // The root of a store tree: no QObject parent.
  explicit AbstractStore(std::shared_ptr<StoreContext> context);

  const std::shared_ptr<StoreContext>& context() const;

  // The date and time by the context's locale and clock, in dateTime's own time zone or offset.
  // Inside a binding it follows changes of both.
  QString formatDateTime(const QDateTime& dateTime) const;

  // "d MMMM" or "MMMM d", whichever order the short date format has day and month in, then ", " and
  // a 24-hour or 12-hour time.
  static QString dateTimeFormat(const QString& shortDateFormat, bool amPm);

  // The QML engine of object or of the first of its ancestors that has one; null when none has.
  static QQmlEngine* getEngineObject(QObject* object);

private:
  std::shared_ptr<StoreContext> _context;
};

// Registers the factory of stores of interface I on context, through a check: a second factory for
// the same interface is a programming error, and the first one stays in force.
template <typename I, typename... Args, typename Factory>
void registerStoreFactory(StoreContext& context, Factory&& factory) {
  const bool registered = context.registerFactory<I, Args...>(std::forward<Factory>(factory));
  VIDEOWALL_CHECK_RETURN(registered, "Failed to register factory");
  qInfo() << "Registered factory for store" << I::staticMetaObject.className();
}

}  // namespace desktop::videowall
