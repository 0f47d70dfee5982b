#!/usr/bin/env python3
"""How quickly the test server answers while many beds use it at once.

One test server serves every bed of a run. The program under test has time
limits of its own that a slow answer would trip on a loaded machine, not a
fault of its code: the engine is given 2000 ms to be ready, a transfer that
delivers no byte for 10 s counts as stalled (engine/download/
xl_downloader.h). This sends, from <clients> threads at once (a bed's worth
each: a test mostly has one request open), a mix of what the tests ask
for: small files, a whole large file, and a report POST, for <seconds>,
and prints per kind the time to the answer's head and the longest gap
between two pieces of a body, median, 99th percentile and worst.

    load_check.py --port <test server port> --www <web root> [--clients 32] [--seconds 20]
"""

import argparse
import http.client
import os
import statistics
import threading
import time


def pick_files(www):
    files = []
    for folder, _, names in os.walk(www):
        for name in names:
            path = os.path.join(folder, name)
            files.append((os.path.getsize(path), "/" + os.path.relpath(path, www)))
    files.sort()
    small = [path for size, path in files if size < 64 * 1024][:20]
    large = [path for size, path in files if size >= 1024 * 1024][-3:]
    return small, large


def one_request(port, method, path, body=None):
    """(seconds to the head, longest gap between body pieces in seconds)."""
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=60)
    started = time.monotonic()
    connection.request(method, path, body=body, headers={"Content-Type": "application/octet-stream"} if body else {})
    response = connection.getresponse()
    head = time.monotonic() - started
    gap, last = 0.0, time.monotonic()
    while True:
        piece = response.read(64 * 1024)
        now = time.monotonic()
        gap = max(gap, now - last)
        last = now
        if not piece:
            break
    connection.close()
    return head, gap


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--www", required=True)
    parser.add_argument("--clients", type=int, default=32)
    parser.add_argument("--seconds", type=float, default=20)
    args = parser.parse_args()
    small, large = pick_files(args.www)
    kinds = [("small GET", "GET", p, None) for p in small] + [("large GET", "GET", p, None) for p in large]
    kinds.append(("report POST", "POST", "/report/load-check", b"x" * 2048))
    results = {kind[0]: [] for kind in kinds}
    errors = []
    lock = threading.Lock()
    deadline = time.monotonic() + args.seconds

    def client(number):
        turn = number
        while time.monotonic() < deadline:
            name, method, path, body = kinds[turn % len(kinds)]
            turn += 1
            try:
                measured = one_request(args.port, method, path, body)
            except Exception as error:  # noqa: BLE001 - every failure is counted and shown
                with lock:
                    errors.append("%s %s: %s" % (method, path, error))
                continue
            with lock:
                results[name].append(measured)

    threads = [threading.Thread(target=client, args=(n,)) for n in range(args.clients)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    print("%d clients at once for %.0f s; %d errors" % (args.clients, args.seconds, len(errors)))
    for line in errors[:5]:
        print("  error: " + line)
    for name, measured in results.items():
        if not measured:
            continue
        heads = sorted(m[0] * 1000 for m in measured)
        gaps = sorted(m[1] * 1000 for m in measured)
        centile = lambda values: values[min(len(values) - 1, int(len(values) * 0.99))]  # noqa: E731
        print("  %-11s %5d answers; head ms: median %6.1f, p99 %7.1f, worst %7.1f; longest body gap ms: "
              "p99 %7.1f, worst %7.1f" % (name, len(measured), statistics.median(heads), centile(heads), heads[-1],
                                        centile(gaps), gaps[-1]))
    return 1 if errors else 0


if __name__ == "__main__":
    raise SystemExit(main())
