// Sets logging up as the program does and writes the lines its arguments name, so that tests can read the files.
//   log_writer NAME LOGS_DIR DEBUG(0|1) KEY [LOGGER:LEVEL:TEXT | fill:COUNT:SIZE]...
// An empty KEY uses the key the program was built with; "fill" writes COUNT numbered lines of SIZE characters.

#include <cstdlib>
#include <iostream>
#include <string>

#include <spdlog/spdlog.h>

#include "init_logger.h"

int main(int argc, char** argv) {
  if (argc < 5) {
    std::cerr << "usage: log_writer NAME LOGS_DIR DEBUG KEY [LOGGER:LEVEL:TEXT | fill:COUNT:SIZE]...\n";
    return 2;
  }
  const std::string key = argv[4];
  if (key.empty()) {
    desktop::videowall::initLogger(argv[1], argv[2], std::string(argv[3]) == "1");
  } else {
    desktop::videowall::initLogger(argv[1], argv[2], std::string(argv[3]) == "1", key);
  }

  for (int index = 5; index < argc; ++index) {
    const std::string item = argv[index];
    const auto first = item.find(':');
    const auto second = item.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) {
      std::cerr << "bad line: " << item << '\n';
      return 2;
    }
    const std::string name = item.substr(0, first);
    if (name == "fill") {
      const long count = std::stol(item.substr(first + 1, second - first - 1));
      const auto size = static_cast<std::size_t>(std::stol(item.substr(second + 1)));
      for (long line = 0; line < count; ++line) {
        std::string text = "fill " + std::to_string(line) + " ";
        text.resize(size, 'x');
        spdlog::info(text);
      }
      continue;
    }
    const auto logger = name == "default" ? spdlog::default_logger() : desktop::videowall::namedLogger(name);
    logger->log(spdlog::level::from_str(item.substr(first + 1, second - first - 1)), item.substr(second + 1));
  }
  spdlog::shutdown();
  return 0;
}
