// Linked into every GoogleTest executable: the test process starts as the program does. Threads of
// gRPC (TLS) and of webrtcbin (DTLS) can still be ending when a test process exits, after OpenSSL's
// exit handler would have cleaned it up under them.

#include "openssl_lifetime/openssl_lifetime.h"

namespace {

const bool opensslKept = [] {
  openssl_lifetime::keepOpensslUntilProcessEnd();
  return true;
}();

}  // namespace
