"""The sockets a process holds, as the kernel's tables name them."""

import os


def socket_inodes(pid):
    """The inodes (as the kernel's socket tables write them) of the sockets that process pid holds open."""
    inodes = set()
    for descriptor in os.listdir("/proc/%d/fd" % pid):
        try:
            target = os.readlink("/proc/%d/fd/%s" % (pid, descriptor))
        except OSError:
            continue
        if target.startswith("socket:["):
            inodes.add(target[len("socket:["):-1])
    return inodes
