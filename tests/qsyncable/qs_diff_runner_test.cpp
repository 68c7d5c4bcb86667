/*
 * Checks that the patches computed from two lists of rows turn the first into the second, both in
 * the stored rows and in the signals a view would receive. Watched::follow is the main path: it
 * compares the model's rows with a target, applies the patches, then checks storage, mirror, move
 * count and identities. Table-driven and random lists go through it forward and back; further
 * tests cover lists that cannot be matched by key and patches that must be refused. An expected
 * warning has to be taken from the capture before its Watched ends, or the destructor fails the
 * test.
 */
#include "qsyncable/qs_diff_runner.h"

#include <algorithm>
#include <optional>
#include <random>

#include <QAbstractItemModelTester>
#include <QHash>
#include <QSignalSpy>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "message_capture.h"
#include "model_mirror.h"
#include "qsyncable/qs_list_model.h"

// googletest finds this through argument-dependent lookup when it prints a patch, so it stands
// beside QSPatch and outside the unnamed namespace.
void PrintTo(const QSPatch& patch, std::ostream* out) {
    QString text;
    QDebug(&text) << patch;
    *out << text.toStdString();
}

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Rows from a compact description: "a" is {"id": "a", "v": "a"}; "a*" changes v; "a+" adds the key
// "extra"; "a-" has no v.
QVariantList rows(const QString& description) {
    QVariantList list;
    for (const QString& token : description.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The key is the first character alone, so a suffix changes the row but not its key: "a*"
        // still has id "a", with v "a*".
        const QString id = token.left(1);
        QVariantMap row{{"id", id}, {"v", id}};
        if (token.endsWith(QLatin1Char('*')))
            row.insert("v", id + "*");
        if (token.endsWith(QLatin1Char('+')))
            row.insert("extra", 1);
        if (token.endsWith(QLatin1Char('-')))
            row.remove("v");
        list.append(row);
    }
    return list;
}

std::string text(const QVariantList& list) {
    QString out;
    QDebug(&out) << list;
    return out.toStdString();
}

// Rows are equal only with equal keys and values of equal types.
bool sameRows(const QVariantList& a, const QVariantList& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QVariantMap x = a.at(i).toMap();
        const QVariantMap y = b.at(i).toMap();
        // QMap keeps its keys sorted, so the key lists compare equal whatever the order of
        // insertion.
        if (x.keys() != y.keys())
            return false;
        for (auto it = x.cbegin(); it != x.cend(); ++it) {
            // QVariant's own comparison converts between number types and finds 2 equal to 2.0, so
            // the types are compared as well.
            if (it->metaType() != y.value(it.key()).metaType() || *it != y.value(it.key()))
                return false;
        }
    }
    return true;
}

QSDiffRunner runner() {
    QSDiffRunner runner;
    runner.setKeyField("id");
    return runner;
}

