#pragma once

#include <QDebug>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// One step that turns a list of map rows into another. Patches address rows by position, never by
// key: a list of patches is a plain value that can be kept (an undo command holds two of them) and
// applied later to a model that holds the list the patches were computed from.
class QSPatch {
public:
    enum Type { Null, Insert, Remove, Move, Update };

    // A null patch: it changes nothing and QSDiffRunner::patch refuses it.
    QSPatch() = default;

    // Inserts `rows` (maps) so that the first of them lands at `index`.
    static QSPatch createInsert(int index, const QVariantList& rows);
    // Removes `count` rows starting at `from`.
    static QSPatch createRemove(int from, int count = 1);
    // Moves `count` rows starting at `from` so that the first of them lands at `to`, an index of the
    // list as it is after the move.
    static QSPatch createMove(int from, int to, int count = 1);
    // Writes the values of `changes` into the row at `index` and drops the keys `removedKeys` from
    // it. Keys that the patch does not name keep their values.
    static QSPatch createUpdate(int index, const QVariantMap& changes,
                                const QStringList& removedKeys = {});

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Null; }
    // First row the patch touches: the insertion point, the first removed or moved row, the updated row.
    int from() const { return m_from; }
    // Where a move puts its first row; equals from() for the other kinds.
    int to() const { return m_to; }
    // Number of rows inserted, removed, moved or updated.
    int count() const { return m_count; }
    // The rows an insert adds.
    const QVariantList& rows() const { return m_rows; }
    // The values an update writes, and the keys it drops.
    const QVariantMap& changes() const { return m_changes; }
    const QStringList& removedKeys() const { return m_removedKeys; }

    friend bool operator==(const QSPatch&, const QSPatch&) = default;

private:
    Type m_type = Null;
    int m_from = 0;
    int m_to = 0;
    int m_count = 0;
    QVariantList m_rows;
    QVariantMap m_changes;
    QStringList m_removedKeys;
};

QDebug operator<<(QDebug debug, const QSPatch& patch);
