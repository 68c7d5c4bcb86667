/*
 * Sends a process's default spdlog output through a single-threaded queue into a file in a
 * temporary directory, and reads that file back as one string.
 */
#include "child_process_log.h"

#include <spdlog/async.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include <fstream>
#include <sstream>

namespace desktop::videowall::test {

ChildProcessLog::ChildProcessLog() : _path(_dir.filePath(QStringLiteral("child.log")).toStdString()) {}

void ChildProcessLog::install() const {
  // Must come before the logger, which takes this pool. With the block policy, a full queue of
  // 8192 messages makes callers wait instead of losing lines.
  spdlog::init_thread_pool(8192, 1);
  auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(_path, true);
  auto logger = std::make_shared<spdlog::async_logger>("child", std::move(sink), spdlog::thread_pool(),
                                                       spdlog::async_overflow_policy::block);
  logger->set_pattern("%l: %v");
  spdlog::set_default_logger(std::move(logger));
}

std::string ChildProcessLog::contents() const {
  std::ifstream file(_path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace desktop::videowall::test