// A model with the model tester and a signal mirror attached. Every warning is a fault unless the
// test takes it.
struct Watched {
    explicit Watched(const QVariantList& initial) {
        // The rows go in before the tester and the mirror attach, so the mirror does not count the
        // initial load as a reset or an insertion.
        model.setStorage(initial);
        tester.emplace(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
        mirror.emplace(&model);
    }
    // The body runs before the members are destroyed, so it still sees the warnings that the test
    // left behind.
    ~Watched() { EXPECT_THAT(messages.messages(), IsEmpty()); }

    // Brings the model from its rows to `target` and checks the outcome; returns the patches used.
    // Unless the lists cannot be matched by key, rows that keep their key keep their identity.
    QList<QSPatch> follow(const QVariantList& target, bool matchedByKey = true) {
        const QVariantList before = model.storage();
        const QList<int> identities = mirror->identities();
        QHash<QString, int> identityOf;
        // This map needs unique keys: with a duplicate the later row overwrites the earlier, and a
        // row without an id is filed under an empty string. Callers with such lists pass
        // matchedByKey as false.
        for (qsizetype i = 0; i < before.size(); ++i)
            identityOf.insert(before.at(i).toMap().value("id").toString(), identities.at(i));
        // The mirror counts moves over its whole life and follow may run again on the same mirror,
        // so the difference is what belongs to this call.
        const int moves = mirror->moves();

        const QList<QSPatch> patches = runner().compare(before, target);
        EXPECT_TRUE(runner().patch(&model, patches));

        EXPECT_TRUE(sameRows(model.storage(), target))
            << text(model.storage()) << " instead of " << text(target);
        // Correct storage is not enough: a wrong or absent signal would leave the mirror's rows
        // different from the model's.
        EXPECT_EQ(mirror->rows(), model.storage());
        EXPECT_THAT(mirror->untoldChanges(), IsEmpty());
        const auto movePatches = std::count_if(patches.cbegin(), patches.cend(),
                                               [](const QSPatch& p) { return p.type() == QSPatch::Move; });
        // A Move patch for a block of rows must be announced as one move, not as one per row.
        EXPECT_EQ(mirror->moves() - moves, movePatches);
        // Rows that kept their key kept their identity: they were never removed and inserted again.
        const QList<int> after = mirror->identities();
        for (qsizetype i = 0; i < target.size(); ++i) {
            const auto kept = identityOf.constFind(target.at(i).toMap().value("id").toString());
            // Keys that are new in the target have no earlier identity and are passed over.
            if (matchedByKey && kept != identityOf.cend()) {
                EXPECT_EQ(after.at(i), *kept) << "row " << i;
            }
        }
        return patches;
    }

    // Declared first so that it is in place before the tester attaches. Members are destroyed in
    // reverse order, so the mirror and the tester go before the model they watch, and the capture
    // goes last.
    MessageCapture messages;
    QSListModel model;
    std::optional<QAbstractItemModelTester> tester;
    std::optional<ModelMirror> mirror;
};

// One case of the table: patches is the number expected on the way forward, and exactly, when set,
// fixes the list itself. In Swap, moving row 1 to 2 or row 2 to 1 gives the same rows, and the
// case checks just the count.
struct Transition {
    const char* name;
    QString from;
    QString to;
    int patches;
    std::optional<QList<QSPatch>> exactly = std::nullopt;
};

void PrintTo(const Transition& transition, std::ostream* out) {
    *out << transition.name;
}

class ListTransition : public testing::TestWithParam<Transition> {};

// The way back runs on the same Watched, so it starts from the rows that the forward patches
// produced. Its outcome is checked by follow, but not its number of patches.
TEST_P(ListTransition, ReachesTargetAndBack) {
    const Transition& transition = GetParam();
    const QVariantList from = rows(transition.from);
    const QVariantList to = rows(transition.to);
    Watched watched(from);

    const QList<QSPatch> forward = watched.follow(to);
    EXPECT_EQ(forward.size(), transition.patches) << testing::PrintToString(forward);
    if (transition.exactly) {
        EXPECT_EQ(forward, *transition.exactly);
    }
    // The way back, as an undo command keeps it.
    watched.follow(from);
}

// In Mixed, b and d go in two removals, x and y come in two insertions, and f and e are updated.
// The kept rows a c e f must become f c a e; two of them can stay in order, so two move, and 2 + 2
// + 2 + 2 = 8. The names become part of the test names, so they must be unique and hold no spaces
// or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, ListTransition,
    testing::Values(
        Transition{"EmptyToEmpty", "", "", 0},
        Transition{"SameList", "a b c", "a b c", 0},
        Transition{"EmptyToRows", "", "a b c", 1, QList{QSPatch::createInsert(0, rows("a b c"))}},
        Transition{"RowsToEmpty", "a b c", "", 1, QList{QSPatch::createRemove(0, 3)}},
        Transition{"InsertInMiddle", "a b c", "a x b c", 1, QList{QSPatch::createInsert(1, rows("x"))}},
        Transition{"InsertAtEnd", "a b", "a b x y", 1, QList{QSPatch::createInsert(2, rows("x y"))}},
        Transition{"InsertTwoPlaces", "a b c", "x a b y c", 2},
        Transition{"RemoveInMiddle", "a b c d", "a d", 1, QList{QSPatch::createRemove(1, 2)}},
        Transition{"RemoveThreePlaces", "a b c d e", "b d", 3},
        Transition{"MoveForward", "a b c d e", "b c d a e", 1, QList{QSPatch::createMove(0, 3)}},
        Transition{"MoveBackward", "a b c d e", "a e b c d", 1, QList{QSPatch::createMove(4, 1)}},
        Transition{"MoveToEnd", "a b c d e", "a c d e b", 1, QList{QSPatch::createMove(1, 4)}},
        Transition{"Swap", "a b c d", "a c b d", 1},
        Transition{"RotateByOne", "a b c d e", "b c d e a", 1, QList{QSPatch::createMove(0, 4)}},
        Transition{"RotateByBlock", "a b c d e f", "e f a b c d", 1, QList{QSPatch::createMove(4, 0, 2)}},
        Transition{"Reverse", "a b c d e", "e d c b a", 4},
        Transition{"Change", "a b c", "a b* c", 1,
                   QList{QSPatch::createUpdate(1, QVariantMap{{"v", "b*"}})}},
        Transition{"KeysAddedAndDropped", "a b", "a+ b-", 2,
                   QList{QSPatch::createUpdate(0, QVariantMap{{"extra", 1}}),
                         QSPatch::createUpdate(1, QVariantMap{}, QStringList{"v"})}},
        Transition{"Disjoint", "a b", "c d", 2},
        Transition{"Mixed", "a b c d e f", "x f* c a y e+", 8},
        Transition{"MovedAndChanged", "a b c", "c* a b", 2}),
    [](const testing::TestParamInfo<Transition>& info) { return info.param.name; });

