/*
 * Turns the difference between two keyed lists into patches, and plays such patches on a model.
 * compare() indexes both lists by key and emits removes, moves, inserts and updates, each
 * positioned in the list as the earlier patches leave it, so the patches only fit in that order.
 * When the keys cannot be used, it compares rows by position and replaces the list if they differ.
 * patch() walks the patches twice, first against a running row count and then on the model, so a
 * refusal comes before the first change.
 */
#include "qsyncable/qs_diff_runner.h"

#include <algorithm>
#include <optional>
#include <vector>

#include <QHash>

#include "log_category.h"
#include "same_value.h"
#include "qsyncable/qs_list_model.h"

namespace {

// The key of every row, or nothing (after a warning) when the rows cannot be matched by key.
std::optional<QStringList> keysOf(const QVariantList& rows, const QString& keyField,
                                  const char* which) {
    QStringList keys;
    keys.reserve(rows.size());
    QHash<QString, qsizetype> seen;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QVariant& row = rows.at(i);
        const QVariantMap map = row.toMap();
        const auto key = map.constFind(keyField);
        if (!row.canConvert<QVariantMap>() || key == map.cend() || !key->isValid() ||
            !key->canConvert<QString>()) {
            qCWarning(lcQSyncable).nospace().noquote()
                << "QSDiffRunner: row " << i << " of the " << which << " list has no key field \""
                << keyField << "\"; the whole list is replaced";
            return std::nullopt;
        }
        // Keys are compared as text, so a number 1 and a string "1" match across the lists and
        // count as duplicates within one.
        const QString value = key->toString();
        if (const auto other = seen.constFind(value); other != seen.cend()) {
            qCWarning(lcQSyncable).nospace().noquote()
                << "QSDiffRunner: rows " << *other << " and " << i << " of the " << which
                << " list have the same key \"" << value << "\"; the whole list is replaced";
            return std::nullopt;
        }
        seen.insert(value, i);
        keys.append(value);
    }
    return keys;
}

QList<QSPatch> replaceAll(const QVariantList& from, const QVariantList& to) {
    QList<QSPatch> patches;
    // An empty old list gets no remove, because patch() refuses a remove of zero rows. Three rows
    // replaced by two give remove(0, 3) and then insert(0, both rows).
    if (!from.isEmpty())
        patches.append(QSPatch::createRemove(0, int(from.size())));
    if (!to.isEmpty())
        patches.append(QSPatch::createInsert(0, to));
    return patches;
}

// Marks the elements of a longest strictly increasing subsequence of `values`.
std::vector<bool> longestIncreasingRun(const std::vector<int>& values) {
    std::vector<int> tails;       // tails[k]: index of the smallest end of a run of length k + 1
    std::vector<int> previous(values.size(), -1);
    for (int i = 0; i < int(values.size()); ++i) {
        // The values behind tails rise strictly, which the binary search relies on. It finds the
        // first end not smaller than the new value, so an equal value replaces an end and does not
        // lengthen a run.
        const auto place = std::lower_bound(tails.begin(), tails.end(), values[i],
                                            [&](int index, int value) { return values[index] < value; });
        if (place != tails.begin())
            previous[i] = *(place - 1);
        if (place == tails.end())
            tails.push_back(i);
        else
            *place = i;
    }
    std::vector<bool> marked(values.size(), false);
    // Walks the links back from the end of the longest run. For 1, 2, 3, 0 the last value
    // overwrites tails[0], yet the walk from 3 still marks 1, 2 and 3.
    for (int i = tails.empty() ? -1 : tails.back(); i >= 0; i = previous[i])
        marked[i] = true;
    return marked;
}

std::optional<QSPatch> updateOf(int index, const QVariantMap& before, const QVariantMap& after) {
    QVariantMap changes;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const auto old = before.constFind(it.key());
        if (old == before.cend() || !sameValue(*old, it.value()))
            changes.insert(it.key(), it.value());
    }
    QStringList removedKeys;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key()))
            removedKeys.append(it.key());
    }
    if (changes.isEmpty() && removedKeys.isEmpty())
        return std::nullopt;
    return QSPatch::createUpdate(index, changes, removedKeys);
}

