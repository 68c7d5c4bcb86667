/*
 * Walks a session description line by line, opens a record at each "m=" line, lets the attribute
 * lines that follow set flags on it, and counts the records that carry nothing any more.
 */
#include "signalling/ended_sections.h"

#include <algorithm>
#include <vector>

namespace Orvo::Driftwing {

namespace {

std::string_view withoutCarriageReturn(std::string_view line) {
  return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
}

struct Section {
  bool rejected = false;
  bool bundleOnly = false;
  bool inactive = false;

  bool ended() const { return inactive || (rejected && !bundleOnly); }
};

}  // namespace

std::size_t endedSections(std::string_view sdp) {
  std::vector<Section> sections;
  while (!sdp.empty()) {
    const std::size_t end = sdp.find('\n');
    const std::string_view line = withoutCarriageReturn(sdp.substr(0, end));
    // A last line without a line feed is still read; the rest then becomes empty and ends the
    // loop.
    sdp = end == std::string_view::npos ? std::string_view() : sdp.substr(end + 1);
    if (line.starts_with("m=")) {
      // m=<media> <port>[/<count>] <proto> <formats>
      const std::size_t port = line.find(' ');
      Section section;
      // The port must be exactly 0 with a blank behind it: "m=video 0 RTP" is rejected, "m=video 9
      // RTP" is not.
      section.rejected = port != std::string_view::npos && line.substr(port + 1).starts_with("0 ");
      sections.push_back(section);
    } else if (!sections.empty() && line == "a=bundle-only") {
      sections.back().bundleOnly = true;
    } else if (!sections.empty() && line == "a=inactive") {
      sections.back().inactive = true;
    }
  }
  return static_cast<std::size_t>(
      std::count_if(sections.begin(), sections.end(), [](const Section& section) { return section.ended(); }));
}

}  // namespace Orvo::Driftwing
