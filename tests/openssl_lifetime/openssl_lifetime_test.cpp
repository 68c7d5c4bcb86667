// OpenSSL outlives the process's exit handlers: a thread that used it and ends after them (as gRPC's
// threads do when the program quits in the middle of a TLS handshake) still finds it working, and
// its per-thread state (random generators) is freed when it ends; in the AddressSanitizer build
// LeakSanitizer would report that state otherwise.
//
// A program of its own rather than a GoogleTest case: what it checks happens after main returns.

#include "openssl_lifetime/openssl_lifetime.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

std::thread worker;
std::atomic<bool> workerMayEnd = false;

// Registered before OpenSSL is initialised, so it runs after any exit handler OpenSSL registers.
void afterOpensslExitHandlers() {
  workerMayEnd = true;
  worker.join();
  // Once OpenSSL has cleaned up, it refuses to be initialised again.
  if (OPENSSL_init_crypto(0, nullptr) != 1) {
    std::fputs("OpenSSL was cleaned up before the process's last threads ended\n", stderr);
    std::_Exit(1);
  }
}

}  // namespace

int main() {
  std::atexit(afterOpensslExitHandlers);
  openssl_lifetime::keepOpensslUntilProcessEnd();
  std::atomic<bool> used = false;
  worker = std::thread([&used] {
    unsigned char bytes[16];
    const bool drawn = RAND_bytes(bytes, sizeof bytes) == 1 && RAND_priv_bytes(bytes, sizeof bytes) == 1;
    if (!drawn) {
      std::fputs("no random bytes\n", stderr);
      std::_Exit(1);
    }
    used = true;
    while (!workerMayEnd) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  while (!used) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return 0;
}
