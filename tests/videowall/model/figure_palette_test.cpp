/*
 * Checks figureColor, which picks a palette by the type of a figure set and looks the colour
 * number up in it, giving 32-bit ARGB.
 */
#include "videowall/model/figure_palette.h"

#include <gtest/gtest.h>

#include <vector>

namespace desktop::videowall::model {
namespace {

using Figures = orvo::video::v1::metadata::Figures;
namespace types = orvo::video::v1::types;

TEST(FigurePalette, EachKindOfSetReadsTheColourThroughItsOwnPalette) {
  struct Row {
    // One number reads differently in each palette: C_GREEN is 0xFF03A9F4 for object detectors,
    // clear for line crossings and plain green elsewhere. A colour missing from a palette gives 0,
    // with no fallback to another.
    int color;
    uint32_t objectDetector;
    uint32_t lineCrossing;
    uint32_t other;
  };
  // Opaque colours, and the line-crossing ones at 40 % (alpha 0x66); 0 is clear.
  const std::vector<Row> rows{
      {types::C_NONE, 0, 0, 0},
      {types::C_RED, 0, 0, 0xFFFF0000},
      {types::C_GREEN, 0xFF03A9F4, 0, 0xFF00FF00},
      {types::C_YELLOW, 0xFFA280FF, 0, 0xFFFFFF00},
      {types::C_BLACK, 0, 0, 0xFF000000},
      {types::C_ORANGE, 0, 0, 0xFFFFA500},
      {types::C_BLUE, 0xFFADF75E, 0, 0xFF0000FF},
      {types::C_WHITE, 0, 0, 0xFFFFFFFF},
      {types::C_YELLOW_GREEN, 0, 0x66ADF75E, 0},
      {types::C_MEDIUM_ORCHID, 0, 0x66D080FF, 0},
      {types::C_TOMATO, 0, 0x66FF725C, 0},
      {types::C_GOLDENROD, 0, 0x66F8DF52, 0},
      {99, 0, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.color);
    EXPECT_EQ(figureColor(Figures::OBJECT_DETECTOR, row.color), row.objectDetector);
    EXPECT_EQ(figureColor(Figures::LINE_CROSSING, row.color), row.lineCrossing);
    // Types without a palette of their own share the common one, UNKNOWN included.
    for (const Figures::Type other : {Figures::DEBUG, Figures::MOTION_DETECTOR, Figures::UNKNOWN, Figures::SUBTITLES}) {
      EXPECT_EQ(figureColor(other, row.color), row.other);
    }
  }
}

}  // namespace
}  // namespace desktop::videowall::model
