#pragma once

namespace malloc_arenas {

// Gives the whole process one heap of glibc's allocator. By default every thread that allocates
// while another does gets a heap of its own (up to eight per core), and what a thread frees stays
// cached in its heap: each streaming session builds a pipeline and threads of its own, and a
// program whose edges reconnect for weeks grew by megabytes with every session it had ended,
// nothing of it lost. The heaps are made as threads start: call this first.
// MALLOC_ARENA_MAX in the environment, when set, decides instead.
void boundArenas();

}  // namespace malloc_arenas