TEST(QSDiffRunner, DuplicateKeysAreNotMatchedAndTheWholeListIsReplaced) {
    const struct {
        QString from;
        QString to;
        const char* warning;
    } cases[] = {
        {"a b c", "a b a", "rows 0 and 2 of the new list have the same key \"a\""},
        {"a b b", "a b", "rows 1 and 2 of the old list have the same key \"b\""},
        {"", "c c", "rows 0 and 1 of the new list have the same key \"c\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from.toStdString() + " -> " + c.to.toStdString());
        const QVariantList from = rows(c.from);
        const QVariantList to = rows(c.to);
        Watched watched(from);

        const QList<QSPatch> patches = watched.follow(to, false);
        // Exactly one warning is expected, and take empties the capture, so the destructor of
        // Watched finds nothing left.
        EXPECT_THAT(watched.messages.take(), ElementsAre(HasSubstr(c.warning)));
        QList<QSPatch> replacement;
        // An empty old list gets no removal, since patch refuses to remove zero rows. For "a b c"
        // the expected list is a removal of 3 rows at 0, then an insertion of the whole new list
        // at 0.
        if (!from.isEmpty())
            replacement.append(QSPatch::createRemove(0, int(from.size())));
        replacement.append(QSPatch::createInsert(0, to));
        EXPECT_EQ(patches, replacement);
    }
}

TEST(QSDiffRunner, EqualListsWithDuplicateKeysNeedNoPatch) {
    MessageCapture messages;
    // An empty result does not mean silence: the duplicate key is reported even when the lists are
    // equal.
    EXPECT_THAT(runner().compare(rows("a a"), rows("a a")), IsEmpty());
    EXPECT_THAT(messages.messages(), ElementsAre(HasSubstr("same key \"a\"")));
}

TEST(QSDiffRunner, RowsWithoutKeyAreNotMatched) {
    const QVariantList from = rows("a b");
    // The first new row has the key of an old one, yet a single row without a key is enough to
    // have the whole list replaced.
    const QVariantList to{QVariantMap{{"id", "a"}}, QVariantMap{{"name", "no id"}}};
    Watched watched(from);

    EXPECT_EQ(watched.follow(to, false),
              (QList{QSPatch::createRemove(0, 2), QSPatch::createInsert(0, to)}));
    EXPECT_THAT(watched.messages.take(),
                ElementsAre(HasSubstr("row 1 of the new list has no key field \"id\"")));
}

TEST(QSDiffRunner, WithoutKeyFieldNothingIsMatched) {
    MessageCapture messages;
    // This runner has had no setKeyField call, so even the unchanged row a is removed and inserted
    // again.
    const QList<QSPatch> patches = QSDiffRunner().compare(rows("a"), rows("a b"));
    EXPECT_EQ(patches, (QList{QSPatch::createRemove(0, 1), QSPatch::createInsert(0, rows("a b"))}));
    EXPECT_THAT(messages.messages(), ElementsAre(HasSubstr("has no key field")));
}

TEST(QSDiffRunner, NumericKeysMatchAndValueTypesCount) {
    // Keys compare as text, values by type: 2 and 2.0 are different values.
    const QVariantList from{QVariantMap{{"id", 1.0}, {"n", 2}}, QVariantMap{{"id", 2.0}, {"n", 3}}};
    const QVariantList to{QVariantMap{{"id", 2.0}, {"n", 3}}, QVariantMap{{"id", 1.0}, {"n", 2.0}}};
    Watched watched(from);

    // A patch's index refers to the list as the earlier patches leave it: row 0 moves to 1, and
    // the update then finds it there. Its n goes from the int 2 to the double 2.0, so the new
    // value is written although the numbers are equal.
    EXPECT_EQ(watched.follow(to), (QList{QSPatch::createMove(0, 1),
                                          QSPatch::createUpdate(1, QVariantMap{{"n", 2.0}})}));
}

TEST(QSDiffRunner, ObjectValuesCompareByIdentity) {
    QObject first;
    QObject second;
    const auto windows = [](QObject* store) {
        return QVariantList{QVariantMap{{"id", 0.0}, {"store", QVariant::fromValue(store)}}};
    };
    EXPECT_THAT(runner().compare(windows(&first), windows(&first)), IsEmpty());
    Watched watched(windows(&first));
    // Both lists hold id 0.0, so the row is matched by key and the changed pointer leads to an
    // update, not to a removal and an insertion.
    EXPECT_EQ(watched.follow(windows(&second)),
              (QList{QSPatch::createUpdate(0, QVariantMap{{"store", QVariant::fromValue(&second)}})}));
    EXPECT_EQ(watched.model.get(0).value("store").value<QObject*>(), &second);
}

TEST(QSDiffRunner, UpdateWritesOnlyTheKeysItCarries) {
    const QVariantMap cell{{"id", "c1"}, {"type", 2}, {"rowSpan", 2}, {"columnSpan", 3}};
    const QVariantMap cleared{{"id", "c9"}, {"type", 0}};
    Watched watched({cell});
    QSignalSpy changes(&watched.model, &QAbstractItemModel::dataChanged);

    // cleared has no rowSpan or columnSpan and the patch names no key to drop, so these keep their
    // values 2 and 3 while id and type are overwritten. An update given directly may thus change
    // the key field too.
    EXPECT_TRUE(runner().patch(&watched.model, {QSPatch::createUpdate(0, cleared)}));
    EXPECT_EQ(watched.model.get(0),
              (QVariantMap{{"id", "c9"}, {"type", 0}, {"rowSpan", 2}, {"columnSpan", 3}}));
    ASSERT_EQ(changes.size(), 1);
    const QHash<int, QByteArray> names = watched.model.roleNames();
    QList<QByteArray> changed;
    // The third argument of dataChanged holds the role numbers, which are turned into key names
    // for the comparison.
    for (int role : changes.at(0).at(2).value<QList<int>>())
        changed.append(names.value(role));
    EXPECT_THAT(changed, testing::UnorderedElementsAre("id", "type"));

    EXPECT_TRUE(runner().patch(&watched.model, {QSPatch::createUpdate(0, cell)}));
    EXPECT_EQ(watched.model.get(0), cell);
    EXPECT_EQ(watched.mirror->rows(), watched.model.storage());
}

TEST(QSDiffRunner, StoredPatchListsUndoAndRedo) {
    const QVariantList original = rows("a b c d e");
    const QVariantList edited = rows("e* a x c b");
    QSListModel model;
    model.setStorage(original);
    // An undo command keeps both lists as values, computed before either is applied.
    const QVariant redo = QVariant::fromValue(runner().compare(original, edited));
    const QVariant undo = QVariant::fromValue(runner().compare(edited, original));

    // The second round reuses both stored lists on the undone rows, so applying a list must not
    // use it up or alter it.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(runner().patch(&model, redo.value<QList<QSPatch>>()));
        EXPECT_TRUE(sameRows(model.storage(), edited));
        ASSERT_TRUE(runner().patch(&model, undo.value<QList<QSPatch>>()));
        EXPECT_TRUE(sameRows(model.storage(), original));
    }
}

