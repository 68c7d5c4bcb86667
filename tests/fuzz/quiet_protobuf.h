#pragma once

// Protocol Buffers log every string field that is not UTF-8; fuzz inputs make that millions of lines
// that only slow the run. The entry points that parse messages start with this.

#include <google/protobuf/stubs/logging.h>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  google::protobuf::SetLogHandler(nullptr);
  return 0;
}
