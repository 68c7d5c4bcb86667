/*
 * Stores rows as maps and presents their keys to Qt views as roles. m_roles maps a key to its
 * number and m_roleNames maps the number back; addRole() grows both together and nothing shrinks
 * them. The paths that store rows register their keys first or within the same reset, so every
 * stored key has a role. Changing calls check their arguments before they notify views, so a
 * refused call sends no signal.
 */
#include "qsyncable/qs_list_model.h"

#include <algorithm>

#include "log_category.h"
#include "same_value.h"

namespace {

// Fills a list of the caller's, not the model's, so a bad row found halfway leaves the model as it
// was.
bool toRows(const QVariantList& values, QList<QVariantMap>& rows) {
    rows.reserve(values.size());
    for (const QVariant& value : values) {
        if (!value.canConvert<QVariantMap>()) {
            qCWarning(lcQSyncable) << "QSListModel: a row is not a map:" << value;
            return false;
        }
        rows.append(value.toMap());
    }
    return true;
}

} // namespace

QSListModel::QSListModel(QObject* parent) : QAbstractListModel(parent) {}

int QSListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant QSListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const auto name = m_roleNames.constFind(role);
    if (name == m_roleNames.cend())
        return {};
    // A row that lacks this key gives an invalid value, as rows need not share the same keys.
    return m_rows.at(index.row()).value(QString::fromUtf8(*name));
}

QHash<int, QByteArray> QSListModel::roleNames() const {
    return m_roleNames;
}

int QSListModel::count() const {
    return int(m_rows.size());
}

void QSListModel::setRoleNames(const QStringList& names) {
    for (const QString& name : names)
        addRole(name);
}

QVariantList QSListModel::storage() const {
    QVariantList rows;
    rows.reserve(m_rows.size());
    for (const QVariantMap& row : m_rows)
        rows.append(row);
    return rows;
}

bool QSListModel::setStorage(const QVariantList& values) {
    QList<QVariantMap> rows;
    if (!toRows(values, rows))
        return false;
    const qsizetype before = m_rows.size();
    beginResetModel();
    m_rows = std::move(rows);
    for (const QVariantMap& row : std::as_const(m_rows))
        addRoles(row);
    endResetModel();
    if (m_rows.size() != before)
        Q_EMIT countChanged();
    return true;
}

QVariantMap QSListModel::get(int index) const {
    if (index < 0 || index >= m_rows.size())
        return {};
    return m_rows.at(index);
}

void QSListModel::clear() {
    if (m_rows.isEmpty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
    Q_EMIT countChanged();
}

bool QSListModel::append(const QVariantMap& row) {
    return insert(int(m_rows.size()), {row});
}

bool QSListModel::insert(int index, const QVariantList& values) {
    if (index < 0 || index > m_rows.size()) {
        qCWarning(lcQSyncable) << "QSListModel::insert: index" << index << "outside 0 to"
                               << m_rows.size();
        return false;
    }
    QList<QVariantMap> rows;
    if (!toRows(values, rows))
        return false;
    // Qt's insert notification needs at least one row, so an empty insert succeeds here without a
    // signal.
    if (rows.isEmpty())
        return true;
    for (const QVariantMap& row : std::as_const(rows))
        addRoles(row);
    // The last row is inclusive: three rows at index 2 are announced as 2 to 4.
    beginInsertRows(QModelIndex(), index, index + int(rows.size()) - 1);
    // Opens the whole gap with empty maps and then fills it, so the rows behind it shift once and
    // not once per row.
    m_rows.insert(index, rows.size(), QVariantMap());
    std::move(rows.begin(), rows.end(), m_rows.begin() + index);
    endInsertRows();
    Q_EMIT countChanged();
    return true;
}

bool QSListModel::remove(int index, int count) {
    // Comparing with size - count avoids the sum index + count, which could overflow for large
    // arguments.
    if (count < 1 || index < 0 || index > m_rows.size() - count) {
        qCWarning(lcQSyncable) << "QSListModel::remove:" << count << "rows at" << index
                               << "do not lie in" << m_rows.size() << "rows";
        return false;
    }
    beginRemoveRows(QModelIndex(), index, index + count - 1);
    m_rows.remove(index, count);
    endRemoveRows();
    Q_EMIT countChanged();
    return true;
}

bool QSListModel::move(int from, int to, int count) {
    const qsizetype size = m_rows.size();
    if (count < 1 || from < 0 || from > size - count || to < 0 || to > size - count) {
        qCWarning(lcQSyncable) << "QSListModel::move:" << count << "rows from" << from << "to" << to
                               << "do not lie in" << size << "rows";
        return false;
    }
    if (from == to)
        return true;
    // Qt names the destination by the row the moved block ends up in front of, counted before the
    // move.
    const int destination = to > from ? to + count : to;
    beginMoveRows(QModelIndex(), from, from + count - 1, QModelIndex(), destination);
    const auto rows = m_rows.begin();
    // Only the span between the old and new places rotates. With A B C D E, move(1, 3, 2) has
    // destination 5 and gives A D E B C; move(3, 1, 2) then takes the other branch and restores A
    // B C D E.
    if (to > from)
        std::rotate(rows + from, rows + from + count, rows + to + count);
    else
        std::rotate(rows + to, rows + from, rows + from + count);
    endMoveRows();
    return true;
}

bool QSListModel::set(int index, const QVariantMap& row) {
    if (!isRow(index, "set"))
        return false;
    QVariantMap& current = m_rows[index];
    QList<int> changedRoles;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        const auto old = current.constFind(it.key());
        if (old == current.cend() || !sameValue(*old, it.value())) {
            // The role must exist before the lookup, since value() would give 0, which is
            // Qt::DisplayRole, for an unknown key.
            addRole(it.key());
            changedRoles.append(m_roles.value(it.key()));
        }
    }
    // Keys the new row drops count as changed too, because data() will give an invalid value for
    // them.
    for (auto it = current.cbegin(); it != current.cend(); ++it) {
        if (!row.contains(it.key()))
            changedRoles.append(m_roles.value(it.key()));
    }
    if (changedRoles.isEmpty())
        return true;
    current = row;
    std::sort(changedRoles.begin(), changedRoles.end());
    const QModelIndex changed = createIndex(index, 0);
    Q_EMIT dataChanged(changed, changed, changedRoles);
    return true;
}

bool QSListModel::setProperty(int index, const QString& key, const QVariant& value) {
    if (!isRow(index, "setProperty"))
        return false;
    QVariantMap row = m_rows.at(index);
    row.insert(key, value);
    // Going through set() gives a new key its role and keeps an unchanged value from signalling.
    return set(index, row);
}

void QSListModel::addRoles(const QVariantMap& row) {
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        addRole(it.key());
}

void QSListModel::addRole(const QString& key) {
    if (m_roles.contains(key))
        return;
    // Roles are never removed, so the size is the next free offset: the first key gets
    // Qt::UserRole, the third Qt::UserRole + 2.
    const int role = Qt::UserRole + int(m_roles.size());
    m_roles.insert(key, role);
    m_roleNames.insert(role, key.toUtf8());
}

bool QSListModel::isRow(int index, const char* operation) const {
    if (index >= 0 && index < m_rows.size())
        return true;
    qCWarning(lcQSyncable).nospace().noquote() << "QSListModel::" << operation << ": no row " << index
                                     << " in " << m_rows.size() << " rows";
    return false;
}
