/*
 * Tests a list model that stores its rows as maps and serves their keys as roles. The fixture
 * keeps a message capture, Qt's model tester, a signal mirror and a spy on countChanged attached
 * throughout a test, and TearDown compares the mirror with the model. The tests cover role
 * numbers, row operations with their signals, calls that must be refused, and access through the
 * meta-object. A refused call logs a warning, which the test has to take before TearDown.
 */
#include "qsyncable/qs_list_model.h"

#include <QAbstractItemModelTester>
#include <QMetaObject>
#include <QSignalSpy>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "message_capture.h"
#include "model_mirror.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

QVariantMap row(const QString& id, int progress) {
    return {{"id", id}, {"progress", progress}};
}

// signal is the index of the emission in the spy, counted from 0. Argument 2 of dataChanged holds
// the role numbers, which are looked up in the model's present role names.
QList<QByteArray> changedRoleNames(const QSListModel& model, const QSignalSpy& spy, int signal) {
    QList<QByteArray> names;
    for (int role : spy.at(signal).at(2).value<QList<int>>())
        names.append(model.roleNames().value(role));
    return names;
}

// A model with the model tester and a signal mirror attached; every warning is a fault unless the
// test takes it.
class QSListModelTest : public testing::Test {
protected:
    // Runs after each test on this fixture, so a change that was announced wrongly or not at all
    // fails the test even when the test itself does not look for it.
    void TearDown() override {
        EXPECT_EQ(mirror.rows(), model.storage());
        EXPECT_THAT(mirror.untoldChanges(), IsEmpty());
        EXPECT_THAT(messages.messages(), IsEmpty());
    }

    // The order of these members matters: the capture is in place before the tester attaches, and
    // since destruction runs in reverse, the observers are gone before the model.
    MessageCapture messages;
    QSListModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Warning};
    ModelMirror mirror{&model};
    QSignalSpy countChanged{&model, &QSListModel::countChanged};
};

TEST_F(QSListModelTest, RolesAreTheUnionOfKeysWithStableNumbers) {
    model.setStorage({QVariantMap{{"id", "a"}, {"name", "A"}}});
    const QHash<int, QByteArray> first = model.roleNames();
    EXPECT_THAT(first.values(), testing::UnorderedElementsAre("id", "name"));

    model.setStorage({QVariantMap{{"id", "b"}, {"state", "on"}}});
    const QHash<int, QByteArray> second = model.roleNames();
    // No row has the key name any more, yet its role stays beside id and state, so role numbers
    // that a view has stored keep their meaning.
    EXPECT_EQ(second.size(), 3);
    for (auto it = first.cbegin(); it != first.cend(); ++it)
        EXPECT_EQ(second.value(it.key()), it.value());
    EXPECT_EQ(model.data(model.index(0), second.key("state")), QVariant("on"));
    EXPECT_FALSE(model.data(model.index(0), second.key("name")).isValid());
    EXPECT_FALSE(model.data(model.index(0), Qt::DisplayRole).isValid());
}

TEST_F(QSListModelTest, NamedRolesComeFirstInTheirOrder) {
    model.setRoleNames({"title", "id", "type"});
    model.append({{"type", "layout"}, {"extra", 1}, {"id", "x"}});
    EXPECT_EQ(model.roleNames(), (QHash<int, QByteArray>{{Qt::UserRole, "title"},
                                                          {Qt::UserRole + 1, "id"},
                                                          {Qt::UserRole + 2, "type"},
                                                          {Qt::UserRole + 3, "extra"}}));
    // id keeps its number, Qt::UserRole + 1, although it now comes first in the list. title, id,
    // type and extra hold the offsets 0 to 3, so subtitle gets 4.
    model.setRoleNames({"id", "subtitle"});
    EXPECT_EQ(model.roleNames().value(Qt::UserRole + 1), "id");
    EXPECT_EQ(model.roleNames().value(Qt::UserRole + 4), "subtitle");
}

