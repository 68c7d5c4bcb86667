/*
 * Gives the nexver tests their shared tools: a Qt event loop driven by polling, throw-away
 * directories, whole-file reads and writes, shell commands, a Python HTTP server run as a child
 * process, and searches over captured log records. Failed file access, commands and server starts
 * throw, so a test stops at the broken step. The server and the tests meet in a file: the
 * HttpServer constructor creates the request log, hands its path to the script, and requests()
 * reads it afresh on each call. ensureApplication() has to run before waitFor() or HttpServer is
 * used.
 */
#include "nexver_test_support.h"

#include "support/test_paths.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace nexver_test {

void ensureApplication()
{
  if (QCoreApplication::instance() != nullptr)
    return;
  // QCoreApplication keeps a reference to argc and the argv pointer for as long as it lives, so
  // these are static rather than locals of this call.
  static int argc = 1;
  static char name[] = "nexver_test";
  static char* argv[] = {name, nullptr};
  new QCoreApplication(argc, argv);
}

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
  QElapsedTimer timer;
  timer.start();
  // The condition is tested before the clock, so one that already holds succeeds even with a zero
  // timeout.
  while (!done()) {
    if (timer.elapsed() > timeout.count())
      return false;
    // processEvents returns as soon as nothing is pending, so the short sleep below keeps the loop
    // from spinning at full load.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return true;
}

void spin(std::chrono::milliseconds duration)
{
  waitFor([] { return false; }, duration);
}

TemporaryDirectory::TemporaryDirectory()
{
  std::string pattern = (std::filesystem::temp_directory_path() / "nexver_test_XXXXXX").string();
  // mkdtemp overwrites the six X characters in place, which is why the pattern is a mutable
  // string; path_ then takes the final name.
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory()
{
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

void writeFile(const std::filesystem::path& file, const std::string& bytes)
{
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out)
    throw std::runtime_error("cannot write " + file.string());
}

std::string readFile(const std::filesystem::path& file)
{
  std::ifstream in(file, std::ios::binary);
  if (!in)
    throw std::runtime_error("cannot read " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> listTree(const std::filesystem::path& root)
{
  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    entries.push_back(std::filesystem::relative(entry.path(), root).string() + (entry.is_directory() ? "/" : ""));
  // Directory iteration has no defined order; sorting makes the result comparable. A folder "a"
  // holding "b" gives "a/", "a/b".
  std::sort(entries.begin(), entries.end());
  return entries;
}

namespace {

// Makes one shell word: a quote inside the text closes the string, adds an escaped quote and
// reopens it, so it's becomes 'it'\''s'.
std::string quoted(const std::string& text)
{
  std::string result = "'";
  for (char c : text)
    result += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return result + "'";
}

std::string testScript(const char* name)
{
  return mosaiq::test::sourcePath(QStringLiteral("tests/libs/nexver/") + QLatin1StringView(name)).toStdString();
}

} // namespace

std::string run(const std::string& command)
{
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr)
    throw std::runtime_error("cannot run: " + command);
  std::string output;
  char chunk[4096];
  std::size_t read;
  while ((read = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
    output.append(chunk, read);
  // The output is read to its end first, so the command cannot block on a full pipe. A non-zero
  // exit status, death by a signal and a failed pclose all count as failure.
  if (pclose(pipe) != 0)
    throw std::runtime_error("command failed: " + command);
  return output;
}

void makeArchive(const std::string& kind, const std::filesystem::path& output)
{
  run("python3 " + quoted(testScript("make_archive.py")) + " " + quoted(kind) + " " +
      quoted(output.string()));
}

HttpServer::HttpServer(const std::filesystem::path& root) : logFile(root.parent_path() / (root.filename().string() + ".requests"))
{
  // The log must exist from the start, or requests() would throw before the first request.
  writeFile(logFile, "");
  process.setProgram(QStringLiteral("python3"));
  process.setArguments({QString::fromStdString(testScript("http_server.py")),
                        QString::fromStdString(root.string()), QString::fromStdString(logFile.string())});
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start();
  if (!process.waitForStarted(10000))
    throw std::runtime_error("the HTTP server did not start");
  // Output may arrive in pieces, so this waits until a whole line, the port number, can be read.
  while (!process.canReadLine())
    if (!process.waitForReadyRead(10000))
      throw std::runtime_error("the HTTP server did not report its port");
  port = process.readLine().trimmed().toInt();
}

HttpServer::~HttpServer()
{
  process.kill();
  process.waitForFinished(5000);
}

std::string HttpServer::url(const std::string& path) const
{
  return "http://127.0.0.1:" + std::to_string(port) + "/" + path;
}

std::vector<std::string> HttpServer::requests() const
{
  std::vector<std::string> result;
  std::istringstream text(readFile(logFile));
  for (std::string line; std::getline(text, line);)
    if (!line.empty())
      result.push_back(line);
  return result;
}

namespace {

const char* levelName(LoggerCapture::Level level)
{
  switch (level) {
  case LoggerCapture::Level::Debug:
    return "debug";
  case LoggerCapture::Level::Info:
    return "info";
  case LoggerCapture::Level::Warning:
    return "warning";
  case LoggerCapture::Level::Error:
    return "error";
  case LoggerCapture::Level::Critical:
    return "critical";
  }
  return "?";
}

} // namespace

std::vector<std::string> lines(const LoggerCapture& capture)
{
  std::vector<std::string> result;
  for (const auto& record : capture.records())
    result.push_back(std::string(levelName(record.level)) + " " + record.message.toStdString());
  return result;
}

std::size_t countLogged(const LoggerCapture& capture, LoggerCapture::Level level, const std::string& text)
{
  std::size_t count = 0;
  for (const auto& record : capture.records())
    if (record.level == level && record.message.toStdString().find(text) != std::string::npos)
      ++count;
  return count;
}

bool logged(const LoggerCapture& capture, LoggerCapture::Level level, const std::string& text)
{
  return countLogged(capture, level, text) > 0;
}

// Searches the messages at whatever level; the result also indexes the vector from lines().
int indexOfLogged(const LoggerCapture& capture, const std::string& text)
{
  const auto records = capture.records();
  for (std::size_t k = 0; k < records.size(); ++k)
    if (records[k].message.toStdString().find(text) != std::string::npos)
      return static_cast<int>(k);
  return -1;
}

} // namespace nexver_test
