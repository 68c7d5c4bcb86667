/*
 * Checks how a tab's cells are laid out: placing cells of given spans in a grid, the table of
 * named templates, and filling a new tab from a template or a custom grid. The larger tests are
 * tables of rows run in a loop, with the row's name traced so that a failure tells which case
 * broke. Small builders supply the input, and spansOf reads a filled tab back into the same pair
 * form that the builders use. Channel assignments carry their own index in each string, which lets
 * the fill test tie cell i to assignment i.
 */
#include "videowall/model/tab_layout.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace desktop::videowall::model {
namespace {

using orvo::desktop::videowall::v1::types::Tab;

// A tab of the given grid whose cells have the given spans (row span, column span).
Tab tabOf(int rows, int columns, const std::vector<std::pair<int, int>>& spans, const std::string& templateName = "") {
  Tab tab;
  tab.set_rows(rows);
  tab.set_columns(columns);
  tab.set_template_name(templateName);
  for (const auto& [rowSpan, columnSpan] : spans) {
    auto* cell = tab.add_cells();
    cell->set_row_span(rowSpan);
    cell->set_column_span(columnSpan);
  }
  return tab;
}

std::vector<std::pair<int, int>> ones(int count) { return std::vector<std::pair<int, int>>(count, {1, 1}); }

// Spans of the 13 cells of template_5: five single cells, the 2 x 2 cell at index 5, then seven
// single cells. Twelve single slots and the four slots of the big cell add up to the 16 slots of
// its 4 x 4 grid.
std::vector<std::pair<int, int>> template5Spans() {
  auto spans = ones(5);
  spans.emplace_back(2, 2);
  const auto rest = ones(7);
  spans.insert(spans.end(), rest.begin(), rest.end());
  return spans;
}

// Each expected entry reads as cell index, row, column, row span, column span. Cells take the next
// free slot row by row: in template_5 cell 5 covers rows 1 to 2 and columns 1 to 2, so cell 6 goes
// to (1, 3), cell 7 to (2, 0), and cell 8 skips the covered slots to (2, 3).
TEST(TabLayout, CellPlacement) {
  struct Row {
    const char* name;
    Tab tab;
    std::vector<CellPlacement> expected;
  };
  // In the 2 x 3 row where a wide cell stops at a tall one, cell 3 asks for 2 x 3 from slot (1,
  // 0). The bottom edge cuts it to one row, and cell 1, which reaches down column 1, cuts it to
  // one column.
  const std::vector<Row> rows{
      {"2 x 2 of single cells", tabOf(2, 2, ones(4)),
       {{0, 0, 0, 1, 1}, {1, 0, 1, 1, 1}, {2, 1, 0, 1, 1}, {3, 1, 1, 1, 1}}},
      {"template_5", tabOf(4, 4, template5Spans()),
       {{0, 0, 0, 1, 1},
        {1, 0, 1, 1, 1},
        {2, 0, 2, 1, 1},
        {3, 0, 3, 1, 1},
        {4, 1, 0, 1, 1},
        {5, 1, 1, 2, 2},
        {6, 1, 3, 1, 1},
        {7, 2, 0, 1, 1},
        {8, 2, 3, 1, 1},
        {9, 3, 0, 1, 1},
        {10, 3, 1, 1, 1},
        {11, 3, 2, 1, 1},
        {12, 3, 3, 1, 1}}},
      {"template_7: big cell first", tabOf(4, 4, [] { auto s = ones(7); s.insert(s.begin(), {3, 3}); return s; }()),
       {{0, 0, 0, 3, 3},
        {1, 0, 3, 1, 1},
        {2, 1, 3, 1, 1},
        {3, 2, 3, 1, 1},
        {4, 3, 0, 1, 1},
        {5, 3, 1, 1, 1},
        {6, 3, 2, 1, 1},
        {7, 3, 3, 1, 1}}},
      {"more cells than slots: the rest is not placed", tabOf(1, 2, ones(4)), {{0, 0, 0, 1, 1}, {1, 0, 1, 1, 1}}},
      {"spans of 0 or less count as 1", tabOf(1, 2, {{0, -3}, {-1, 0}}), {{0, 0, 0, 1, 1}, {1, 0, 1, 1, 1}}},
      {"spans beyond the grid are cut at its edge", tabOf(2, 3, {{1, 1}, {5, 100}}),
       {{0, 0, 0, 1, 1}, {1, 0, 1, 2, 2}}},
      // A span may not reach over a slot that an earlier cell's span already covers.
      {"a wide cell below a tall one is cut before it", tabOf(2, 2, {{1, 1}, {2, 1}, {1, 2}}),
       {{0, 0, 0, 1, 1}, {1, 0, 1, 2, 1}, {2, 1, 0, 1, 1}}},
      {"a wide cell stops at a tall one in its row", tabOf(2, 3, {{1, 1}, {2, 1}, {1, 1}, {2, 3}}),
       {{0, 0, 0, 1, 1}, {1, 0, 1, 2, 1}, {2, 0, 2, 1, 1}, {3, 1, 0, 1, 1}}},
      {"a grid of 0 rows counts as 1", tabOf(0, 2, ones(3)), {{0, 0, 0, 1, 1}, {1, 0, 1, 1, 1}}},
      {"a negative grid counts as 1 x 1", tabOf(-5, -1, ones(2)), {{0, 0, 0, 1, 1}}},
      {"a huge grid counts as 10 x 10", tabOf(1000000, 2000000000, ones(12)),
       [] {
         std::vector<CellPlacement> p;
         // Ten columns to a row: index 9 is at (0, 9), index 10 wraps to (1, 0) and index 11 is at
         // (1, 1).
         for (int i = 0; i < 12; ++i) p.push_back({i, i / 10, i % 10, 1, 1});
         return p;
       }()},
      {"no cells", tabOf(3, 3, {}), {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Whole vectors are compared, so a cell that finds no slot must be missing from the result,
    // not present with some placeholder position.
    EXPECT_EQ(placeCells(row.tab), row.expected);
  }
}

// A span of 0 marks a template without a big cell. The index alone can't tell: template_1 and
// template_6 both have index 0, but only template_6 has a span, 2.
TEST(TabLayout, TemplateTable) {
  struct Row {
    const char* name;
    int rows;
    int columns;
    int bigCellIndex;
    int bigCellSpan;
  };
  const std::vector<Row> expected{
      {"template_1", 1, 1, 0, 0}, {"template_2", 2, 2, 0, 0}, {"template_3", 3, 3, 0, 0}, {"template_4", 4, 4, 0, 0},
      {"template_5", 4, 4, 5, 2}, {"template_6", 3, 3, 0, 2}, {"template_7", 4, 4, 0, 3}, {"template_8", 5, 5, 0, 0},
  };
  // Fatal on purpose: the loop indexes the real table by the expected size and would read past its
  // end if the table were shorter.
  ASSERT_EQ(tabTemplates().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    const TabTemplate& entry = tabTemplates()[i];
    EXPECT_EQ(entry.name, expected[i].name);
    EXPECT_EQ(entry.rows, expected[i].rows);
    EXPECT_EQ(entry.columns, expected[i].columns);
    EXPECT_EQ(entry.bigCellIndex, expected[i].bigCellIndex);
    EXPECT_EQ(entry.bigCellSpan, expected[i].bigCellSpan);
    // Addresses are compared, so the lookup has to return the table's own entry, and
    // tabTemplates() has to hand out the same storage on every call.
    EXPECT_EQ(findTabTemplate(expected[i].name), &entry);
  }
  // The name "custom" has no table entry. In FillFromTemplate it is the case where the caller's
  // rows and columns decide the grid.
  EXPECT_EQ(findTabTemplate("custom"), nullptr);
  EXPECT_EQ(findTabTemplate("template_9"), nullptr);
}

std::vector<ChannelAssignment> assignments(int count) {
  std::vector<ChannelAssignment> result;
  for (int i = 0; i < count; ++i) {
    result.push_back({"space" + std::to_string(i), "edge" + std::to_string(i), "channel" + std::to_string(i)});
  }
  return result;
}

std::vector<std::pair<int, int>> spansOf(const Tab& tab) {
  std::vector<std::pair<int, int>> spans;
  for (const auto& cell : tab.cells()) {
    spans.emplace_back(cell.row_span(), cell.column_span());
  }
  return spans;
}

// Named templates are passed 0 x 0, so their grid has to come from the table. A custom grid is
// limited to 10 each way, which turns 11 x 1000 into 100 cells. A custom grid with a side of 0 or
// less yields no cells, unlike placeCells, which counts such a side as 1.
TEST(TabLayout, FillFromTemplate) {
  struct Row {
    const char* name;
    std::string templateName;
    int rows;
    int columns;
    int assignmentCount;
    std::vector<std::pair<int, int>> spans;
    // The smaller of the assignment count and the cell count: 20 assignments for 13 cells fill 13,
    // and 4 assignments for 6 cells leave the last two empty.
    int filledCells;
  };
  const std::vector<Row> rows{
      {"template_5 without assignments", "template_5", 0, 0, 0, template5Spans(), 0},
      {"template_5 keeps 13 of 20 assignments", "template_5", 0, 0, 20, template5Spans(), 13},
      {"template_7", "template_7", 0, 0, 2, [] { auto s = ones(7); s.insert(s.begin(), {3, 3}); return s; }(), 2},
      {"template_1", "template_1", 0, 0, 3, ones(1), 1},
      {"custom 2 x 3", "custom", 2, 3, 4, ones(6), 4},
      {"custom with 0 rows appends nothing", "custom", 0, 3, 4, {}, 0},
      {"custom with negative columns appends nothing", "custom", 3, -2, 4, {}, 0},
      {"custom beyond 10 is cut to 10", "custom", 11, 1000, 0, ones(100), 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Tab tab = fillTabFromTemplate(row.templateName, row.rows, row.columns, assignments(row.assignmentCount),
                                        "{given}");
    EXPECT_EQ(tab.id(), "{given}");
    EXPECT_EQ(tab.template_name(), row.templateName);
    EXPECT_EQ(spansOf(tab), row.spans);
    for (int i = 0; i < tab.cells_size(); ++i) {
      const auto& cell = tab.cells(i);
      // Filling names the tab but leaves the ids of its cells empty.
      EXPECT_TRUE(cell.id().empty());
      if (i < row.filledCells) {
        EXPECT_EQ(cell.space_id(), "space" + std::to_string(i));
        EXPECT_EQ(cell.video_edge_id(), "edge" + std::to_string(i));
        EXPECT_EQ(cell.channel_guid(), "channel" + std::to_string(i));
      } else {
        EXPECT_TRUE(cell.space_id().empty() && cell.video_edge_id().empty() && cell.channel_guid().empty());
      }
    }
  }
}

// Returning at all is part of what is tested, since a fill that advances by the span could loop
// forever on a span of 0 or less.
TEST(TabLayout, FillWithUnusableBigCellsEnds) {
  struct Row {
    const char* name;
    // Area index to the span used in both directions. On a 2 x 2 grid {0, 9} is cut to 2 x 2, and
    // that one cell takes up the whole grid.
    std::map<int, int> bigCells;
    std::vector<std::pair<int, int>> spans;
  };
  const std::vector<Row> rows{
      // A span of 0 would never move on from area index 0.
      {"span 0 counts as 1", {{0, 0}}, ones(4)},
      {"negative span counts as 1", {{1, -7}}, ones(4)},
      {"span larger than the grid is cut to it", {{0, 9}}, {{2, 2}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(spansOf(fillTab(2, 2, row.bigCells, {}, "id")), row.spans);
  }
}

TEST(TabLayout, NewIdsAreBracedLowerCaseUuids) {
  const std::regex braced("\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}");
  const std::string first = newLayoutId();
  // 32 hex digits, 4 hyphens and 2 braces make 38 characters.
  EXPECT_EQ(first.size(), 38u);
  EXPECT_TRUE(std::regex_match(first, braced)) << first;
  EXPECT_NE(first, newLayoutId());
  // An empty id asks for a new one, while FillFromTemplate shows that a given id is kept as it is.
  const Tab tab = fillTabFromTemplate("template_2", 0, 0, {}, "");
  EXPECT_TRUE(std::regex_match(tab.id(), braced)) << tab.id();
}

}  // namespace
}  // namespace desktop::videowall::model
