#include "malloc_arenas/malloc_arenas.h"

#include <cstdlib>

#include <malloc.h>

namespace malloc_arenas {

namespace {

// Measured over 40 webrtcbin sessions after the first ten (each with its pipeline's threads and a
// decoding thread), more resident memory per ended session: 1.4 to 2 MB by default, 535 KB with
// four heaps, 21 to 369 KB with two (from run to run), 0 to 29 KB with one. Threads that allocate
// at once share its lock, but each thread's own cache of small blocks serves most allocations
// without it.
constexpr int kArenas = 1;

}  // namespace

void boundArenas() {
  if (std::getenv("MALLOC_ARENA_MAX") == nullptr) {
    mallopt(M_ARENA_MAX, kArenas);
  }
}

}  // namespace malloc_arenas
