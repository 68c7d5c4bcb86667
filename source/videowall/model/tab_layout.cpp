/*
 * Turns a list of cells with spans into grid positions, and builds tabs whose cells fill a grid.
 * Slots are numbered row by row from 0, so slot / columns is the row and slot % columns the
 * column. placeCells does the geometry by walking the slots once; boundedTab rewrites a tab from
 * its result. In the other direction, fillTabFromTemplate looks up a size and an optional big cell
 * and hands them to fillTab, which emits the cells in list order. Positions are not stored in a
 * tab: they follow from cell order and spans alone, so reordering cells moves them.
 */
#include "videowall/model/tab_layout.h"

#include <QUuid>

#include <algorithm>
#include <array>

namespace desktop::videowall::model {

using orvo::desktop::videowall::v1::types::Cell;
using orvo::desktop::videowall::v1::types::Tab;

namespace {

// The fields are name, rows, columns, big cell index and big cell span. "template_5" is a 4 x 4
// grid whose big cell covers slots 5, 6, 9 and 10, which makes 13 cells: five before it, the big
// one and seven after it.
constexpr std::array kTemplates{
    TabTemplate{"template_1", 1, 1, 0, 0}, TabTemplate{"template_2", 2, 2, 0, 0},
    TabTemplate{"template_3", 3, 3, 0, 0}, TabTemplate{"template_4", 4, 4, 0, 0},
    TabTemplate{"template_5", 4, 4, 5, 2}, TabTemplate{"template_6", 3, 3, 0, 2},
    TabTemplate{"template_7", 4, 4, 0, 3}, TabTemplate{"template_8", 5, 5, 0, 0},
};

}  // namespace

int clampGridSize(int size) { return std::clamp(size, kMinGridSize, kMaxGridSize); }

// Example in a 3 x 3 grid: the first cell takes slot 0 and the second, two rows tall, takes slots
// 1 and 4. The third lands in slot 2. A fourth goes to slot 3, and even if it asks for three
// columns it gets one, because slot 4 is covered.
std::vector<CellPlacement> placeCells(const Tab& tab) {
  const int rows = clampGridSize(tab.rows());
  const int columns = clampGridSize(tab.columns());
  std::vector<bool> covered(static_cast<size_t>(rows * columns), false);
  std::vector<CellPlacement> placements;
  int slot = 0;
  for (int index = 0; index < tab.cells_size(); ++index) {
    // The slot index only moves forward: everything before it is covered already, so no search
    // from the start is needed for the next cell.
    while (slot < rows * columns && covered[static_cast<size_t>(slot)]) {
      ++slot;
    }
    if (slot == rows * columns) {
      break;
    }
    const Cell& cell = tab.cells(index);
    const int row = slot / columns;
    const int column = slot % columns;
    // A column span stops at a slot that an earlier, taller cell covers. No earlier cell reaches
    // below the row where the row itself is free, so the row span needs no such check.
    int freeColumns = 1;
    while (column + freeColumns < columns && !covered[static_cast<size_t>(slot + freeColumns)]) {
      ++freeColumns;
    }
    // Both upper limits are at least 1, since row < rows and freeColumns starts at 1; std::clamp
    // requires that its lower bound not exceed the upper one. A span of 0 or less becomes 1.
    const int rowSpan = std::clamp(cell.row_span(), 1, rows - row);
    const int columnSpan = std::clamp(cell.column_span(), 1, freeColumns);
    for (int r = row; r < row + rowSpan; ++r) {
      for (int c = column; c < column + columnSpan; ++c) {
        covered[static_cast<size_t>(r * columns + c)] = true;
      }
    }
    placements.push_back({index, row, column, rowSpan, columnSpan});
  }
  return placements;
}

// Cells are read from the tab passed in, not from the copy, because the copy's list is emptied
// first and cellIndex counts in the original list.
Tab boundedTab(const Tab& tab) {
  Tab bounded = tab;
  bounded.set_rows(clampGridSize(tab.rows()));
  bounded.set_columns(clampGridSize(tab.columns()));
  bounded.clear_cells();
  int covered = 0;
  for (const CellPlacement& placement : placeCells(tab)) {
    Cell* cell = bounded.add_cells();
    *cell = tab.cells(placement.cellIndex);
    cell->set_row_span(placement.rowSpan);
    cell->set_column_span(placement.columnSpan);
    // Placed cells never overlap, so the sum of their areas is the number of covered slots. In a 2
    // x 2 grid with one cell two rows tall the sum is 2, and two empty cells follow; placeCells
    // would put them in slots 1 and 3. The loop variable below is thus a count and not a position.
    covered += placement.rowSpan * placement.columnSpan;
  }
  // The slots left lie after the last cell placed; in list order, single empty cells fill them.
  for (int slot = covered; slot < bounded.rows() * bounded.columns(); ++slot) {
    Cell* cell = bounded.add_cells();
    cell->set_row_span(1);
    cell->set_column_span(1);
  }
  return bounded;
}

std::span<const TabTemplate> tabTemplates() { return kTemplates; }

// The pointer refers to the constant table, so it stays valid for the whole run and must not be
// deleted. Null means an unknown name, which includes "custom".
const TabTemplate* findTabTemplate(std::string_view name) {
  const auto found = std::find_if(kTemplates.begin(), kTemplates.end(),
                                  [name](const TabTemplate& entry) { return entry.name == name; });
  return found == kTemplates.end() ? nullptr : &*found;
}

Tab fillTab(int rows, int columns, const std::map<int, int>& bigCells, const std::vector<ChannelAssignment>& assignments,
            const std::string& id) {
  Tab tab;
  tab.set_id(id.empty() ? newLayoutId() : id);
  // The lower bound here is 0 and not kMinGridSize, so a size of 0 or less gives a tab without
  // cells instead of a 1 x 1 grid.
  rows = std::clamp(rows, 0, kMaxGridSize);
  columns = std::clamp(columns, 0, kMaxGridSize);
  tab.set_rows(rows);
  tab.set_columns(columns);
  // A span below 1 would never advance the area index; one beyond the grid would overrun it.
  const int largestSpan = std::max(1, std::min(rows, columns));
  auto assignment = assignments.begin();
  for (int area = 0; area < rows * columns;) {
    const auto big = bigCells.find(area);
    // A big cell is square, so its span is limited by the shorter side of the grid.
    const int span = big == bigCells.end() ? 1 : std::clamp(big->second, 1, largestSpan);
    Cell* cell = tab.add_cells();
    cell->set_row_span(span);
    cell->set_column_span(span);
    // Once the assignments run out, the remaining cells stay without a channel; assignments beyond
    // the last cell are left out.
    if (assignment != assignments.end()) {
      cell->set_space_id(assignment->spaceId);
      cell->set_video_edge_id(assignment->videoEdgeId);
      cell->set_channel_guid(assignment->channelGuid);
      ++assignment;
    }
    // The index advances by the area of the cell, not by one slot. For "template_5" it runs 0 to
    // 5, jumps to 9 after the big cell of area 4, and ends at 16. Keys in bigCells count the same
    // way, so a key that a jump passes over has no effect.
    area += span * span;
  }
  return tab;
}

Tab fillTabFromTemplate(std::string_view templateName, int rows, int columns,
                        const std::vector<ChannelAssignment>& assignments, const std::string& id) {
  const TabTemplate* found = findTabTemplate(templateName);
  std::map<int, int> bigCells;
  // A known template overrides the size passed in; for an unknown name the given size stays and
  // the tab is labelled "custom", not with the name that was asked for.
  if (found != nullptr) {
    rows = found->rows;
    columns = found->columns;
    if (found->bigCellSpan != 0) {
      bigCells.emplace(found->bigCellIndex, found->bigCellSpan);
    }
  }
  Tab tab = fillTab(rows, columns, bigCells, assignments, id);
  tab.set_template_name(found != nullptr ? std::string(found->name) : std::string(kCustomTemplateName));
  return tab;
}

std::string newLayoutId() { return QUuid::createUuid().toString(QUuid::WithBraces).toStdString(); }

}  // namespace desktop::videowall::model
