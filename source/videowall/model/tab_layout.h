#pragma once

#include "orvo/desktop/videowall/v1/types/tab.pb.h"

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace desktop::videowall::model {

// Grid sizes the layout editor offers. Sizes and spans from the desktop application or the settings
// file are clamped to this range before any loop runs over them.
inline constexpr int kMinGridSize = 1;
inline constexpr int kMaxGridSize = 10;

int clampGridSize(int size);

// Where one cell of a tab lies in its grid.
struct CellPlacement {
  int cellIndex = 0;  // index in Tab.cells
  int row = 0;
  int column = 0;
  int rowSpan = 1;
  int columnSpan = 1;

  bool operator==(const CellPlacement&) const = default;
};

// Places the cells in list order, left to right and then top to bottom, each in the next slot that
// no earlier cell covers. Rows and columns are clamped to 1..10 and spans to what is left of the
// grid from the cell's slot, a column span also to the free slots beside it, so that no two cells
// cover one slot; cells for which no slot is left are not placed.
std::vector<CellPlacement> placeCells(const orvo::desktop::videowall::v1::types::Tab& tab);

// The tab within what the wall shows: rows and columns clamped, only the cells that placeCells
// places, each with the spans it gives them, then an empty 1 x 1 cell for each slot that none of them
// covers, as a tab made in the layout editor has; the rest as it was.
orvo::desktop::videowall::v1::types::Tab boundedTab(const orvo::desktop::videowall::v1::types::Tab& tab);

// A grid template; bigCellSpan 0 means the template has no big cell.
struct TabTemplate {
  std::string_view name;
  int rows = 0;
  int columns = 0;
  int bigCellIndex = 0;  // area index: grid slots covered by the cells before the big cell
  int bigCellSpan = 0;
};

inline constexpr std::string_view kCustomTemplateName = "custom";

// The fixed templates, in table order ("custom" has no fixed size and is not among them).
std::span<const TabTemplate> tabTemplates();
const TabTemplate* findTabTemplate(std::string_view name);

// A channel to keep in a new tab.
struct ChannelAssignment {
  std::string spaceId;
  std::string videoEdgeId;
  std::string channelGuid;
};

// Fills a new tab: one cell per free area index, big cells (area index -> span) where the template
// has them, the assignments copied into the cells in order. Nothing is appended for an empty grid;
// an empty id gets a new braced UUID.
orvo::desktop::videowall::v1::types::Tab fillTab(int rows, int columns, const std::map<int, int>& bigCells,
                                                 const std::vector<ChannelAssignment>& assignments,
                                                 const std::string& id);

// fillTab for a named template; "custom" (or an unknown name) takes the given size without big cells.
orvo::desktop::videowall::v1::types::Tab fillTabFromTemplate(std::string_view templateName, int rows, int columns,
                                                             const std::vector<ChannelAssignment>& assignments,
                                                             const std::string& id);

// A new id for a tab or slideshow: a random UUID, lower-case, braced (38 characters).
std::string newLayoutId();

}  // namespace desktop::videowall::model
