// Linked into every GoogleTest executable: the test process starts as the program does. Threads of
// gRPC (TLS) and of webrtcbin (DTLS) can still be ending when a test process exits, after OpenSSL's
// exit handler would have cleaned it up under them; the allocator keeps the program's few heaps.

#include "malloc_arenas/malloc_arenas.h"
#include "openssl_lifetime/openssl_lifetime.h"

namespace {

const bool startedAsTheProgram = [] {
  malloc_arenas::boundArenas();
  openssl_lifetime::keepOpensslUntilProcessEnd();
  return true;
}();

}  // namespace
