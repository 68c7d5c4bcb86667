/*
 * Drives the drag of a space as a state machine: events go one by one into a static handler that
 * updates an optional drag and returns an outcome. The outcome says whether cells are to be placed
 * now, and where, and whether the prefetch is to stop. An empty optional means that no drag is
 * under way. The table covers the orders in which the channels, the drop, the end of the drag and
 * a tab switch can meet, and a last test looks at what the drag holds in between.
 */
#include "videowall/stores/wall/space_drag.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace desktop::videowall {
namespace {

using Event = SpaceDrag::Event;
using Outcome = SpaceDrag::Outcome;
using Placement = SpaceDrag::Placement;

// The two deliveries share no channel, so a placement shows which of them was used.
const QList<VideoWallCell> kSpace = {{"e2", "d1", "s2"}, {"e2", "d2", "s2"}};
const QList<VideoWallCell> kOtherDelivery = {{"e2", "d3", "s2"}};

// What the drag is after the events: none, dragging, or a drop pending.
enum class Phase { kNone, kDragging, kPending };

// Outcomes alone do not tell a drag still in the hand from a drop waiting for its channels, so the
// final state is checked through this.
Phase phaseOf(const std::optional<SpaceDrag>& drag) {
  if (!drag) {
    return Phase::kNone;
  }
  return drag->dropPending() ? Phase::kPending : Phase::kDragging;
}

struct Step {
  Event event;
  Outcome outcome;
};

struct Case {
  std::string name;
  std::vector<Step> steps;
  Phase phase;
};

// A placement always comes with stopPrefetch set: once the channels have landed, no more are
// wanted.
Outcome placing(int startIndex, const QList<VideoWallCell>& cells) {
  return Outcome{Placement{startIndex, cells}, true};
}

const Outcome kNothing{};
// The drag is over or replaced without placing anything, but its prefetch still has to be stopped.
const Outcome kStop{std::nullopt, true};

// Each row lists events with the outcome expected from each, then the phase left at the end. In
// the second row the drop is accepted at 3 before any channels exist. Ended does not cancel it and
// Hover{-1} does not move it, so the delivery lands at 3. The delivery after that finds no drag
// and does nothing.
std::vector<Case> cases() {
  using D = SpaceDrag;
  return {
      {"channels, then an accepted drop places them",
       {{D::Begin{}, kNothing}, {D::Hover{3}, kNothing}, {D::ChannelsArrived{kSpace}, kNothing},
        {D::Dropped{true, "a"}, placing(3, kSpace)}, {D::Ended{}, kNothing}},
       Phase::kNone},
      {"an accepted drop, then the channels: they land where it was dropped",
       {{D::Begin{}, kNothing}, {D::Hover{3}, kNothing}, {D::Dropped{true, "a"}, kNothing}, {D::Ended{}, kNothing},
        {D::Hover{-1}, kNothing}, {D::ChannelsArrived{kSpace}, placing(3, kSpace)},
        {D::ChannelsArrived{kOtherDelivery}, kNothing}},
       Phase::kNone},
      {"a delivery replaces the last before the drop",
       {{D::Begin{}, kNothing}, {D::Hover{1}, kNothing}, {D::ChannelsArrived{kOtherDelivery}, kNothing},
        {D::ChannelsArrived{kSpace}, kNothing}, {D::Hover{2}, kNothing}, {D::Dropped{true, "a"}, placing(2, kSpace)}},
       Phase::kNone},
      {"a cancelled drop places nothing, even when the channels come later",
       {{D::Begin{}, kNothing}, {D::Hover{3}, kNothing}, {D::Dropped{false, "a"}, kStop},
        {D::ChannelsArrived{kSpace}, kNothing}},
       Phase::kNone},
      {"drop accepted, tab switched, channels later: nothing lands",
       {{D::Begin{}, kNothing}, {D::Hover{3}, kNothing}, {D::Dropped{true, "a"}, kNothing},
        {D::TabShown{"b"}, kStop}, {D::ChannelsArrived{kSpace}, kNothing}},
       Phase::kNone},
      {"drop accepted, its own tab shown again: the drop still waits",
       {{D::Begin{}, kNothing},
        {D::Hover{3}, kNothing},
        {D::Dropped{true, "a"}, kNothing},
        {D::TabShown{"a"}, kNothing}},
       Phase::kPending},
      {"a tab switch while dragging keeps the drag",
       {{D::Begin{}, kNothing}, {D::TabShown{"b"}, kNothing}, {D::Hover{0}, kNothing}}, Phase::kDragging},
      {"a grid drag ends with endDrag",
       {{D::Begin{}, kNothing}, {D::Hover{2}, kNothing}, {D::Ended{}, kStop}}, Phase::kNone},
      {"a new drag replaces a pending drop",
       {{D::Begin{}, kNothing}, {D::Dropped{true, "a"}, kNothing}, {D::Begin{}, kStop},
        {D::ChannelsArrived{kSpace}, kNothing}},
       Phase::kDragging},
      {"nothing happens without a drag",
       {{D::Hover{2}, kNothing}, {D::ChannelsArrived{kSpace}, kNothing}, {D::Dropped{true, "a"}, kNothing},
        {D::Ended{}, kNothing}, {D::TabShown{"b"}, kNothing}},
       Phase::kNone},
  };
}

TEST(SpaceDrag, EventsMoveTheDragOn) {
  for (const Case& row : cases()) {
    SCOPED_TRACE(row.name);
    // Starts empty for each row; the handler itself creates the drag on Begin and clears it when
    // the drag is over.
    std::optional<SpaceDrag> drag;
    for (size_t i = 0; i < row.steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i));
      const Outcome outcome = SpaceDrag::handle(drag, row.steps[i].event);
      EXPECT_EQ(outcome.place.has_value(), row.steps[i].outcome.place.has_value());
      // Both sides are checked before they are read, because the expectation above reports a
      // mismatch but lets the test go on.
      if (outcome.place && row.steps[i].outcome.place) {
        EXPECT_EQ(outcome.place->startIndex, row.steps[i].outcome.place->startIndex);
        EXPECT_EQ(outcome.place->cells, row.steps[i].outcome.place->cells);
      }
      EXPECT_EQ(outcome.stopPrefetch, row.steps[i].outcome.stopPrefetch);
    }
    EXPECT_EQ(phaseOf(drag), row.phase);
  }
}

TEST(SpaceDrag, ThePointerAndTheChannelsAreKeptWhileDragging) {
  std::optional<SpaceDrag> drag;
  SpaceDrag::handle(drag, SpaceDrag::Begin{});
  // Before the first hover the start index is -1, which is no cell.
  EXPECT_EQ(drag->startIndex(), -1);
  EXPECT_FALSE(drag->cells().has_value());
  SpaceDrag::handle(drag, SpaceDrag::Hover{4});
  SpaceDrag::handle(drag, SpaceDrag::ChannelsArrived{kSpace});
  EXPECT_EQ(drag->startIndex(), 4);
  EXPECT_EQ(drag->cells(), kSpace);
  // Once dropped, the pointer no longer moves the drop.
  SpaceDrag::handle(drag, SpaceDrag::Begin{});
  // This second Begin started over without the channels delivered above. Had they been kept, the
  // drop would place them at once and end the drag, leaving nothing to read the index from.
  SpaceDrag::handle(drag, SpaceDrag::Hover{1});
  SpaceDrag::handle(drag, SpaceDrag::Dropped{true, "a"});
  SpaceDrag::handle(drag, SpaceDrag::Hover{5});
  EXPECT_EQ(drag->startIndex(), 1);
}

}  // namespace
}  // namespace desktop::videowall