TEST_F(QSListModelTest, RowsAreAppendedReadReplacedAndRemovedByIndex) {
    EXPECT_TRUE(model.append(row("r1", 0)));
    EXPECT_TRUE(model.append(row("r2", 0)));
    EXPECT_TRUE(model.insert(1, {row("r3", 7), row("r4", 8)}));
    EXPECT_EQ(model.count(), 4);
    EXPECT_EQ(model.get(1), row("r3", 7));
    EXPECT_EQ(model.get(3), row("r2", 0));
    EXPECT_THAT(model.get(4), IsEmpty());
    EXPECT_THAT(model.get(-1), IsEmpty());

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(model.set(0, {{"id", "r1"}, {"progress", 50}, {"state", "downloaded"}}));
    ASSERT_EQ(changed.size(), 1);
    // id was written with an equal value, so its role is not announced.
    EXPECT_THAT(changedRoleNames(model, changed, 0), testing::UnorderedElementsAre("progress", "state"));
    // set replaces the whole row: state is missing from the new map, so it is dropped and its role
    // is announced.
    EXPECT_TRUE(model.set(0, {{"id", "r1"}, {"progress", 50}}));
    ASSERT_EQ(changed.size(), 2);
    EXPECT_THAT(changedRoleNames(model, changed, 1), ElementsAre("state"));
    EXPECT_TRUE(model.set(0, {{"id", "r1"}, {"progress", 50}}));
    EXPECT_EQ(changed.size(), 2) << "an unchanged row is not announced";

    EXPECT_TRUE(model.setProperty(2, "progress", 9));
    EXPECT_EQ(model.get(2), row("r4", 9));
    ASSERT_EQ(changed.size(), 3);
    EXPECT_THAT(changedRoleNames(model, changed, 2), ElementsAre("progress"));

    // With this removal the number of rows has changed four times: two appends, one insertion of
    // two rows and one removal of two rows. set and setProperty leave it alone.
    EXPECT_TRUE(model.remove(1, 2));
    EXPECT_EQ(model.storage(), (QVariantList{QVariantMap{{"id", "r1"}, {"progress", 50}}, row("r2", 0)}));
    // One signal per change of the number of rows.
    EXPECT_EQ(countChanged.size(), 4);
}

TEST_F(QSListModelTest, CountSignalFollowsTheNumberOfRowsOnly) {
    const QVariantList three{row("a", 1), row("b", 2), row("c", 3)};
    const struct {
        const char* name;
        std::function<bool()> change;
        int expectedSignals;
    } steps[] = {
        {"setStorage of three rows", [&] { return model.setStorage(three); }, 1},
        {"setStorage of another three", [&] { return model.setStorage({row("x", 1), row("y", 2), row("z", 3)}); }, 0},
        {"move", [&] { return model.move(0, 2); }, 0},
        {"move a block", [&] { return model.move(1, 0, 2); }, 0},
        {"set", [&] { return model.set(1, row("q", 5)); }, 0},
        {"insert", [&] { return model.insert(0, {row("n", 0)}); }, 1},
        {"insert nothing", [&] { return model.insert(0, {}); }, 0},
        {"remove", [&] { return model.remove(0); }, 1},
        {"clear", [&] { model.clear(); return true; }, 1},
        {"clear when empty", [&] { model.clear(); return true; }, 0},
    };
    // The steps share one model and depend on their order. From an empty model the number of rows
    // goes 3, 3, 3, 3, 3, 4, 4, 3, 0, 0, and a signal is due just where it differs from the number
    // before. A step with nothing to do, such as inserting no rows, still succeeds.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        countChanged.clear();
        EXPECT_TRUE(step.change());
        EXPECT_EQ(countChanged.size(), step.expectedSignals);
    }
}

