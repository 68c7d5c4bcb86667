#pragma once

#include "video_wall_cell.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace desktop::videowall {

// One drag over a tab's grid: a space dragged from the camera bar, whose channels may arrive before
// or after the drop, or a cell moved inside the grid. Without a drag the state is none; every event
// goes through handle(), which says what the grid is to do.
class SpaceDrag {
public:
  // A drag starts; one still open is replaced.
  struct Begin {};
  // The pointer is over the cell at that index (-1: over none).
  struct Hover {
    int startIndex = -1;
  };
  // The dragged space's channels, in full; each delivery replaces the last.
  struct ChannelsArrived {
    QList<VideoWallCell> cells;
  };
  // The drop of a space ended, accepted or not, on the tab shown.
  struct Dropped {
    bool success = false;
    QString tabId;
  };
  // The drag ended without a space drop (a cell move, a cancelled drag) or after one.
  struct Ended {};
  // The grid shows the tab of that id.
  struct TabShown {
    QString tabId;
  };
  using Event = std::variant<Begin, Hover, ChannelsArrived, Dropped, Ended, TabShown>;

  // Channels to place from the cell at startIndex on.
  struct Placement {
    int startIndex = -1;
    QList<VideoWallCell> cells;

    bool operator==(const Placement&) const = default;
  };
  struct Outcome {
    std::optional<Placement> place;
    // The channels are no longer waited for: the prefetcher may let the space go.
    bool stopPrefetch = false;

    bool operator==(const Outcome&) const = default;
  };

  // Moves `drag` on by the event. A drop accepted before its channels came stays pending on its tab
  // until they come, and ends without placing them when another tab is shown first.
  static Outcome handle(std::optional<SpaceDrag>& drag, const Event& event);

  int startIndex() const;
  // The dragged channels; none until they arrived.
  const std::optional<QList<VideoWallCell>>& cells() const;
  // A drop was accepted and waits for the channels.
  bool dropPending() const;

private:
  int _startIndex = -1;
  std::optional<QList<VideoWallCell>> _cells;
  // The tab the accepted drop was made on, while it waits.
  std::optional<QString> _dropTabId;
};

}  // namespace desktop::videowall
