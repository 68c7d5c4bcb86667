/*
 * Sends messages through Qt, absl, gRPC and protobuf and checks which level, logger and text reach
 * spdlog. The Bridges environment installs the capture and the handlers once, before any test
 * runs, and the tests then share that capture. Those that log first call take() to drop what
 * earlier tests left, and call it again to read their own lines. The mapping tests call the level
 * functions directly, which also reaches severities that can't be logged without ending the
 * process.
 */
#include <QLoggingCategory>
#include <absl/log/initialize.h>
#include <absl/log/log.h>
#include <absl/log/log_sink_registry.h>
#include <gtest/gtest.h>

#include "absl_log_sink.h"
#include "grpc_log_handlers.h"
#include "init_logger.h"
#include "log_capture.h"
#include "log_qt_message_handler.h"

namespace desktop::videowall {
namespace {

// No severity is given, so the category starts with debug messages on, which the debug line in the
// tests needs.
Q_LOGGING_CATEGORY(testCategory, "mosaiq.test")

test_support::LogCapture* capture = nullptr;

// Both bridges look their logger up once per process, so the loggers exist before the first message.
class Bridges : public ::testing::Environment {
 public:
  void SetUp() override {
    // The capture replaces the default logger, so it comes before the named loggers, whose lines
    // the tests read from its sink.
    capture = new test_support::LogCapture;
    namedLogger("qt");
    // With the logger open to every level, a line missing from the capture was dropped by the
    // bridge and not by the logger.
    namedLogger("absl")->set_level(spdlog::level::trace);
    qInstallMessageHandler(logQtMessageHandler);
    // absl may be initialised only once in a process, so this can't move to a fixture that runs
    // for each test.
    absl::InitializeLog();
    // absl keeps the pointer without owning it, so the sink has to stay alive while it is
    // registered.
    absl::AddLogSink(new AbslLogSink);
    grpc_log_handlers::install();
  }
};

// GoogleTest takes ownership of the environment. Registering it from a static initialiser puts it
// in place before the tests run, without a main() here.
const auto* const kBridges = ::testing::AddGlobalTestEnvironment(new Bridges);

TEST(LogQtMessageHandler, MapsTypesToLevels) {
  const struct {
    QtMsgType type;
    std::optional<spdlog::level::level_enum> level;
  } cases[] = {
      {QtDebugMsg, spdlog::level::debug},          {QtInfoMsg, spdlog::level::info},
      {QtWarningMsg, spdlog::level::warn},         {QtCriticalMsg, spdlog::level::critical},
      {QtFatalMsg, spdlog::level::critical},       {static_cast<QtMsgType>(QtInfoMsg + 1), std::nullopt},
      {static_cast<QtMsgType>(7), std::nullopt},
  };
  // Values that are no Qt type, such as the one just above QtInfoMsg, must give no level instead
  // of falling into a neighbouring one.
  for (const auto& [type, level] : cases) {
    EXPECT_EQ(qtMessageLevel(type), level) << type;
  }
}

TEST(LogQtMessageHandler, WritesCategoryAndMessageToTheQtLogger) {
  capture->take();
  qCDebug(testCategory, "debug %d", 1);
  qCInfo(testCategory, "info");
  qCWarning(testCategory, "warning");
  qCCritical(testCategory, "critical \xc3\xa9");
  // Qt itself files a plain qWarning under the category "default", so the brackets are not empty
  // here.
  qWarning("no category");
  EXPECT_EQ(capture->take(),
            "debug|qt|[mosaiq.test] debug 1\n"
            "info|qt|[mosaiq.test] info\n"
            "warning|qt|[mosaiq.test] warning\n"
            "critical|qt|[mosaiq.test] critical \xc3\xa9\n"
            "warning|qt|[default] no category\n");
}

TEST(LogQtMessageHandler, HandlesMissingCategoryFatalAndUnknownTypes) {
  capture->take();
  // A context made this way has a null category, which must come out as empty brackets.
  const QMessageLogContext noCategory;
  logQtMessageHandler(QtWarningMsg, noCategory, QStringLiteral("bare"));
  // The handler is called directly because qFatal would end the process after logging. The unknown
  // type below must leave no line at all.
  logQtMessageHandler(QtFatalMsg, noCategory, QStringLiteral("fatal"));
  logQtMessageHandler(static_cast<QtMsgType>(QtInfoMsg + 1), noCategory, QStringLiteral("unknown"));
  EXPECT_EQ(capture->take(),
            "warning|qt|[] bare\n"
            "critical|qt|[] fatal\n");
}

TEST(AbslLogSink, MapsSeveritiesToLevels) {
  const struct {
    absl::LogSeverity severity;
    std::optional<spdlog::level::level_enum> level;
  } cases[] = {
      {absl::LogSeverity::kInfo, spdlog::level::info},   {absl::LogSeverity::kWarning, spdlog::level::warn},
      {absl::LogSeverity::kError, spdlog::level::err},   {absl::LogSeverity::kFatal, spdlog::level::critical},
      {static_cast<absl::LogSeverity>(4), std::nullopt}, {static_cast<absl::LogSeverity>(-1), std::nullopt},
  };
  // The severities run from 0 to 3, so 4 and -1 test both edges.
  for (const auto& [severity, level] : cases) {
    EXPECT_EQ(AbslLogSink::levelOf(severity), level) << static_cast<int>(severity);
  }
}

TEST(AbslLogSink, WritesTheTextWithoutPrefixOrLineEnd) {
  capture->take();
  LOG(INFO) << "info " << 1;
  LOG(WARNING) << "warning";
  // A line break inside the message is kept, and the message stays one log entry with one prefix.
  LOG(ERROR) << "error\nsecond line";
  EXPECT_EQ(capture->take(),
            "info|absl|info 1\n"
            "warning|absl|warning\n"
            "error|absl|error\nsecond line\n");
}

TEST(GrpcLogHandlers, MapsSeveritiesToLevels) {
  const struct {
    gpr_log_severity severity;
    std::optional<spdlog::level::level_enum> level;
  } cases[] = {
      {GPR_LOG_SEVERITY_DEBUG, std::nullopt},
      {GPR_LOG_SEVERITY_INFO, spdlog::level::info},
      {GPR_LOG_SEVERITY_ERROR, spdlog::level::err},
      {static_cast<gpr_log_severity>(3), std::nullopt},
  };
  for (const auto& [severity, level] : cases) {
    EXPECT_EQ(grpc_log_handlers::levelOf(severity), level) << severity;
  }
  const struct {
    google::protobuf::LogLevel protobufLevel;
    std::optional<spdlog::level::level_enum> level;
  } protobufCases[] = {
      {google::protobuf::LOGLEVEL_INFO, spdlog::level::info},
      {google::protobuf::LOGLEVEL_WARNING, spdlog::level::warn},
      {google::protobuf::LOGLEVEL_ERROR, spdlog::level::err},
      {google::protobuf::LOGLEVEL_FATAL, spdlog::level::critical},
  };
  for (const auto& [protobufLevel, level] : protobufCases) {
    EXPECT_EQ(grpc_log_handlers::levelOf(protobufLevel), level) << protobufLevel;
  }
}

TEST(GrpcLogHandlers, WriteGrpcAndProtobufLinesToTheAbslLogger) {
  // gRPC filters by its own verbosity before it calls a handler. Opening it fully lets the debug
  // line reach the bridge, which drops it as it has no level: five lines go in and four come out.
  gpr_set_log_verbosity(GPR_LOG_SEVERITY_DEBUG);
  capture->take();
  gpr_log(GPR_DEBUG, "grpc debug");
  gpr_log(GPR_INFO, "grpc info %d", 1);
  gpr_log(GPR_ERROR, "grpc error");
  GOOGLE_LOG(WARNING) << "protobuf warning";
  GOOGLE_LOG(ERROR) << "protobuf error";
  gpr_set_log_verbosity(GPR_LOG_SEVERITY_ERROR);
  EXPECT_EQ(capture->take(),
            "info|absl|grpc info 1\n"
            "error|absl|grpc error\n"
            "warning|absl|protobuf warning\n"
            "error|absl|protobuf error\n");
}

}  // namespace
}  // namespace desktop::videowall
