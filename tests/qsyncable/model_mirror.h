#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QVariantMap>

// Follows a model through its change signals alone, as a view does, and keeps its own copy of the
// rows, each with an identity that only an insertion or a reset gives out. When the signals are
// wrong (a move told twice or to the wrong place, a change not told), the copy no longer matches
// the model; when a row was removed and inserted again, its identity changed.
class ModelMirror {
public:
    explicit ModelMirror(QAbstractItemModel* model);

    QVariantList rows() const;
    QList<int> identities() const;
    int moves() const { return m_moves; }
    int insertions() const { return m_insertions; }
    int removals() const { return m_removals; }
    int resets() const { return m_resets; }
    // Keys whose value changed without being named in the roles of a dataChanged.
    const QStringList& untoldChanges() const { return m_untoldChanges; }

private:
    struct Row {
        int identity;
        QVariantMap values;
    };

    QVariantMap read(int row) const;
    void reload();

    QAbstractItemModel* m_model;
    QList<Row> m_rows;
    int m_nextIdentity = 0;
    int m_moves = 0;
    int m_insertions = 0;
    int m_removals = 0;
    int m_resets = 0;
    QStringList m_untoldChanges;
};
