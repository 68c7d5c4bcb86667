#pragma once

#include <QVariant>

// Values compare by type as well: a row that holds 1 and is given 1.0 has changed, so the model ends
// up holding exactly the values it was given.
inline bool sameValue(const QVariant& a, const QVariant& b) {
    return a.metaType() == b.metaType() && a == b;
}
