#include "random_bytes_pool.h"

#include <pthread.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include <openssl/rand.h>

namespace desktop::logger {

namespace {

// Rises in every child of a fork.
std::atomic<std::uint64_t> forks{0};

std::uint64_t currentForkGeneration() {
  static std::once_flag registered;
  std::call_once(registered, [] { pthread_atfork(nullptr, nullptr, [] { forks.fetch_add(1); }); });
  return forks.load(std::memory_order_relaxed);
}

}  // namespace

void RandomBytesPool::take(unsigned char* bytes, std::size_t length) {
  if (length > pool.size()) {
    throw std::runtime_error("Failed to generate random bytes.");
  }
  if (const std::uint64_t generation = currentForkGeneration(); generation != forkGeneration) {
    used = pool.size();
    forkGeneration = generation;
  }
  if (pool.size() - used < length) {
    if (RAND_bytes(pool.data(), static_cast<int>(pool.size())) != 1) {
      throw std::runtime_error("Failed to generate random bytes.");
    }
    used = 0;
  }
  std::memcpy(bytes, pool.data() + used, length);
  used += length;
}

}  // namespace desktop::logger
