#pragma once

#include <QAbstractItemModel>
#include <QSignalSpy>

#include <string>

namespace desktop::videowall::test {

// Every kind of change a list model announces, counted from construction.
class ModelChangeSpies {
public:
  explicit ModelChangeSpies(QAbstractItemModel* model)
      : inserted(model, &QAbstractItemModel::rowsInserted),
        removed(model, &QAbstractItemModel::rowsRemoved),
        moved(model, &QAbstractItemModel::rowsMoved),
        changed(model, &QAbstractItemModel::dataChanged),
        reset(model, &QAbstractItemModel::modelReset),
        layout(model, &QAbstractItemModel::layoutChanged) {}

  // "inserted 1 removed 0 ...": a failure shows every count at once.
  std::string counts() const {
    return "inserted " + std::to_string(inserted.count()) + " removed " + std::to_string(removed.count()) +
           " moved " + std::to_string(moved.count()) + " changed " + std::to_string(changed.count()) + " reset " +
           std::to_string(reset.count()) + " layout " + std::to_string(layout.count());
  }

  QSignalSpy inserted;
  QSignalSpy removed;
  QSignalSpy moved;
  QSignalSpy changed;
  QSignalSpy reset;
  QSignalSpy layout;
};

}  // namespace desktop::videowall::test
