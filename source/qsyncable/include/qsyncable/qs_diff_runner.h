#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

#include "qsyncable/qs_patch.h"

class QSListModel;

// Computes the patches that turn one list of map rows into another, matching rows by the value of
// their key field, and applies such patches to a QSListModel.
//
// compare() gives, in this order: removes (from the last row backwards), moves of the rows that
// stay (only the rows outside a longest run already in the target order move, adjacent ones
// together), inserts (in target order) and updates of the rows that stay but changed, at their
// final positions. Rows that keep their key are never removed and inserted again, so views keep
// their delegates. Equal lists give no patch at all.
//
// Rows can only be matched when, in both lists, every row is a map holding the key field with a
// value that converts to a string, and no key value occurs twice. Otherwise the keyed diff is
// refused: compare() logs a warning on the "qsyncable" category naming the fault and returns the
// patches that replace the whole list (remove every row, insert every target row), so the model
// still ends up holding the target list, only without keeping its delegates.
class QSDiffRunner {
public:
    void setKeyField(const QString& keyField) { m_keyField = keyField; }
    QString keyField() const { return m_keyField; }

    QList<QSPatch> compare(const QVariantList& from, const QVariantList& to) const;

    // Applies `patches` in order. They are checked against the model's row count first: when one
    // does not fit (a null patch, rows outside the model, an inserted row that is not a map), a
    // warning is logged, the model is left unchanged and the result is false.
    bool patch(QSListModel* model, const QList<QSPatch>& patches) const;

private:
    QString m_keyField;
};
