// The body of an application/dtmf-relay SIP INFO request from the peer: the key it names must be one
// of the sixteen DTMF keys.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ::pl body{reinterpret_cast<const char*>(data), size};
  char key = 0;
  if (mosaiq::voxsip::detail::dtmfRelayKey(body, &key) &&
      (key == 0 || std::strchr("0123456789*#ABCD", key) == nullptr)) {
    __builtin_trap();  // a key no keypad has
  }
  return 0;
}
