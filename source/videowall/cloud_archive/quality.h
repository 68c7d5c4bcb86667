#pragma once

namespace Orvo::CloudArchive {

// The stream quality the player prefers: automatic picks by what is downloaded.
enum class Quality : int {
  Auto = 0,
  Main = 1,
  Sub = 2,
};

}  // namespace Orvo::CloudArchive
