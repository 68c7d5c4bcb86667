#pragma once

#include "videowall/cloud_archive/quality.h"

#include <QByteArray>
#include <QHash>

#include <boost/icl/interval_map.hpp>
#include <boost/icl/right_open_interval.hpp>

#include <chrono>
#include <cstdint>
#include <optional>

namespace Orvo::CloudArchive {

using FragmentInterval = boost::icl::right_open_interval<std::chrono::microseconds>;

// A fragment chosen to play: its interval, id and quality.
struct FragmentRef {
  FragmentInterval interval;
  std::uint64_t id = 0;
  bool isMain = false;

  bool operator==(const FragmentRef& other) const {
    return interval.lower() == other.interval.lower() && interval.upper() == other.interval.upper() &&
           id == other.id && isMain == other.isMain;
  }
};

// Which fragment covers which time in each quality, and the downloaded bytes of fragments. Not
// locked: its owner guards it.
class FragmentIndex {
public:
  // Fills only the parts of the interval that no fragment covers yet.
  void addFragmentInfo(FragmentInterval interval, std::uint64_t id, bool main);
  // Replaces earlier bytes of the same fragment. Empty bytes: its download ended without any.
  void addFragment(std::uint64_t id, QByteArray bytes, bool main);
  void removeFragment(std::uint64_t id, bool main);
  // None while the fragment's download has not ended; empty when it ended without bytes.
  std::optional<QByteArray> bytes(std::uint64_t id, bool main) const;

  // The fragment covering the position, or else the next one after it, by the quality rule:
  // automatic prefers a downloaded main fragment, then a downloaded sub one, then main, then sub.
  std::optional<FragmentRef> findFragmentToPlay(std::chrono::microseconds position, Quality quality) const;

private:
  // The id of the fragment covering a stretch; set by the first insertion, never overwritten.
  struct Id {
    std::optional<std::uint64_t> value;

    Id& operator+=(const Id& other) {
      if (!value) {
        value = other.value;
      }
      return *this;
    }
    Id& operator-=(const Id& other) {
      if (value == other.value) {
        value.reset();
      }
      return *this;
    }
    bool operator==(const Id& other) const = default;
  };
  using Index = boost::icl::interval_map<long long, Id, boost::icl::partial_absorber, std::less,
                                         boost::icl::inplace_plus, boost::icl::inter_section,
                                         boost::icl::right_open_interval<long long>>;

  static std::optional<FragmentRef> candidate(const Index& index, std::chrono::microseconds position, bool main);
  bool hasBytes(const std::optional<FragmentRef>& fragment) const;

  Index _mainIndex;
  Index _subIndex;
  QHash<std::uint64_t, QByteArray> _mainStore;
  QHash<std::uint64_t, QByteArray> _subStore;
};

}  // namespace Orvo::CloudArchive
