#pragma once

#include <QString>

#include <boost/property_tree/ptree.hpp>

#include <string>

// The built-in configuration: tunable values compiled into the program's resources, and the
// environment and Qt logging rules it applies at start-up.
namespace desktop::videowall::configuration {

inline constexpr auto kResourcePath = ":/qt/qml/videowall/configuration.ini";

// Suffix of the per-platform unsetenv_/putenv_ sections applied besides the common ones.
#if defined(Q_OS_MACOS)
inline constexpr auto kPlatformName = "darwin";
#elif defined(Q_OS_WIN)
inline constexpr auto kPlatformName = "win32";
#else
inline constexpr auto kPlatformName = "linux";
#endif

// Reads and parses the INI file. A file that cannot be opened or parsed is logged and gives an
// empty tree: the first service that needs a required key then ends start-up.
boost::property_tree::ptree load(const QString& path = QString::fromLatin1(kResourcePath));

// Removes the variables named in [unsetenv] and [unsetenv_<platform>], then sets those of [putenv]
// and [putenv_<platform>], each in file order; absent sections are skipped.
void initEnvironment(const boost::property_tree::ptree& tree);

// Hands the keys of [qt_logging_rules] to Qt as "key=value" lines; throws when the section is absent.
void initQtLoggingRules(const boost::property_tree::ptree& tree);

// The environment, then the logging rules. A failure of either only ends this step: start-up goes on
// with whatever was applied.
void apply(const boost::property_tree::ptree& tree);

// A required key ends start-up when it is missing or its text is not a T: the property tree's
// exception is meant to escape the service's init.
template <typename T>
T requiredValue(const boost::property_tree::ptree& tree, const std::string& path) {
  return tree.get<T>(path);
}

// An optional key falls back to the reader's default when it is missing or malformed.
template <typename T>
T optionalValue(const boost::property_tree::ptree& tree, const std::string& path, T fallback) {
  return tree.get_optional<T>(path).value_or(fallback);
}

}  // namespace desktop::videowall::configuration
