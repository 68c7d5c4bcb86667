"""A test script in a network namespace of its own, with its loopback up: a fixed port there is the
test's alone, whatever other programs of the machine hold."""

import fcntl
import os
import socket
import struct
import sys

_INSIDE = "MOSAIQ_TEST_OWN_NETWORK"
_SIOCGIFFLAGS = 0x8913
_SIOCSIFFLAGS = 0x8914
_IFF_UP = 0x1


def _interface_request(name, flags):
    # struct ifreq: the name in 16 bytes, then a 24-byte union whose first member here is the flags.
    return struct.pack("16sH22x", name, flags)


def enter():
    """Runs the calling script again in a network namespace of its own, once, and brings the
    namespace's loopback up there. Call it first, before the script takes its arguments."""
    if os.environ.get(_INSIDE) != "1":
        os.environ[_INSIDE] = "1"
        # Outside root a user namespace of its own comes with it, mapping this user to root there.
        options = ["-n"] if os.geteuid() == 0 else ["-rn"]
        os.execvp("unshare", ["unshare", *options, sys.executable, *sys.argv])
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as control:
        reply = fcntl.ioctl(control, _SIOCGIFFLAGS, _interface_request(b"lo", 0))
        flags = struct.unpack("16sH22x", reply)[1]
        fcntl.ioctl(control, _SIOCSIFFLAGS, _interface_request(b"lo", flags | _IFF_UP))
