/*
 * Makes an edit of a list model and takes it back by replaying stored patches, then runs the
 * callback given for that direction.
 */
#include "undo_command.h"

#include "qsyncable/qs_diff_runner.h"
#include "qsyncable/qs_list_model.h"

#include <utility>

namespace desktop::videowall {

namespace {

void apply(QSListModel* model, const QList<QSPatch>& patches) {
  QSDiffRunner runner;
  runner.setKeyField(QStringLiteral("id"));
  runner.patch(model, patches);
}

}  // namespace

UndoCommand::UndoCommand(QSListModel* model, QList<QSPatch> undoPatches, QList<QSPatch> redoPatches,
                         std::function<void()> afterUndo, std::function<void()> afterRedo)
    : model(model),
      undoPatches(std::move(undoPatches)),
      redoPatches(std::move(redoPatches)),
      afterRedo(std::move(afterRedo)),
      afterUndo(std::move(afterUndo)) {}

void UndoCommand::undo() {
  apply(model, undoPatches);
  if (afterUndo) {
    afterUndo();
  }
}

// QUndoStack::push() calls redo() itself, so this runs once on the push as well as on each later
// redo.
void UndoCommand::redo() {
  apply(model, redoPatches);
  if (afterRedo) {
    afterRedo();
  }
}

}  // namespace desktop::videowall
