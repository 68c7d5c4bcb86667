/*
 * Runs a shell command through a pipe, collecting its output, and quotes text to be placed in such
 * a command.
 */
#include "command_output.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

std::string commandOutput(const std::string& command)
{
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr)
    throw std::runtime_error("cannot run: " + command);
  std::string output;
  char chunk[4096];
  std::size_t read;
  while ((read = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
    output.append(chunk, read);
  if (pclose(pipe) != 0)
    throw std::runtime_error("command failed: " + command);
  return output;
}

std::string shellQuoted(const std::string& text)
{
  std::string quoted = "'";
  for (char c : text) {
    // A single quote cannot stand inside single quotes, so the quoting is closed, an escaped quote
    // added and the quoting reopened.
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}
