/*
 * Checks how INI text becomes a property tree, and how that tree changes the process environment
 * and Qt's logging rules. Cases that call load() without a path test the built-in resource, the
 * others read a fixture or a temporary file. The tree is then compared entry by entry, read
 * through requiredValue() and optionalValue(), or handed to apply(). Variables and filter rules
 * belong to the whole process, so a case first sets or removes the variables whose change it wants
 * to prove. Log output is checked through a QtMessageCapture created before the call under test.
 */
#include "videowall/configuration/configuration.h"
#include "support/test_paths.h"

#include "videowall/configuration/environment.h"
#include "videowall/support/qt_message_capture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QResource>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtEnvironmentVariables>

#include <chrono>
#include <optional>
#include <tuple>
#include <variant>

namespace desktop::videowall::configuration {
namespace {

using boost::property_tree::ptree;
using test::QtMessageCapture;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::Field;
using ::testing::StartsWith;

using Entry = std::tuple<std::string, std::string, std::string>;

// Flattens the two levels of an INI tree: "[a]" with "x=1" gives ("a", "x", "1"). A ptree keeps
// its children in insertion order, so comparing the result also checks the order in the file. A
// section without keys leaves no entry.
std::vector<Entry> entries(const ptree& tree) {
  std::vector<Entry> result;
  for (const auto& [section, keys] : tree) {
    for (const auto& [key, value] : keys) {
      result.emplace_back(section, key, value.data());
    }
  }
  return result;
}

// The file need not exist: LoadTest passes a missing name on purpose.
QString fixture(const char* name) {
  return mosaiq::test::sourcePath(QStringLiteral("tests/videowall/configuration/fixtures/") + QLatin1StringView(name));
}

// qgetenv() alone gives an empty array both for an unset and for an empty variable; the optional
// keeps the two apart.
std::optional<QByteArray> variable(const char* name) {
  return qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
}

// The list as the configuration holds it, with eight names. After apply() the variable holds only
// six of them.
const char* const kGrpcTrace =
    "call_error,event_engine_client_channel_resolver,subchannel,connectivity_state,dns_resolver,"
    "cares_address_sorting,cares_resolver,event_engine_dns";

TEST(BuiltInConfigurationTest, HoldsExactlyItsSectionsAndKeysInFileOrder) {
  // The match covers order and count, so a key added to the built-in file needs a row here at the
  // same place. load() keeps the sections of all platforms; the choice between them happens in
  // apply().
  const std::vector<Entry> expected{
      {"qt_logging_rules", "d3d11.videoBuffer", "false"},
      {"qt_logging_rules", "qt.scenegraph.time.renderloop", "false"},
      {"channel_preview_service", "remove_preview_interval", "3600"},
      {"channel_preview_service", "delete_old_previews_duration", "2419200"},
      {"channel_preview_service", "update_interval", "3600"},
      {"channel_preview_service", "live_update_interval_seconds", "600"},
      {"desktop_ipc_service", "concurrent_calls_amount", "128"},
      {"ping_service", "ping_period_ms", "5000"},
      {"ping_service", "ping_pong_initial_delay_ms", "1000"},
      {"ping_service", "ping_timeout_ms", "3000"},
      {"settings_service", "save_timeout_seconds", "30"},
      {"space_list_service", "page_size", "91"},
      {"watchdog_service", "attempt_delay", "5000"},
      {"watchdog_service", "attempts_count", "3"},
      {"debug_server_service", "port", "37699"},
      {"unsetenv", "QT_MAC_WANTS_LAYER", ""},
      {"unsetenv", "QT_LOGGING_RULES", ""},
      {"unsetenv", "QT_DEBUG_PLUGINS", ""},
      {"unsetenv", "QSG_RENDER_LOOP", ""},
      {"unsetenv", "QT_OPENGL", ""},
      {"unsetenv", "QT_SCALE_FACTOR", ""},
      {"unsetenv", "QML_DISABLE_DISK_CACHE", ""},
      {"putenv", "QSG_INFO", "1"},
      {"putenv", "GRPC_TRACE", kGrpcTrace},
      {"putenv", "ASPECT_RATIO_TOLERANCE", "5.0"},
      {"putenv_win32", "QSG_RHI_BACKEND", "d3d11"},
      {"putenv_win32", "QSG_USE_SIMPLE_ANIMATION_DRIVER", "1"},
      {"putenv_linux", "QSG_USE_SIMPLE_ANIMATION_DRIVER", "1"},
      {"putenv_linux", "QSG_NO_VSYNC", "1"},
      {"putenv_linux", "QT_QPA_UPDATE_IDLE_TIME", "0"},
      {"putenv_darwin", "QT_MAC_DISABLE_FOREGROUND_APPLICATION_TRANSFORM", "1"},
  };
  // Must exist before load() runs, or a message logged while loading would be missed.
  QtMessageCapture messages;
  EXPECT_THAT(entries(load()), ElementsAreArray(expected));
  EXPECT_TRUE(messages.messages().empty());
}

TEST(BuiltInConfigurationTest, IsStoredUncompressedUnderTheApplicationModule) {
  const QResource resource(QString::fromLatin1(kResourcePath));
  ASSERT_TRUE(resource.isValid());
  EXPECT_EQ(resource.compressionAlgorithm(), QResource::NoCompression);
  QFile source(mosaiq::test::sourcePath("source/videowall/configuration/configuration.ini"));
  // Opened without QIODevice::Text, so line ends are not translated and the comparison is byte for
  // byte.
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  EXPECT_EQ(resource.uncompressedData(), source.readAll());
}

TEST(BuiltInConfigurationTest, ApplyingItCleansAndSetsTheEnvironmentAndSilencesTwoCategories) {
  // Stale values that apply() has to remove or replace. The variables unset below start absent, so
  // a value found later can only come from apply(), and an absent one shows that the section of
  // another platform was skipped.
  qputenv("QT_LOGGING_RULES", "*.debug=true");
  qputenv("QT_OPENGL", "desktop");
  qputenv("GRPC_TRACE", "all");
  qunsetenv("QSG_NO_VSYNC");
  qunsetenv("QT_QPA_UPDATE_IDLE_TIME");
  qunsetenv("QSG_RHI_BACKEND");
  qunsetenv("QT_MAC_DISABLE_FOREGROUND_APPLICATION_TRANSFORM");
  // The categories are built before apply(), because Qt updates existing categories when the
  // filter rules change. The same objects can then show the state before and after.
  const QLoggingCategory videoBuffer("d3d11.videoBuffer");
  const QLoggingCategory renderLoop("qt.scenegraph.time.renderloop");
  const QLoggingCategory other("mosaiq.other");
  // Without this precondition, a disabled category at the end would prove nothing.
  ASSERT_TRUE(videoBuffer.isWarningEnabled());

  QtMessageCapture messages;
  apply(load());

  const std::vector<std::pair<const char*, std::optional<QByteArray>>> expected{
      {"QT_LOGGING_RULES", std::nullopt},
      {"QT_OPENGL", std::nullopt},
      // gRPC 1.51 knows neither event-engine tracer (its list_tracers lists the others).
      {"GRPC_TRACE", "call_error,subchannel,connectivity_state,dns_resolver,cares_address_sorting,cares_resolver"},
      {"QSG_INFO", "1"},
      {"ASPECT_RATIO_TOLERANCE", "5.0"},
      {"QSG_USE_SIMPLE_ANIMATION_DRIVER", "1"},
      {"QSG_NO_VSYNC", "1"},
      {"QT_QPA_UPDATE_IDLE_TIME", "0"},
      {"QSG_RHI_BACKEND", std::nullopt},
      {"QT_MAC_DISABLE_FOREGROUND_APPLICATION_TRANSFORM", std::nullopt},
  };
  for (const auto& [name, value] : expected) {
    EXPECT_EQ(variable(name), value) << name;
  }
  // Reads the variable back through the environment functions: the text "5.0" written by apply()
  // arrives there as a float.
  EXPECT_FLOAT_EQ(environment::aspectRatioTolerance(), 5.0F);
  // What the configuration asked for and gRPC does not get is said, once.
  EXPECT_THAT(messages.messages(),
              ElementsAre(QtMessageCapture::Message{
                  QtInfoMsg, QStringLiteral("app"),
                  QStringLiteral("GRPC_TRACE: left out the tracers this gRPC does not know: "
                                 "event_engine_client_channel_resolver,event_engine_dns")}));

  // A rule without a type suffix, such as "d3d11.videoBuffer=false", turns off every message type
  // of the category, critical ones included.
  for (const QLoggingCategory* category : {&videoBuffer, &renderLoop}) {
    EXPECT_FALSE(category->isWarningEnabled()) << category->categoryName();
    EXPECT_FALSE(category->isCriticalEnabled()) << category->categoryName();
  }
  EXPECT_TRUE(other.isWarningEnabled());
}

// A window that notes whether its update request came before a timer due a little later.
class UpdateOrderWindow : public QWindow {
public:
  // Set only by a request that arrives before the timer. Once the timer has run, exactly one of
  // the two flags is true.
  bool updated = false;
  bool timerFirst = false;

protected:
  bool event(QEvent* event) override {
    // A request after the timer is not counted, so a late one cannot turn a failure into a pass.
    if (event->type() == QEvent::UpdateRequest && !timerFirst) {
      updated = true;
    }
    return QWindow::event(event);
  }
};

// Without vsync (the Linux sections) Qt hands a window its update request only after an idle time,
// 5 ms by default: each new picture of a wall's cell would wait that long before it is drawn.
TEST(BuiltInConfigurationTest, WindowsGetTheirUpdateRequestAtOnce) {
  using namespace std::chrono_literals;
  // Has to run before the window asks for its update, since Qt reads the idle time from the
  // environment once and keeps it.
  apply(load());
  // QGuiApplication keeps a reference to argc and uses argv during its lifetime, so both are
  // locals declared before it.
  int argc = 1;
  char name[] = "configuration_test";
  char* argv[] = {name, nullptr};
  QGuiApplication application(argc, argv);
  UpdateOrderWindow window;
  // Creates the platform window without showing it. requestUpdate() does nothing while there is
  // none.
  window.create();
  window.requestUpdate();
  // Timers fire in the order they are due, however late the event loop runs them.
  QTimer::singleShot(2ms, Qt::PreciseTimer, &window, [&window] {
    // The 2 ms lie between the two outcomes: with an idle time of 0 the request is due first and
    // this stays false, with the default of 5 ms the timer wins and it becomes true. Quitting here
    // ends the event loop even if no request ever comes.
    window.timerFirst = !window.updated;
    QCoreApplication::quit();
  });
  QCoreApplication::exec();
  EXPECT_TRUE(window.updated);
  EXPECT_FALSE(window.timerFirst);
}

TEST(EnvironmentSectionsTest, UnsetThenPutWithThisPlatformsSectionsOnly) {
  // The expected values below hold for Linux alone, so the case stops at once elsewhere.
  ASSERT_STREQ(kPlatformName, "linux");
  // Of these four variables, two must vanish, one must get a new value and the last must keep the
  // one given here.
  qputenv("MOSAIQ_TEST_REMOVED", "x");
  qputenv("MOSAIQ_TEST_REMOVED_THEN_SET", "x");
  qputenv("MOSAIQ_TEST_REMOVED_ON_LINUX", "x");
  qputenv("MOSAIQ_TEST_KEPT_DARWIN", "kept");
  const QLoggingCategory silenced("mosaiq.test.silenced");
  const QLoggingCategory chatty("mosaiq.test.chatty");

  apply(load(fixture("environment.ini")));

  // "set again" proves the order: if variables were put first and unset afterwards, that one would
  // end up absent. The empty string stands for a variable that is set but empty, unlike
  // std::nullopt.
  const std::vector<std::pair<const char*, std::optional<QByteArray>>> expected{
      {"MOSAIQ_TEST_REMOVED", std::nullopt},
      {"MOSAIQ_TEST_REMOVED_THEN_SET", "set again"},
      {"MOSAIQ_TEST_REMOVED_ON_LINUX", std::nullopt},
      {"MOSAIQ_TEST_KEPT_DARWIN", "kept"},
      {"MOSAIQ_TEST_SET", "a value = with blanks"},
      {"MOSAIQ_TEST_PLATFORM_WINS", "linux"},
      {"MOSAIQ_TEST_EMPTY", ""},
      {"MOSAIQ_TEST_SET_ON_LINUX", "1"},
      {"MOSAIQ_TEST_SET_ON_DARWIN", std::nullopt},
      {"MOSAIQ_TEST_SET_ON_WIN32", std::nullopt},
  };
  for (const auto& [name, value] : expected) {
    EXPECT_EQ(variable(name), value) << name;
  }
  EXPECT_FALSE(silenced.isWarningEnabled());
  EXPECT_TRUE(chatty.isDebugEnabled());
}

TEST(EnvironmentSectionsTest, MissingLoggingRulesLeaveTheRulesButNotTheEnvironment) {
  // Set beforehand so that a replacement of the rules would show: setFilterRules() drops the
  // earlier ones, and the category would then be enabled again.
  QLoggingCategory::setFilterRules(QStringLiteral("mosaiq.test.silenced=false"));
  const QLoggingCategory silenced("mosaiq.test.silenced");
  const ptree tree = load(fixture("environment_without_logging_rules.ini"));

  // Called directly, the function throws when its section is absent. apply() lets nothing escape
  // and still sets the variables.
  EXPECT_THROW(initQtLoggingRules(tree), boost::property_tree::ptree_bad_path);
  EXPECT_NO_THROW(apply(tree));
  EXPECT_EQ(variable("MOSAIQ_TEST_SET"), QByteArray("applied"));
  EXPECT_FALSE(silenced.isWarningEnabled());
}

// The two ways a read can fail: no such path (ptree_bad_path), or text that does not convert to
// the type (ptree_bad_data).
enum class Failure { kMissing, kMalformed };

struct ValueCase {
  const char* fixture;
  // Section and key joined by a dot, the path separator of ptree.
  const char* path;
  std::optional<int> fallback;  // set for an optional key
  // The number to be read, or the kind of exception.
  std::variant<int, Failure> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints it for the parameter, instead of
// the raw bytes of the struct.
void PrintTo(const ValueCase& c, std::ostream* os) {
  *os << c.fixture << ':' << c.path;
}

class ValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueTest, RequiredKeysThrowOptionalKeysFallBack) {
  const ValueCase& c = GetParam();
  const ptree tree = load(fixture(c.fixture));
  // A lambda, so that the read happens inside EXPECT_THROW. The presence of a fallback picks the
  // function.
  const auto read = [&] {
    return c.fallback ? optionalValue<int>(tree, c.path, *c.fallback) : requiredValue<int>(tree, c.path);
  };
  // get_if() gives null when a Failure is held, so std::get<Failure> in the next branch cannot
  // throw.
  if (const int* value = std::get_if<int>(&c.expected)) {
    EXPECT_EQ(read(), *value);
  } else if (std::get<Failure>(c.expected) == Failure::kMissing) {
    EXPECT_THROW(read(), boost::property_tree::ptree_bad_path);
  } else {
    EXPECT_THROW(read(), boost::property_tree::ptree_bad_data);
  }
}

// An empty {} means a required key. The row with fallback 1 and result 3 shows that a stored value
// wins over the fallback. Being optional belongs to the call, not to the key: attempts_count is
// read both ways.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, ValueTest,
    ::testing::Values(
        ValueCase{"missing_required_key.ini", "channel_preview_service.update_interval", {}, Failure::kMissing},
        ValueCase{"missing_required_key.ini", "channel_preview_service.remove_preview_interval", {}, 3600},
        ValueCase{"malformed_values.ini", "channel_preview_service.update_interval", {}, Failure::kMalformed},
        ValueCase{"malformed_values.ini", "watchdog_service.attempt_delay", 300, 300},
        ValueCase{"malformed_values.ini", "watchdog_service.attempts_count", 1, 3},
        ValueCase{"optional_keys_absent.ini", "ping_service.ping_period_ms", 5000, 5000},
        ValueCase{"optional_keys_absent.ini", "watchdog_service.attempt_delay", 300, 300},
        ValueCase{"optional_keys_absent.ini", "watchdog_service.attempts_count", {}, Failure::kMissing},
        ValueCase{"optional_keys_absent.ini", "space_list_service.page_size", {}, Failure::kMissing}));

struct ParseErrorCase {
  const char* name;
  const char* text;
  // A part of the text from Boost's INI parser, which load() passes on in its log message.
  const char* parserMessage;
};

void PrintTo(const ParseErrorCase& c, std::ostream* os) {
  *os << c.name;
}

class ParseErrorTest : public ::testing::TestWithParam<ParseErrorCase> {};

TEST_P(ParseErrorTest, IsLoggedAndGivesAnEmptyTree) {
  // Deletes the directory and the file in it when the case ends.
  QTemporaryDir dir;
  QFile file(dir.filePath(QStringLiteral("broken.ini")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(GetParam().text);
  // Closing flushes the buffered text, which load() then reads through the file name.
  file.close();
  QtMessageCapture messages;

  // No partial result: in the DuplicateKey case x=1 is read before the error, yet the tree comes
  // back empty.
  EXPECT_TRUE(load(file.fileName()).empty());
  // An assertion, because front() below needs an element.
  ASSERT_EQ(messages.messages().size(), 1U);
  const auto& message = messages.messages().front();
  EXPECT_EQ(message.type, QtCriticalMsg);
  EXPECT_EQ(message.category, QStringLiteral("app"));
  EXPECT_TRUE(message.text.startsWith(QStringLiteral("configuration parse exception"))) << message.text.toStdString();
  EXPECT_TRUE(message.text.contains(QLatin1StringView(GetParam().parserMessage))) << message.text.toStdString();
}

// Each text has one error. A section name may not come twice even if its keys differ, as x and y
// do in the first row.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseErrorTest,
    ::testing::Values(
        ParseErrorCase{"DuplicateSection", "[a]\nx=1\n[a]\ny=2\n", "duplicate section name"},
        ParseErrorCase{"DuplicateKey", "[a]\nx=1\n; a comment\nx=2\n", "duplicate key name"},
        ParseErrorCase{"NoEquals", "[a]\n# a comment\nx\n", "'=' character not found in line"},
        ParseErrorCase{"UnmatchedBracket", "[a\nx=1\n", "unmatched '['"},
        ParseErrorCase{"KeyExpected", "[a]\n = 1\n", "key expected"}));

// A file that cannot be opened has its own message, without the parse exception prefix, but ends
// in an empty tree just the same.
TEST(LoadTest, MissingFileIsLoggedAndGivesAnEmptyTree) {
  QtMessageCapture messages;
  EXPECT_TRUE(load(fixture("no_such_file.ini")).empty());
  EXPECT_THAT(messages.messages(),
              ElementsAre(QtMessageCapture::Message{QtCriticalMsg, QStringLiteral("app"),
                                                    QStringLiteral("configuration file open error")}));
}

}  // namespace
}  // namespace desktop::videowall::configuration