// Equal lists need no patch, whether or not their rows can be matched by key.
bool sameRows(const QVariantList& from, const QVariantList& to) {
    if (from.size() != to.size())
        return false;
    for (qsizetype i = 0; i < from.size(); ++i) {
        // Rows that are not maps would convert to empty maps and look equal, so they count as
        // different here. Of updateOf() only the presence of a patch matters.
        if (!from.at(i).canConvert<QVariantMap>() || !to.at(i).canConvert<QVariantMap>() ||
            updateOf(int(i), from.at(i).toMap(), to.at(i).toMap()))
            return false;
    }
    return true;
}

} // namespace

QList<QSPatch> QSDiffRunner::compare(const QVariantList& from, const QVariantList& to) const {
    const std::optional<QStringList> fromKeys = keysOf(from, m_keyField, "old");
    // The new list is checked only when the old one passed, so one call logs at most one warning.
    const std::optional<QStringList> toKeys = fromKeys ? keysOf(to, m_keyField, "new") : std::nullopt;
    if (!fromKeys || !toKeys)
        return sameRows(from, to) ? QList<QSPatch>() : replaceAll(from, to);

    QHash<QString, int> fromIndex;
    for (int i = 0; i < fromKeys->size(); ++i)
        fromIndex.insert(fromKeys->at(i), i);
    QHash<QString, int> toIndex;
    for (int i = 0; i < toKeys->size(); ++i)
        toIndex.insert(toKeys->at(i), i);

    QList<QSPatch> patches;

    // Removes, from the back so that the positions of earlier rows still hold.
    for (int i = int(fromKeys->size()) - 1; i >= 0;) {
        if (toIndex.contains(fromKeys->at(i))) {
            --i;
            continue;
        }
        // Neighbouring rows to drop share one patch: A B C D reduced to A D gives last = 2, then i
        // = 0, and so remove(1, 2).
        const int last = i;
        while (i >= 0 && !toIndex.contains(fromKeys->at(i)))
            --i;
        patches.append(QSPatch::createRemove(i + 1, last - i));
    }

    // Moves. `work` is the list as the patches so far leave it; `order` the same rows in target order.
    QStringList work;
    for (const QString& key : *fromKeys) {
        if (toIndex.contains(key))
            work.append(key);
    }
    QStringList order;
    QHash<QString, int> orderIndex;
    for (const QString& key : *toKeys) {
        if (fromIndex.contains(key)) {
            orderIndex.insert(key, int(order.size()));
            order.append(key);
        }
    }
    std::vector<int> targetPositions;
    targetPositions.reserve(work.size());
    // work and order hold the same keys, those found in both lists, so each lookup succeeds and
    // the positions form a permutation.
    for (const QString& key : std::as_const(work))
        targetPositions.push_back(orderIndex.value(key));
    const std::vector<bool> staysInWork = longestIncreasingRun(targetPositions);
    std::vector<bool> stays(order.size(), false);
    for (int i = 0; i < int(work.size()); ++i)
        stays[targetPositions[i]] = staysInWork[i];

    // Every row that does not stay goes right after its predecessor in target order. The rows placed
    // so far and the staying rows are then always in target order among themselves.
    for (int i = 0; i < int(order.size());) {
        if (stays[i]) {
            ++i;
            continue;
        }
        const int source = int(work.indexOf(order.at(i)));
        int length = 1;
        // Rows adjacent in both work and target order travel as one block; a staying row ends it,
        // as it must keep its place.
        while (i + length < order.size() && !stays[i + length] && source + length < work.size() &&
               work.at(source + length) == order.at(i + length))
            ++length;
        const int predecessor = i == 0 ? -1 : int(work.indexOf(order.at(i - 1)));
        // Taking out a block that lies before its predecessor shifts the predecessor back by
        // length. For A B C D to C D A B, C and D stay, the block A B has source 0 and length 2, D
        // sits at 3, and the target is 3 - 2 + 1 = 2.
        const int target = source > predecessor ? predecessor + 1 : predecessor - length + 1;
        if (target != source) {
            patches.append(QSPatch::createMove(source, target, length));
            // Repeats the move on work, so that later indexOf() calls give the positions the model
            // will have when the next patch is applied.
            const QStringList block = work.mid(source, length);
            work.remove(source, length);
            for (int k = 0; k < length; ++k)
                work.insert(target + k, block.at(k));
        }
        i += length;
    }

    // Inserts, in target order: each lands where the target list has it.
    for (int i = 0; i < toKeys->size();) {
        if (fromIndex.contains(toKeys->at(i))) {
            ++i;
            continue;
        }
        // The target rows before first are in place by now, so its target index is also the
        // insertion point. A D turned into A B C D gives insert(1, B and C).
        const int first = i;
        while (i < toKeys->size() && !fromIndex.contains(toKeys->at(i)))
            ++i;
        patches.append(QSPatch::createInsert(first, to.mid(first, i - first)));
    }

    // Updates of the rows that stayed, at their final positions.
    for (int i = 0; i < toKeys->size(); ++i) {
        const auto source = fromIndex.constFind(toKeys->at(i));
        if (source == fromIndex.cend())
            continue;
        // Compares the original rows, found through fromIndex, since none of the earlier patches
        // alters a row's content.
        if (auto update = updateOf(i, from.at(*source).toMap(), to.at(i).toMap()))
            patches.append(*update);
    }
    return patches;
}

