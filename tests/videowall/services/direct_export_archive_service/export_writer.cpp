// A program in the middle of an export, as the video wall is while it writes one:
//   export_writer <target file>
// Opens the target's saver, writes a chunk, says "writing" on its standard output and then waits
// for its standard input to close; killed meanwhile, it leaves what a crashed export leaves.
#include "videowall/services/direct_export_archive_service/direct_export_archive_saver.h"

#include <QString>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: export_writer <target file>\n");
    return 2;
  }
  auto saver = desktop::videowall::DirectExportArchiveSaver::create(QString::fromLocal8Bit(argv[1]), true);
  if (!saver) {
    std::fprintf(stderr, "export_writer: cannot open the saver\n");
    return 1;
  }
  saver->processChunk("the first bytes of a file the device sends");
  std::cout << "writing" << std::endl;
  for (std::string line; std::getline(std::cin, line);) {
  }
  saver->done(false);
  return 0;
}
