/*
 * A state machine for one drag, held in the caller's optional: no drag, dragging, or an accepted
 * drop waiting for channels. handle() changes that state and returns what is to be done instead of
 * doing it. For example, Begin, Hover at 4, an accepted Dropped without channels and then Ended
 * leave the drop pending; ChannelsArrived then yields a placement from 4 with stopPrefetch set,
 * and the drag is gone.
 */
#include "space_drag.h"

namespace desktop::videowall {

namespace {

// Joins one lambda per event type into a single visitor; an event type without a handler fails to
// compile.
template <class... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};

}  // namespace

SpaceDrag::Outcome SpaceDrag::handle(std::optional<SpaceDrag>& drag, const Event& event) {
  Outcome outcome;
  // Ends the drag; a space's channels are not waited for any more.
  const auto end = [&] {
    drag.reset();
    outcome.stopPrefetch = true;
  };
  std::visit(Overloaded{
                 [&](const Begin&) {
                   outcome.stopPrefetch = drag.has_value();
                   drag.emplace();
                 },
                 [&](const Hover& hover) {
                   // A pending drop keeps the cell it was dropped on.
                   if (drag && !drag->dropPending()) {
                     drag->_startIndex = hover.startIndex;
                   }
                 },
                 [&](const ChannelsArrived& arrived) {
                   if (!drag) {
                     return;
                   }
                   if (drag->dropPending()) {
                     outcome.place = Placement{drag->_startIndex, arrived.cells};
                     end();
                   } else {
                     drag->_cells = arrived.cells;
                   }
                 },
                 [&](const Dropped& dropped) {
                   if (!drag || drag->dropPending()) {
                     return;
                   }
                   if (!dropped.success) {
                     end();
                   } else if (drag->_cells) {
                     // Copied out before end(), which destroys the drag that holds the cells. The
                     // start index is still -1 if no Hover named a cell.
                     outcome.place = Placement{drag->_startIndex, *drag->_cells};
                     end();
                   } else {
                     drag->_dropTabId = dropped.tabId;
                   }
                 },
                 [&](const Ended&) {
                   if (drag && !drag->dropPending()) {
                     end();
                   }
                 },
                 [&](const TabShown& shown) {
                   if (drag && drag->dropPending() && *drag->_dropTabId != shown.tabId) {
                     end();
                   }
                 },
             },
             event);
  return outcome;
}

int SpaceDrag::startIndex() const {
  return _startIndex;
}

const std::optional<QList<VideoWallCell>>& SpaceDrag::cells() const {
  return _cells;
}

// The presence of the tab id is the flag, so even an empty id counts as pending.
bool SpaceDrag::dropPending() const {
  return _dropTabId.has_value();
}

}  // namespace desktop::videowall
