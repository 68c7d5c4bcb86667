/*
 * Answers which fragment to play at a position from two independent parts per quality: an interval
 * map from time to id, and a hash from id to downloaded bytes. Either can be filled first, since
 * findFragmentToPlay() joins them by id only when asked.
 */
#include "videowall/cloud_archive/fragment_index.h"

namespace Orvo::CloudArchive {

void FragmentIndex::addFragmentInfo(FragmentInterval interval, std::uint64_t id, bool main) {
  const long long lower = interval.lower().count();
  const long long upper = interval.upper().count();
  // An empty or reversed interval covers no time and is dropped.
  if (lower >= upper) {
    return;
  }
  (main ? _mainIndex : _subIndex).insert(std::make_pair(boost::icl::right_open_interval<long long>(lower, upper),
                                                        Id{id}));
}

void FragmentIndex::addFragment(std::uint64_t id, QByteArray bytes, bool main) {
  (main ? _mainStore : _subStore).insert(id, std::move(bytes));
}

void FragmentIndex::removeFragment(std::uint64_t id, bool main) { (main ? _mainStore : _subStore).remove(id); }

std::optional<QByteArray> FragmentIndex::bytes(std::uint64_t id, bool main) const {
  const auto& store = main ? _mainStore : _subStore;
  const auto found = store.find(id);
  return found == store.end() ? std::nullopt : std::optional<QByteArray>(*found);
}

std::optional<FragmentRef> FragmentIndex::candidate(const Index& index, std::chrono::microseconds position,
                                                    bool main) {
  const long long at = position.count();
  // The first segment ending after the position: the one containing it, or the next one.
  for (auto it = index.lower_bound(boost::icl::right_open_interval<long long>(at, at + 1)); it != index.end(); ++it) {
    // With segments [0, 10) and [20, 30), position 10 yields the second, because the upper end is
    // exclusive.
    if (it->first.upper() > at && it->second.value) {
      // This is the stretch stored in the map, which may be shorter than the interval added: [0,
      // 10) as id 1, then [5, 15) as id 2, leaves id 2 with [10, 15).
      return FragmentRef{FragmentInterval(std::chrono::microseconds(it->first.lower()),
                                          std::chrono::microseconds(it->first.upper())),
                         *it->second.value, main};
    }
  }
  return std::nullopt;
}

bool FragmentIndex::hasBytes(const std::optional<FragmentRef>& fragment) const {
  if (!fragment) {
    return false;
  }
  const std::optional<QByteArray> downloaded = bytes(fragment->id, fragment->isMain);
  // Empty bytes mark an ended download without content, so they don't count as playable here.
  return downloaded && !downloaded->isEmpty();
}

std::optional<FragmentRef> FragmentIndex::findFragmentToPlay(std::chrono::microseconds position,
                                                             Quality quality) const {
  const std::optional<FragmentRef> main = candidate(_mainIndex, position, true);
  const std::optional<FragmentRef> sub = candidate(_subIndex, position, false);
  switch (quality) {
    case Quality::Sub:
      return sub;
    case Quality::Main:
      return main;
    case Quality::Auto:
      break;
  }
  if (hasBytes(main)) {
    return main;
  }
  if (hasBytes(sub)) {
    return sub;
  }
  return main ? main : sub;
}

}  // namespace Orvo::CloudArchive
