#include "abstract_store.h"

#include <QQmlEngine>

namespace desktop::videowall {

AbstractStore::AbstractStore(AbstractStore* parent)
    : QObject(parent), _context(parent ? parent->context() : nullptr) {}

AbstractStore::AbstractStore(std::shared_ptr<StoreContext> context) : _context(std::move(context)) {}

const std::shared_ptr<StoreContext>& AbstractStore::context() const {
  return _context;
}

QString AbstractStore::formatDateTime(const QDateTime& dateTime) const {
  const QLocale locale = _context->locale();
  const bool amPm = _context->amPm();
  return locale.toString(dateTime, dateTimeFormat(locale.dateFormat(QLocale::ShortFormat), amPm));
}

QString AbstractStore::dateTimeFormat(const QString& shortDateFormat, bool amPm) {
  // Signed comparison on purpose: a format without 'd' puts the day first, one without 'M' (with or
  // without 'd') puts the month first.
  const qsizetype day = shortDateFormat.indexOf(u'd');
  const qsizetype month = shortDateFormat.indexOf(u'M');
  const QString date = day < month ? QStringLiteral("d MMMM") : QStringLiteral("MMMM d");
  const QString time = amPm ? QStringLiteral("hh:mm:ss AP") : QStringLiteral("hh:mm:ss");
  return date + QStringLiteral(", ") + time;
}

QQmlEngine* AbstractStore::getEngineObject(QObject* object) {
  for (QObject* current = object; current != nullptr; current = current->parent()) {
    if (QQmlEngine* engine = qmlEngine(current)) {
      return engine;
    }
  }
  return nullptr;
}

}  // namespace desktop::videowall
