/*
 * Builds a second copy of a model's rows from the signals it emits, so that a test can compare the
 * copy with the model. Removals and moves shift the stored rows without reading the model, while
 * inserted, changed and reset rows are read through data(). The counters and identities let a test
 * tell a move from a removal followed by an insertion.
 */
#include "model_mirror.h"

ModelMirror::ModelMirror(QAbstractItemModel* model) : m_model(model) {
    // The rows present at the start are read before a signal is connected, so they are not counted
    // as insertions or as a reset.
    reload();
    QObject::connect(model, &QAbstractItemModel::rowsInserted, model,
                     [this](const QModelIndex&, int first, int last) {
                         ++m_insertions;
                         for (int row = first; row <= last; ++row)
                             m_rows.insert(row, Row{m_nextIdentity++, read(row)});
                     });
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, model,
                     [this](const QModelIndex&, int first, int last) {
                         ++m_removals;
                         m_rows.remove(first, last - first + 1);
                     });
    QObject::connect(model, &QAbstractItemModel::rowsMoved, model,
                     [this](const QModelIndex&, int first, int last, const QModelIndex&, int destination) {
                         ++m_moves;
                         const int count = last - first + 1;
                         const QList<Row> block = m_rows.mid(first, count);
                         m_rows.remove(first, count);
                         // Qt counts the destination before the block is taken out, so a move down
                         // is shortened by the block's size. In a b c d e, row 0 moved with
                         // destination 4 goes in at 4 - 1 = 3, giving b c d a e.
                         const int at = destination > first ? destination - count : destination;
                         for (int k = 0; k < count; ++k)
                             m_rows.insert(at + k, block.at(k));
                     });
    QObject::connect(model, &QAbstractItemModel::modelReset, model, [this] {
        ++m_resets;
        reload();
    });
    QObject::connect(model, &QAbstractItemModel::dataChanged, model,
                     [this](const QModelIndex& topLeft, const QModelIndex& bottomRight,
                            const QList<int>& roles) {
                         const QHash<int, QByteArray> names = m_model->roleNames();
                         for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
                             const QVariantMap now = read(row);
                             const QVariantMap& before = m_rows.at(row).values;
                             // Both key sets are needed: a dropped key is missing from the new
                             // values and an added one from the old, where value() then gives an
                             // invalid QVariant.
                             QStringList keys = now.keys() + before.keys();
                             keys.removeDuplicates();
                             for (const QString& key : keys) {
                                 // An empty role list means that any role may have changed, so it
                                 // covers every key.
                                 if (before.value(key) == now.value(key) ||
                                     roles.isEmpty() || roles.contains(names.key(key.toUtf8())))
                                     continue;
                                 m_untoldChanges.append(key);
                             }
                             // before refers into m_rows, so the row is overwritten after the
                             // comparison has ended.
                             m_rows[row].values = now;
                         }
                     });
}

QVariantList ModelMirror::rows() const {
    QVariantList rows;
    for (const Row& row : m_rows)
        rows.append(row.values);
    return rows;
}

QList<int> ModelMirror::identities() const {
    QList<int> identities;
    for (const Row& row : m_rows)
        identities.append(row.identity);
    return identities;
}

QVariantMap ModelMirror::read(int row) const {
    QVariantMap values;
    const QModelIndex index = m_model->index(row, 0);
    const QHash<int, QByteArray> names = m_model->roleNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        const QVariant value = m_model->data(index, it.key());
        if (value.isValid())
            values.insert(QString::fromUtf8(it.value()), value);
    }
    return values;
}

void ModelMirror::reload() {
    // m_nextIdentity runs on across reloads, so a reset gives the rows identities that were not
    // used before.
    m_rows.clear();
    for (int row = 0; row < m_model->rowCount(); ++row)
        m_rows.append(Row{m_nextIdentity++, read(row)});
}
