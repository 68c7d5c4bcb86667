/*
 * Maps a figure's colour number to a 32-bit colour in two steps: figureColor picks a palette by
 * the type of the figure set, and that palette joins an alpha constant with a 24-bit RGB value.
 * The same colour number can therefore give different colours for different types.
 */
#include "videowall/model/figure_palette.h"

namespace desktop::videowall::model {

namespace {

namespace types = orvo::video::v1::types;
using Figures = orvo::video::v1::metadata::Figures;

// Differs from opaque black, 0xFF000000, in the alpha byte only.
constexpr uint32_t kClear = 0;
constexpr uint32_t kOpaque = 0xFF000000;
// Line-crossing lines are drawn at 40 % so that the picture stays visible under them.
constexpr uint32_t kFortyPercent = 0x66000000;

// The enumerator names are lookup keys here, not the resulting hues: C_GREEN gives 0xFF03A9F4, a
// light blue. C_RED has no entry and gives kClear.
uint32_t objectColor(int color) {
  switch (color) {
    case types::C_GREEN:
      return kOpaque | 0x03A9F4;
    case types::C_YELLOW:
      return kOpaque | 0xA280FF;
    case types::C_BLUE:
      return kOpaque | 0xADF75E;
    default:
      return kClear;
  }
}

// The alpha fills the top byte, so C_TOMATO gives 0x66FF725C; 0x66 is 102 of 255, which is 40 %.
uint32_t lineCrossingColor(int color) {
  switch (color) {
    case types::C_YELLOW_GREEN:
      return kFortyPercent | 0xADF75E;
    case types::C_MEDIUM_ORCHID:
      return kFortyPercent | 0xD080FF;
    case types::C_TOMATO:
      return kFortyPercent | 0xFF725C;
    case types::C_GOLDENROD:
      return kFortyPercent | 0xF8DF52;
    default:
      return kClear;
  }
}

uint32_t otherColor(int color) {
  switch (color) {
    case types::C_RED:
      return kOpaque | 0xFF0000;
    case types::C_GREEN:
      return kOpaque | 0x00FF00;
    case types::C_YELLOW:
      return kOpaque | 0xFFFF00;
    case types::C_BLACK:
      return kOpaque | 0x000000;
    case types::C_ORANGE:
      return kOpaque | 0xFFA500;
    case types::C_BLUE:
      return kOpaque | 0x0000FF;
    case types::C_WHITE:
      return kOpaque | 0xFFFFFF;
    default:
      return kClear;
  }
}

}  // namespace

uint32_t figureColor(Figures::Type type, int color) {
  switch (type) {
    case Figures::OBJECT_DETECTOR:
      return objectColor(color);
    case Figures::LINE_CROSSING:
      return lineCrossingColor(color);
    // Every type without a palette of its own ends here, including numbers the enumeration does
    // not declare.
    default:
      return otherColor(color);
  }
}

}  // namespace desktop::videowall::model
