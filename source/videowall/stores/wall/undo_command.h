#pragma once

#include "qsyncable/qs_patch.h"

#include <QList>
#include <QUndoCommand>

#include <functional>

class QSListModel;

namespace desktop::videowall {

// One edit of a cells model, kept as the keyed-diff patches that make it and take it back. The
// patches address rows by position, so a command only fits the model state it was made for: the
// stack's order guarantees that.
class UndoCommand : public QUndoCommand {
public:
  UndoCommand(QSListModel* model, QList<QSPatch> undoPatches, QList<QSPatch> redoPatches,
              std::function<void()> afterUndo, std::function<void()> afterRedo);

  void undo() override;
  void redo() override;

private:
  QSListModel* model;
  QList<QSPatch> undoPatches;
  QList<QSPatch> redoPatches;
  std::function<void()> afterRedo;
  std::function<void()> afterUndo;
};

}  // namespace desktop::videowall
