#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// A list model whose rows are string-keyed maps. Every key becomes a role of that name; roles are
// numbered from Qt::UserRole in the order their keys first appear and keep their numbers for the
// model's lifetime, so a role stays valid when the rows change. A view reads the role names when it
// attaches: keys that first appear later are not seen by views attached before, so models whose
// views attach early name their roles up front (setRoleNames).
//
// Changing calls with an index or a row that does not fit the model change nothing, log a warning
// on the "qsyncable" category and return false.
class QSListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit QSListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const;

    // Gives roles to `names`, in this order, before any row brings them; names that already have a
    // role keep it.
    void setRoleNames(const QStringList& names);

    // All rows, as a list of maps.
    QVariantList storage() const;
    // Replaces all rows at once (a model reset). Every element must be a map; otherwise nothing
    // changes and the result is false.
    bool setStorage(const QVariantList& rows);

    // The row at `index`; an empty map when there is none.
    Q_INVOKABLE QVariantMap get(int index) const;
    Q_INVOKABLE void clear();
    Q_INVOKABLE bool append(const QVariantMap& row);
    // Inserts `rows` (maps) so that the first of them lands at `index` (0 to count).
    Q_INVOKABLE bool insert(int index, const QVariantList& rows);
    Q_INVOKABLE bool remove(int index, int count = 1);
    // Moves `count` rows starting at `from` so that the first of them lands at `to`, an index of the
    // list after the move.
    Q_INVOKABLE bool move(int from, int to, int count = 1);
    // Replaces the row at `index` with `row`; views are told which roles changed value.
    Q_INVOKABLE bool set(int index, const QVariantMap& row);
    // Sets one key of the row at `index`.
    Q_INVOKABLE bool setProperty(int index, const QString& key, const QVariant& value);
    using QObject::setProperty;

signals:
    void countChanged();

private:
    void addRoles(const QVariantMap& row);
    void addRole(const QString& key);
    bool isRow(int index, const char* operation) const;

    QList<QVariantMap> m_rows;
    QHash<int, QByteArray> m_roleNames;
    QHash<QString, int> m_roles;
};
