#pragma once

namespace desktop::videowall {

// What the signed-in user may do with video across the video wall. Outside a company session every
// right is held; inside one, the employee's rights from the cloud decide.
struct EmployeeAccessRights {
  bool viewLiveStream = true;
  bool viewArchive = true;
  bool exportArchive = true;
  bool sound = true;
  bool ptz = true;

  bool operator==(const EmployeeAccessRights&) const = default;
};

}  // namespace desktop::videowall
