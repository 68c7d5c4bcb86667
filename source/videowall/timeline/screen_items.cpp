/*
 * Turns time-ordered timeline items into the pixel ranges to draw. buildScreenItems splits the
 * items at the cut points and feeds the pieces, left to right, to a ScreenItemBuilder, which snaps
 * them to device pixels and settles them against the end of its result. Items must come sorted and
 * without overlap, as nothing further back is revisited.
 */
#include "videowall/timeline/screen_items.h"

#include <algorithm>
#include <cmath>

namespace Timeline {

namespace {

class ScreenItemBuilder {
public:
  ScreenItemBuilder(double secondsPerPixel, double devicePixelRatio, long long firstCut)
      : _secondsPerPixel(secondsPerPixel),
        _ratio(devicePixelRatio),
        _devicePixel(1.0 / devicePixelRatio),
        _previousCut(firstCut),
        _currentCut(firstCut) {}

  void emit(long long lower, long long upper, long long cut, Kind kind) {
    // At 10 seconds per pixel and a ratio of 2, seconds 101 to 118 become 10.0 to 12.0.
    const double from =
        std::floor(static_cast<double>(lower) / _secondsPerPixel * _ratio) / _ratio;
    const double to = std::ceil(static_cast<double>(upper) / _secondsPerPixel * _ratio) / _ratio;
    place(from, to, cut, kind);
    // Moved on after place, which compares with the cuts of the two pieces emitted before this
    // one.
    _previousCut = _currentCut;
    _currentCut = cut;
  }

  std::vector<ScreenItem> take() { return std::move(_result); }

private:
  void place(double from, double to, long long cut, Kind kind) {
    if (_result.empty()) {
      _result.push_back({from, to, kind});
      return;
    }
    ScreenItem& last = _result.back();
    if (last.kind == kind && last.to >= from) {
      // Pieces of one day join; a day border always stays visible.
      if (cut == _currentCut) {
        last.to = to;
      } else {
        _result.push_back({from, to, kind});
      }
      return;
    }
    if (from >= last.to) {
      _result.push_back({from, to, kind});
      return;
    }
    // Neighbours snapped outward share at most one device pixel. The higher kind keeps it: a lower
    // newcomer starts one device pixel later, or vanishes if it had no more.
    if (last.kind > kind) {
      if (to - from > _devicePixel) {
        _result.push_back({from + _devicePixel, to, kind});
      }
      return;
    }
    const double width = std::max(last.to - last.from, 0.0);
    if (width > _devicePixel) {
      last.to -= _devicePixel;
      _result.push_back({from, to, kind});
      return;
    }
    // The last range is one device pixel of a lower kind and gives way, either to a touching
    // earlier range of the new kind or to the new range itself.
    if (_result.size() >= 2) {
      ScreenItem& before = _result[_result.size() - 2];
      if (before.kind == kind && before.to >= from && cut == _previousCut) {
        before.to = to;
        _result.pop_back();
        return;
      }
    }
    last = {from, to, kind};
  }

  double _secondsPerPixel;
  double _ratio;
  double _devicePixel;
  long long _previousCut;
  long long _currentCut;
  std::vector<ScreenItem> _result;
};

}  // namespace

std::vector<ScreenItem> buildScreenItems(const TimelineItems& items, std::vector<long long> cutPoints,
                                         double secondsPerPixel, double devicePixelRatio) {
  if (secondsPerPixel == 0 || devicePixelRatio == 0) {
    return {};
  }
  cutPoints.push_back(kTimelineEnd);
  ScreenItemBuilder builder(secondsPerPixel, devicePixelRatio, cutPoints.front());
  std::size_t j = 0;
  for (const auto& [interval, kind] : items) {
    long long lower = interval.lower();
    const long long upper = interval.upper();
    // With cuts 100 and 200, an item 50 to 150 gives 50 to 100 and 100 to 150.
    while (j + 1 < cutPoints.size() && upper > cutPoints[j]) {
      if (lower < cutPoints[j]) {
        builder.emit(lower, cutPoints[j], cutPoints[j], kind);
        lower = cutPoints[j];
      }
      ++j;
    }
    builder.emit(lower, upper, cutPoints[j], kind);
  }
  return builder.take();
}

}  // namespace Timeline
