/*
 * Builds patches through one factory per kind and prints them for log messages. Each factory
 * leaves the fields its kind does not use at their defaults, so two patches built from equal
 * arguments compare equal. The factories accept their arguments unchecked; QSDiffRunner::patch
 * tests them against a model.
 */
#include "qsyncable/qs_patch.h"

QSPatch QSPatch::createInsert(int index, const QVariantList& rows) {
    QSPatch patch;
    patch.m_type = Insert;
    patch.m_from = index;
    patch.m_to = index;
    // Derived from rows so that the two agree, which QSDiffRunner::patch requires of an insert.
    patch.m_count = int(rows.size());
    patch.m_rows = rows;
    return patch;
}

QSPatch QSPatch::createRemove(int from, int count) {
    QSPatch patch;
    patch.m_type = Remove;
    patch.m_from = from;
    patch.m_to = from;
    patch.m_count = count;
    return patch;
}

QSPatch QSPatch::createMove(int from, int to, int count) {
    QSPatch patch;
    patch.m_type = Move;
    patch.m_from = from;
    patch.m_to = to;
    patch.m_count = count;
    return patch;
}

QSPatch QSPatch::createUpdate(int index, const QVariantMap& changes, const QStringList& removedKeys) {
    QSPatch patch;
    patch.m_type = Update;
    patch.m_from = index;
    patch.m_to = index;
    patch.m_count = 1;
    patch.m_changes = changes;
    patch.m_removedKeys = removedKeys;
    return patch;
}

QDebug operator<<(QDebug debug, const QSPatch& patch) {
    // Restores the caller's spacing setting on return, which nospace() changes for this output.
    const QDebugStateSaver saver(debug);
    debug.nospace();
    switch (patch.type()) {
    case QSPatch::Null:
        return debug << "QSPatch(null)";
    case QSPatch::Insert:
        return debug << "QSPatch(insert at " << patch.from() << ": " << patch.rows() << ')';
    case QSPatch::Remove:
        return debug << "QSPatch(remove " << patch.count() << " at " << patch.from() << ')';
    case QSPatch::Move:
        return debug << "QSPatch(move " << patch.count() << " from " << patch.from() << " to "
                     << patch.to() << ')';
    case QSPatch::Update:
        return debug << "QSPatch(update " << patch.from() << ": " << patch.changes() << " without "
                     << patch.removedKeys() << ')';
    }
    return debug;
}
