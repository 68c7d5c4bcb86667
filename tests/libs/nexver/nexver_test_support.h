#pragma once

#include "logger/logger_capture.h"

#include <QProcess>
#include <QString>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nexver_test {

// One QCoreApplication for the whole test program.
void ensureApplication();

// Runs the event loop until `done` holds or the time is up; returns `done()`.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10));
// Runs the event loop for a while.
void spin(std::chrono::milliseconds duration);

class TemporaryDirectory
{
public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }

private:
  std::filesystem::path path_;
};

void writeFile(const std::filesystem::path& file, const std::string& bytes);
std::string readFile(const std::filesystem::path& file);
// The paths below `root`, folders ending in '/', sorted.
std::vector<std::string> listTree(const std::filesystem::path& root);

// Builds an archive with make_archive.py (see there for the kinds).
void makeArchive(const std::string& kind, const std::filesystem::path& output);

// Runs a command through the shell; its standard output, or throws when it fails.
std::string run(const std::string& command);

// The Python loopback server over `root`, with its request log.
class HttpServer
{
public:
  explicit HttpServer(const std::filesystem::path& root);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // "http://127.0.0.1:<port>/" followed by `path`.
  std::string url(const std::string& path = {}) const;
  // One JSON object per request, in order.
  std::vector<std::string> requests() const;

private:
  std::filesystem::path logFile;
  QProcess process;
  int port = 0;
};

// The captured lines, as "<level> <message>" texts, and searches over them.
std::vector<std::string> lines(const LoggerCapture& capture);
bool logged(const LoggerCapture& capture, LoggerCapture::Level level, const std::string& text);
std::size_t countLogged(const LoggerCapture& capture, LoggerCapture::Level level, const std::string& text);
// Where `text` first appears in the lines, or -1.
int indexOfLogged(const LoggerCapture& capture, const std::string& text);

} // namespace nexver_test
