#pragma once

// Tests that change the host's addresses and routes run in a network namespace of their own.

// Whether this process runs in a network namespace of its own. When it does not, the current test
// runs again inside a new one (as root directly, else as the mapped root of a new user namespace),
// its outcome is checked, and false is returned: the caller returns at once.
bool inOwnNetwork();

// Network set-up inside that namespace, through the kernel's interface calls.
class OwnNetwork
{
public:
  OwnNetwork();
  ~OwnNetwork();
  OwnNetwork(const OwnNetwork&) = delete;
  OwnNetwork& operator=(const OwnNetwork&) = delete;

  bool up(const char* interface);
  // Gives the alias `label` of an interface ("lo:1") this address, in place of any it had, with a
  // host mask.
  bool setAddress(const char* label, const char* address);
  // The default route through `interface`, with `source` as the address it prefers, in place of any
  // default route before.
  bool setDefaultRoute(const char* interface, const char* source);

private:
  int fd_;
};
