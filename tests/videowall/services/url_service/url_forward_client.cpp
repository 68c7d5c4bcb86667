// A start with a link, as the program makes it: forwards its argument to the running instance and
// exits 0 only when that instance took the link.
#include "videowall/services/url_service/url_service_linux.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc != 2) {
    return 2;
  }
  return desktop::videowall::UrlServiceLinux::forwardUrl(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
