/*
 * Builds a shell command for the Python script, reads its output through a pipe as length-prefixed
 * records and passes each one on as soon as it is complete. The collecting variant is built on the
 * streaming one.
 */
#include "hostile_inputs.h"
#include "support/test_paths.h"

#include <cstdint>
#include <cstdio>
#include <memory>

namespace Orvo::Driftwing::test {

namespace {

// Single quotes keep the shell from reading anything in the text. A quote inside closes the
// string, adds an escaped quote and opens it again: a'b becomes 'a'\''b'.
std::string quoted(const std::string& text) {
  std::string result = "'";
  for (char c : text) {
    result += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return result + "'";
}

}  // namespace

bool forEachHostileInput(const std::string& name, const std::vector<std::string>& arguments,
                         const std::function<void(std::string_view)>& each) {
  const std::string script = mosaiq::test::sourcePath("tests/driftwing/source/hostile_inputs.py").toStdString();
  std::string command = "PYTHONPATH=" + quoted(mosaiq::test::buildPath(MOSAIQ_PYTHON_PROTO_DIR).toStdString()) + " " +
                        quoted(MOSAIQ_PYTHON) + " " + quoted(script) + " " + quoted(name);
  for (const std::string& argument : arguments) {
    command += " " + quoted(argument);
  }
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) {
    return false;
  }
  std::string record;
  for (;;) {
    unsigned char head[4];
    const std::size_t got = std::fread(head, 1, sizeof head, pipe.get());
    // Output that stops between records is the normal end; one to three bytes of a head mean a
    // record cut short.
    if (got == 0) {
      break;
    }
    if (got != sizeof head) {
      return false;
    }
    // The length is little-endian: the head 1, 2, 0, 0 means 513 bytes. The top byte is widened
    // first, as shifting it as an int could reach the sign bit.
    const std::uint32_t length = head[0] | head[1] << 8 | head[2] << 16 | static_cast<std::uint32_t>(head[3]) << 24;
    record.resize(length);
    if (std::fread(record.data(), 1, length, pipe.get()) != length) {
      return false;
    }
    each(record);
  }
  // The pointer gives up the pipe so that it is closed only once, here, where the exit status is
  // needed. By then `each` has already seen the records of a script that failed.
  return pclose(pipe.release()) == 0;
}

std::vector<std::string> hostileInputs(const std::string& name, const std::vector<std::string>& arguments) {
  std::vector<std::string> records;
  if (!forEachHostileInput(name, arguments, [&](std::string_view record) { records.emplace_back(record); })) {
    // Records read before a failure are dropped, so an empty result stands for a failure as well
    // as for a script that wrote nothing.
    records.clear();
  }
  return records;
}

}  // namespace Orvo::Driftwing::test
