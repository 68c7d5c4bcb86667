#pragma once

#include <QString>

namespace desktop::videowall {

// The English text of a text id that is the program's own, one no catalog of the desktop application
// holds (the notices of its own troubles); null for any other id. The translator answers with it
// where its catalog has no text, so QML's qsTrId and C++'s qtTrId alike show words, not the id.
QString programText(const char* id);

}  // namespace desktop::videowall
