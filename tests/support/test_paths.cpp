#include "test_paths.h"

#include <cstdio>
#include <cstdlib>

namespace mosaiq::test {
namespace {

QString under(const char* variable, const QString& relative) {
  const QString root = qEnvironmentVariable(variable);
  if (root.isEmpty()) {
    // Stops here with the reason rather than letting the test look for its files in the wrong place.
    std::fprintf(stderr, "%s is not set: run the tests through CTest (tools/test), which sets it\n", variable);
    std::abort();
  }
  return root + QLatin1Char('/') + relative;
}

}  // namespace

QString sourcePath(const QString& relative) {
  return under("MOSAIQ_SOURCE_ROOT", relative);
}

QString buildPath(const QString& relative) {
  return under("MOSAIQ_BUILD_TREE", relative);
}

}  // namespace mosaiq::test
