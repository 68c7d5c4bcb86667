#pragma once

#include <QString>

// Files of the clone and of its build tree, for tests. Both roots come from the test's environment
// (MOSAIQ_SOURCE_ROOT and MOSAIQ_BUILD_TREE, set by CTest), not from the compiler: a test object that
// held its clone's path would differ in every clone, and another clone's build could not take it from
// the compiler cache.
namespace mosaiq::test {

// `relative` under the clone's root, e.g. "proto".
QString sourcePath(const QString& relative);
// `relative` under the build tree's root, e.g. "generated/python".
QString buildPath(const QString& relative);

}  // namespace mosaiq::test
