/*
 * Keeps the list of open alarm-event windows, one row for each with its id, its store and whether
 * it shows an error. An event for another company opens an error window instead. New rows go to
 * the end and ids only grow, so row 0 is the oldest window and the first to be closed when room is
 * needed. Stores are children of this object until their window closes.
 */
#include "alarm_event_root_store.h"

#include "i_alarm_event_error_store.h"
#include "i_alarm_event_store.h"

#include <QDebug>
#include <QVariantMap>

#include <exception>
#include <utility>

namespace desktop::videowall {

namespace {
const QString kId = QStringLiteral("id");
const QString kStore = QStringLiteral("store");
const QString kError = QStringLiteral("error");
}  // namespace

AlarmEventRootStore::AlarmEventRootStore(std::shared_ptr<StoreContext> context, int windowLimit)
    : IAlarmEventRootStore(std::move(context)), _windowLimit(windowLimit) {
  _windows.setRoleNames({kId, kStore, kError});
}

QAbstractItemModel* AlarmEventRootStore::windows() {
  return &_windows;
}

void AlarmEventRootStore::openEvent(AlarmEvent event) {
  // Without a company set, no event can match, so each one ends in an error window.
  if (_companyId.isEmpty() || _companyId != event.companyId) {
    openInvalidEvent(Alarm::kOtherCompany);
    return;
  }
  if (_windowLimit != -1) {
    // Makes room before the new row is added: with a limit of 3 and 3 rows, the oldest goes and
    // the new one is the third again. The test for a row count above 0 ends the loop for a limit
    // of 0.
    while (_windows.count() > 0 && _windows.count() >= _windowLimit) {
      closeFirst();
    }
  }
  IAlarmEventStore* store = nullptr;
  try {
    store = context()->createStore<IAlarmEventStore>(this);
  } catch (const std::exception& e) {
    // Only a missing service gets here; the link is lost, but the program goes on.
    qCritical() << "Failed to open alarm event:" << e.what();
    return;
  }
  // Comes before addStore, so that whoever reacts to the new row finds a store that already has
  // its event.
  store->init(std::move(event));
  addStore(store, false);
}

void AlarmEventRootStore::openInvalidEvent(Alarm::Error error) {
  IAlarmEventErrorStore* store = nullptr;
  try {
    store = context()->createStore<IAlarmEventErrorStore>(this);
  } catch (const std::exception& e) {
    qCritical() << "Failed to open alarm event error:" << e.what();
    return;
  }
  store->setError(error);
  addStore(store, true);
}

// An id that is not in the list is ignored, so closing a window twice does no harm.
void AlarmEventRootStore::closeEvent(qint64 id) {
  // A copy of the rows: the store can still be read from it after its row is gone.
  const QVariantList rows = _windows.storage();
  for (qsizetype index = 0; index < rows.size(); ++index) {
    const QVariantMap row = rows[index].toMap();
    if (row.value(kId).toDouble() != static_cast<double>(id)) {
      continue;
    }
    _windows.remove(static_cast<int>(index));
    if (auto* store = row.value(kStore).value<QObject*>()) {
      // Deleted only after the row has left the list, and not at once, as the call may come from
      // code of that very window.
      store->deleteLater();
    }
    return;
  }
}

void AlarmEventRootStore::setCompanyID(QString id) {
  if (id == _companyId) {
    return;
  }
  qDebug() << "Setting company ID to" << id;
  // The windows belong to the company being left, error windows included. Setting the same id
  // again returns earlier and keeps them open.
  closeAll();
  _companyId = std::move(id);
}

void AlarmEventRootStore::closeAll() {
  while (_windows.count() > 0) {
    closeFirst();
  }
}

void AlarmEventRootStore::closeFirst() {
  if (_windows.count() == 0) {
    return;
  }
  closeEvent(static_cast<qint64>(_windows.get(0).value(kId).toDouble()));
}

void AlarmEventRootStore::addStore(AbstractStore* store, bool isError) {
  const quint64 id = _nextId++;
  // Ids are stored as double, and closeEvent compares them in that form.
  _windows.append({{kId, static_cast<double>(id)},
                   {kStore, QVariant::fromValue(static_cast<QObject*>(store))},
                   {kError, isError}});
  qInfo() << "Opened alarm-event window" << id << (isError ? "with an error" : "with an event");
}

}  // namespace desktop::videowall
