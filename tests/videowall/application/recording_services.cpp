#include "recording_services.h"

namespace desktop::videowall::test {

std::vector<std::string>& journal() {
  static std::vector<std::string> entries;
  return entries;
}

std::string RecordingService::name() const {
  // By the name given at creation: in the destructor only this part of the object is left.
  return objectName().toStdString();
}

}  // namespace desktop::videowall::test