bool QSDiffRunner::patch(QSListModel* model, const QList<QSPatch>& patches) const {
    if (model == nullptr) {
        qCWarning(lcQSyncable) << "QSDiffRunner::patch: no model";
        return false;
    }
    // Follows the row count the model would have after each patch, so a later patch is judged
    // against the list it will meet.
    qsizetype size = model->count();
    for (const QSPatch& patch : patches) {
        bool fits = false;
        switch (patch.type()) {
        case QSPatch::Null:
            break;
        case QSPatch::Insert:
            fits = patch.from() >= 0 && patch.from() <= size && patch.count() == patch.rows().size() &&
                   std::all_of(patch.rows().cbegin(), patch.rows().cend(),
                               [](const QVariant& row) { return row.canConvert<QVariantMap>(); });
            size += patch.count();
            break;
        case QSPatch::Remove:
            fits = patch.count() >= 1 && patch.from() >= 0 && patch.from() <= size - patch.count();
            size -= patch.count();
            break;
        case QSPatch::Move:
            fits = patch.count() >= 1 && patch.from() >= 0 && patch.from() <= size - patch.count() &&
                   patch.to() >= 0 && patch.to() <= size - patch.count();
            break;
        case QSPatch::Update:
            fits = patch.from() >= 0 && patch.from() < size;
            break;
        }
        if (!fits) {
            qCWarning(lcQSyncable) << "QSDiffRunner::patch: refused, this patch does not fit the model:"
                                   << patch;
            return false;
        }
    }
    for (const QSPatch& patch : patches) {
        switch (patch.type()) {
        case QSPatch::Null:
            break;
        case QSPatch::Insert:
            model->insert(patch.from(), patch.rows());
            break;
        case QSPatch::Remove:
            model->remove(patch.from(), patch.count());
            break;
        case QSPatch::Move:
            model->move(patch.from(), patch.to(), patch.count());
            break;
        case QSPatch::Update: {
            // set() replaces the whole row, so the patch is laid over the present one and the keys
            // it does not name survive.
            QVariantMap row = model->get(patch.from());
            for (const QString& key : patch.removedKeys())
                row.remove(key);
            row.insert(patch.changes());
            model->set(patch.from(), row);
            break;
        }
        }
    }
    return true;
}
