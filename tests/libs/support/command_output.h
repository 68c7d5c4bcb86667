#pragma once

#include <string>

// Runs a shell command and returns what it writes to standard output; throws std::runtime_error when
// the command cannot be run or exits with a non-zero status. Used to consult independent judges
// (sha256sum, python3's base64).
std::string commandOutput(const std::string& command);

// The text quoted for a POSIX shell.
std::string shellQuoted(const std::string& text);