TEST_F(QSListModelTest, MovesPlaceTheFirstMovedRowAtTheTarget) {
    const auto ids = [&] {
        QString ids;
        for (const QVariant& r : model.storage())
            ids += r.toMap().value("id").toString();
        return ids;
    };
    model.setStorage({row("a", 0), row("b", 0), row("c", 0), row("d", 0), row("e", 0)});
    const struct {
        int from;
        int to;
        int count;
        const char* result;
    } moves[] = {
        {0, 4, 1, "bcdea"}, {4, 0, 1, "abcde"}, {1, 3, 2, "adebc"}, {3, 0, 2, "bcade"}, {2, 2, 3, "bcade"},
    };
    // Each move starts from the result of the one before. The target is the index of the block's
    // first row once the block has been taken out: moving 2 rows of abcde from 1 to 3 leaves ade
    // and puts bc at 3, giving adebc.
    for (const auto& move : moves) {
        EXPECT_TRUE(model.move(move.from, move.to, move.count));
        EXPECT_EQ(ids(), QString::fromLatin1(move.result));
    }
}

TEST_F(QSListModelTest, OutOfRangeCallsChangeNothing) {
    model.setStorage({row("a", 1), row("b", 2)});
    const QVariantList before = model.storage();
    const struct {
        const char* name;
        std::function<bool()> call;
        const char* warning;
    } calls[] = {
        {"insert past the end", [&] { return model.insert(3, {row("x", 0)}); }, "index 3 outside 0 to 2"},
        {"insert a non-map", [&] { return model.insert(0, {QVariant(4)}); }, "a row is not a map"},
        {"remove past the end", [&] { return model.remove(1, 2); }, "2 rows at 1 do not lie in 2 rows"},
        {"remove before the start", [&] { return model.remove(-1); }, "do not lie in"},
        {"move past the end", [&] { return model.move(0, 2); }, "1 rows from 0 to 2 do not lie in 2 rows"},
        {"set a missing row", [&] { return model.set(2, row("x", 0)); }, "set: no row 2 in 2 rows"},
        {"setProperty of a missing row", [&] { return model.setProperty(-1, "progress", 3); }, "no row -1"},
        {"setStorage with a non-map", [&] { return model.setStorage({row("x", 0), QString("y")}); },
         "a row is not a map"},
    };
    for (const auto& call : calls) {
        SCOPED_TRACE(call.name);
        // With two rows, insert accepts the indexes 0 to 2, and remove(1, 2) would need a row 2.
        // setStorage is refused as a whole, so its valid first row x does not get in either.
        // Taking the one warning here lets the next call start with an empty capture.
        EXPECT_FALSE(call.call());
        EXPECT_EQ(model.storage(), before);
        EXPECT_THAT(messages.take(), ElementsAre(HasSubstr(call.warning)));
    }
}

TEST_F(QSListModelTest, QmlSeesCountAndInvokables) {
    model.setStorage({row("a", 1), row("b", 2)});
    EXPECT_EQ(model.property("count"), QVariant(2));

    QVariantMap second;
    // invokeMethod finds the method by name and argument types at run time and returns false when
    // the meta-object does not offer it. The method's own result arrives in second.
    ASSERT_TRUE(QMetaObject::invokeMethod(&model, "get", Q_RETURN_ARG(QVariantMap, second), Q_ARG(int, 1)));
    EXPECT_EQ(second, row("b", 2));
    bool done = false;
    ASSERT_TRUE(QMetaObject::invokeMethod(&model, "setProperty", Q_RETURN_ARG(bool, done), Q_ARG(int, 0),
                                          Q_ARG(QString, "progress"), Q_ARG(QVariant, 5)));
    EXPECT_TRUE(done);
    EXPECT_EQ(model.get(0), row("a", 5));
    ASSERT_TRUE(QMetaObject::invokeMethod(&model, "clear"));
    EXPECT_EQ(model.property("count"), QVariant(0));

    // The object's own properties stay reachable beside the row setter.
    EXPECT_TRUE(model.setProperty("objectName", QString("cells")));
    // In C++ a method hides those of the same name in its base class, so the call with a property
    // name reaches QObject's setProperty just because the model keeps both visible.
    EXPECT_EQ(model.objectName(), "cells");
}

} // namespace
