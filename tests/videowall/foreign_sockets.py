"""The sockets of another local user, for program tests that run it as that user. Each mode prints a
line once it is in place and runs until its input ends:

    foreign_sockets.py listen ADDRESS PORT [v6only] [once|full]
        listens at ADDRESS:PORT (only IPv6 with v6only; with once it closes its listener as soon as it
        took one connection; with full it takes none, its queue filled by a connection of its own, so
        that the kernel answers no one else's), reads what every connection it took sends; prints
        "listening", and at the end "received N" with the number of bytes all of them sent. Where
        another process has that port at that address, it prints "in use" and ends.
    foreign_sockets.py many COUNT PORT FIRST
        COUNT listening sockets on port PORT, each on a loopback address of its own, the FIRSTth
        onwards of those from 127.77.0.1 on; prints "listening".
    foreign_sockets.py flood PATH...
        connects to each Unix socket (an abstract name after "@") again and again, closing each
        connection a while later, at the lowest priority; prints "flooding".
"""

import collections
import errno
import os
import socket
import sys
import threading

# The connections each flooder keeps open.
PENDING = 512


def listen(address, port, v6only, once, full):
    family = socket.AF_INET6 if ":" in address else socket.AF_INET
    listener = socket.socket(family, socket.SOCK_STREAM)
    if v6only:
        listener.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 1)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    try:
        listener.bind((address, port))
    except OSError as error:
        if error.errno != errno.EADDRINUSE:
            raise
        # The caller's port was chosen free at another address only: it may choose another.
        print("in use", flush=True)
        return
    if full:
        # A queue of none, which one connection never taken overfills: later connections' SYNs go unanswered.
        listener.listen(0)
        own = socket.create_connection((address, port))
        print("listening", flush=True)
        sys.stdin.read()
        own.close()
        print("received", 0, flush=True)
        return
    listener.listen(16)
    received = 0
    lock = threading.Lock()

    def read(connection):
        nonlocal received
        with connection:
            while data := connection.recv(65536):
                with lock:
                    received += len(data)

    def take():
        while True:
            try:
                connection, _ = listener.accept()
            except OSError:
                return
            threading.Thread(target=read, args=(connection,), daemon=True).start()
            if once:
                listener.close()
                return

    threading.Thread(target=take, daemon=True).start()
    print("listening", flush=True)
    sys.stdin.read()
    with lock:
        print("received", received, flush=True)


def many(count, port, first):
    sockets = []
    for index in range(first, first + count):
        listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        listener.bind(("127.77.%d.%d" % (index // 250, 1 + index % 250), port))
        listener.listen(1)
        sockets.append(listener)
    print("listening", flush=True)
    sys.stdin.read()


def flood(paths):
    # What is flooded is the program's queue of connections, not the processors it shares, which any
    # process can take.
    os.nice(19)
    addresses = ["\0" + path[1:] if path.startswith("@") else path for path in paths]
    print("flooding", flush=True)
    stop = threading.Event()
    threading.Thread(target=lambda: (sys.stdin.read(), stop.set()), daemon=True).start()
    # Connections not waited for, each left open a while, so that they fill the listener's queue.
    pending = collections.deque()
    while not stop.is_set():
        for address in addresses:
            client = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM | socket.SOCK_NONBLOCK)
            try:
                client.connect(address)
            except OSError:
                pass
            pending.append(client)
            if len(pending) > PENDING:
                pending.popleft().close()


if __name__ == "__main__":
    mode = sys.argv[1]
    if mode == "listen":
        listen(sys.argv[2], int(sys.argv[3]), "v6only" in sys.argv[4:], "once" in sys.argv[4:], "full" in sys.argv[4:])
    elif mode == "many":
        many(int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]))
    else:
        flood(sys.argv[2:])
