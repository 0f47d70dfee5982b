#!/usr/bin/env python3
"""The test server takes a burst of connections at once: every bed of a run
connects to the one server, and a connection the server's queue has no
room for waits for the client's next try, a second or more later (beyond
the program's own limits: 2000 ms for the engine to be ready). Opens
BURST connections together and fails when any took a second or more
(the first retry of a connection comes after one second). Prints the
slowest."""

import os
import socket
import sys
import threading
import time

BURST = 96
PORT = int(os.environ.get("BRENVOX_HTTP_PORT", "0") or 0)


def main():
    if not PORT:
        print("BRENVOX_HTTP_PORT is not set (run through tools/test.sh)")
        return 1
    times, sockets, lock = [], [], threading.Lock()
    start = threading.Barrier(BURST)

    def connect():
        start.wait()
        began = time.monotonic()
        connection = socket.create_connection(("127.0.0.1", PORT), timeout=30)
        with lock:
            times.append(time.monotonic() - began)
            sockets.append(connection)

    threads = [threading.Thread(target=connect) for _ in range(BURST)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    for connection in sockets:
        connection.close()
    slowest = max(times) if times else float("inf")
    print("%d of %d connections made; the slowest took %.0f ms" % (len(times), BURST, slowest * 1000))
    return 0 if len(times) == BURST and slowest < 1.0 else 1


if __name__ == "__main__":
    sys.exit(main())