// The model has three rows, so rows are numbered 0 to 2 and an insertion may go at 0 to 3.
// Removing 2 rows at 2 would need a row 3, and moving 2 rows from 0 to 2 would put the second of
// them at 3.
TEST(QSDiffRunner, PatchThatDoesNotFitChangesNothing) {
    const struct {
        const char* name;
        QList<QSPatch> patches;
    } cases[] = {
        {"null patch", {QSPatch()}},
        {"remove past the end", {QSPatch::createRemove(2, 2)}},
        {"remove nothing", {QSPatch::createRemove(0, 0)}},
        {"insert past the end", {QSPatch::createInsert(4, rows("x"))}},
        {"insert a non-map", {QSPatch::createInsert(0, {QVariant(5)})}},
        {"move past the end", {QSPatch::createMove(0, 2, 2)}},
        {"update past the end", {QSPatch::createUpdate(3, {{"v", 1}})}},
        // The first patch fits; the second only fits the model before the first.
        {"second patch misfits", {QSPatch::createRemove(0, 2), QSPatch::createUpdate(1, {{"v", 1}})}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Watched watched(rows("a b c"));
        QSignalSpy inserted(&watched.model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&watched.model, &QAbstractItemModel::rowsRemoved);

        EXPECT_FALSE(runner().patch(&watched.model, c.patches));
        EXPECT_EQ(watched.model.storage(), rows("a b c"));
        // No row may be touched unless the whole list fits. In the last case the removal of two
        // rows fits but leaves one, so the update of row 1 does not, and the removal must not be
        // announced either.
        EXPECT_EQ(inserted.size() + removed.size(), 0);
        EXPECT_THAT(watched.messages.take(), ElementsAre(HasSubstr("does not fit the model")));
    }
    MessageCapture messages;
    // A null model is refused with a warning even when there is no patch to apply.
    EXPECT_FALSE(runner().patch(nullptr, {}));
    EXPECT_THAT(messages.messages(), ElementsAre(HasSubstr("no model")));
}

// Fewest single-row moves that sort a permutation: its length less its longest increasing run,
// found here the plain quadratic way.
int fewestMoves(const QList<int>& order) {
    // longest[i] is the length of the longest increasing run that ends at i, where a run may skip
    // elements. For 2 1 3 0 the lengths are 1, 1, 2 and 1, so best is 2 and 4 - 2 = 2 rows must
    // move. An empty order gives 0.
    QList<int> longest(order.size(), 1);
    int best = 0;
    for (qsizetype i = 0; i < order.size(); ++i) {
        for (qsizetype j = 0; j < i; ++j) {
            if (order.at(j) < order.at(i))
                longest[i] = std::max(longest.at(i), longest.at(j) + 1);
        }
        best = std::max(best, longest.at(i));
    }
    return int(order.size()) - best;
}

TEST(QSDiffRunner, RandomListsReachTheirTargetWithFewestMoves) {
    // The fixed seed makes the same build draw the same lists on each run, so a failing round can
    // be repeated.
    std::mt19937 random(20261216);
    // The remainder lies in 0 to 99, so 60 percent accepts 0 to 59.
    const auto chance = [&](int percent) { return int(random() % 100) < percent; };
    // Takes each of the twelve letters at most once, so keys are unique within a list and follow
    // can match by key. The list may be empty.
    const auto randomList = [&] {
        QStringList keys;
        for (char key = 'a'; key <= 'l'; ++key) {
            if (chance(60))
                keys.append(QString(QLatin1Char(key)));
        }
        std::shuffle(keys.begin(), keys.end(), random);
        return keys;
    };
    for (int round = 0; round < 300; ++round) {
        const QStringList fromKeys = randomList();
        const QStringList toKeys = randomList();
        QVariantList from;
        for (const QString& key : fromKeys)
            from.append(QVariantMap{{"id", key}, {"v", int(random() % 3)}, {"w", key}});
        QVariantList to;
        for (const QString& key : toKeys) {
            // v has three possible values, so a kept row may or may not change. Leaving out w,
            // which the old rows have, tests dropped keys, and x tests added ones.
            QVariantMap row{{"id", key}, {"v", int(random() % 3)}};
            if (chance(70))
                row.insert("w", key);
            if (chance(10))
                row.insert("x", 1.5);
            to.append(row);
        }
        SCOPED_TRACE(text(from) + " -> " + text(to));
        Watched watched(from);

        const QList<QSPatch> forward = watched.follow(to);
        QList<int> order;  // target positions of the kept rows, in their old order
        // The positions count inserted rows too, which does no harm because fewestMoves looks at
        // their order alone. From a b c to c x a, the kept rows a and c give 2 and 0, so one row
        // must move.
        for (const QString& key : fromKeys) {
            if (toKeys.contains(key))
                order.append(int(toKeys.indexOf(key)));
        }
        int movedRows = 0;
        for (const QSPatch& patch : forward) {
            // Rows are counted here, not patches, because one patch can move a block while
            // fewestMoves counts single rows.
            if (patch.type() == QSPatch::Move)
                movedRows += patch.count();
        }
        EXPECT_EQ(movedRows, fewestMoves(order));
        watched.follow(from);
    }
}

} // namespace
