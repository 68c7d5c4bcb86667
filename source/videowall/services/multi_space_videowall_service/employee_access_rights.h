#pragma once

namespace desktop::videowall {

// What the signed-in user may do with video across the video wall. Outside a company session every
// right is held; inside one, the employee's rights from the cloud decide, and none is held until the
// cloud has named them.
struct EmployeeAccessRights {
  bool viewLiveStream = true;
  bool viewArchive = true;
  bool exportArchive = true;
  bool sound = true;
  bool ptz = true;

  static constexpr EmployeeAccessRights none() { return {false, false, false, false, false}; }
  bool operator==(const EmployeeAccessRights&) const = default;
};

}  // namespace desktop::videowall
