#!/usr/bin/env python3
"""The project's local HTTP/1.1 test server: serves files, misbehaves on request,
records POSTs. Python 3 standard library only; listens on 127.0.0.1 only.

Usage:
    server.py --root WWW --port-file FILE [--posts DIR]

It binds a free port (port 0) and writes that port, in decimal, to FILE once it
accepts connections (written to a temporary name and renamed, so a reader never
sees half a number). It runs until it is killed.

Files
    GET|HEAD /<path>        the file WWW/<path>, with Content-Length.
        A single range (Range: bytes=A-B, bytes=A-, bytes=-N) is answered 206
        with Content-Range; a range that starts past the end is answered 416
        with "Content-Range: bytes */<length>"; several ranges or a malformed
        one are ignored (200 with the whole file). A missing file, a folder or a
        path outside WWW is 404. Connections are kept alive between requests.

Faults: no state is kept between requests; a request asks for its own
misbehaviour with path segments before the file, and several may be chained:
    /fault/<kind>/<arg>/[fault/<kind>/<arg>/...]<path>
e.g. /fault/close/100000/fault/range416/0/http/random-3m.bin
Unless a kind says otherwise it changes GET answers only; HEAD on a fault path
is answered as for the plain file, so a download's length query still works.
    close/<N>       the body stops after N bytes and the connection is closed
    plainclose/<N>  the same, only for a request without a Range header (the
                    first of a download), so a resumed request gets the rest
    length/<D>      Content-Length is the true length plus D (D may be negative,
                    e.g. -1000 or +10); at most the true bytes are sent, and the
                    connection is closed afterwards. Only 200 and 206 answers.
    pad/<N>         N filler bytes (spaces) follow the file's bytes, and the
                    Content-Length counts them (a body larger than the file)
    nolength/0      no Content-Length: the body ends when the connection
                    closes ("Connection: close")
    status/<CODE>   answered with that status and a short text body
                    (POST too)
    plainstatus/<CODE>  only a request without a Range header (the first of a
                    download) is answered with that status and a short body
    range416/0      a request with a Range header is answered 416
    range200/0      a request with a Range header is answered 200, whole file
    slow/<BPS>      the body is sent at about BPS bytes per second (POST too)
    stall/<SEC>     the headers are sent, then nothing for SEC seconds, then the
                    body (POST too)
    headstall/<SEC>     HEAD only: nothing at all is sent for SEC seconds,
                        then the answer (a length query that hangs)
    headstatus/<CODE>   HEAD only: that status line, the file's headers
    headlength/<TEXT>   HEAD only: "Content-Length: TEXT" (TEXT percent-decoded,
                        so %2012345%20 gives " 12345 "); "none" sends no length
    xlength/0           HEAD only: "X-Content-Length: <length>" and no
                        Content-Length
    record/<NAME>       any method: the request line and headers are stored as
                        a record of NAME (see Reports), so a test can check
                        what a client sent, e.g. its Range headers
    hold/<NAME>         the body stops halfway (at least one byte is sent)
                        and waits there until the test releases NAME; then
                        the rest follows. Once NAME is released, later
                        answers with it are not held. A transfer that lasts
                        exactly as long as the test needs, however loaded
                        the machine is.
    holdat/<N>          with hold: the body stops after N bytes instead
                        (at most the whole body)
    rangehold/<NAME>    hold, only for a request with a Range header (a
                        download that resumes)

Holds (for tests that act while a transfer is under way)
    GET|POST /release/<NAME>    releases NAME (answers "released")
    GET /holds/<NAME>           "held=<H> waiting=<W> released=<0|1>": how
                                many answers reached their stop so far, how
                                many wait there now, whether NAME is released

Reports (for the statistics tests)
    POST /report/<name>[?reply=<path>]
        The request body is stored as DIR/<name>/<NNNN>.body and the request
        line with its headers as DIR/<name>/<NNNN>.head (NNNN counts from 0001
        per name, in arrival order; a record/<name> fault stores the same with
        an empty body). The answer is 200 with the content of
        WWW/<path> when reply is given (404 when that file is missing), else 200
        with an empty body. <name> is letters, digits, '-', '_' and '.'.
    GET /posts/<name>/count     the number of records stored for <name>, decimal
    GET /posts/<name>/<N>       the N-th stored body (1-based), 404 when none
    GET /posts/<name>/<N>.head  its request head
    GET /posts/<name>/<N>.report  the N-th body read as a statistics post
        (report_codec.py: "crc=<n>&data=<base64>", CRC checked, decrypted
        with the settings' key and vector, padding checked): 200 with
        "ok\n" and the plain text, or "bad <reason>\n"
Tests inside Wine cannot see host folders, so they read the records back over
HTTP; faults work on these paths too (/fault/status/500/report/x).
"""

import argparse
import os
import re
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

CHUNK = 64 * 1024
NAME_RE = re.compile(r"^[A-Za-z0-9_.-]+$")
RANGE_RE = re.compile(r"^bytes=(\d*)-(\d*)$")

HEAD_ONLY_KINDS = {"headstatus", "headlength", "xlength", "headstall"}
KNOWN_KINDS = {"close", "plainclose", "length", "pad", "nolength", "status", "plainstatus", "range416", "range200",
               "slow", "stall", "record", "hold", "holdat", "rangehold"} | HEAD_ONLY_KINDS


class BadRequest(Exception):
    pass


def parse_faults(path):
    """Splits '/fault/k/a/.../rest' into ({kind: arg}, 'rest')."""
    faults = {}
    parts = path.lstrip("/").split("/")
    while len(parts) >= 3 and parts[0] == "fault":
        kind, arg = parts[1], urllib.parse.unquote(parts[2])
        if kind not in KNOWN_KINDS:
            raise BadRequest("unknown fault kind %r" % kind)
        faults[kind] = arg
        parts = parts[3:]
    return faults, "/".join(parts)


def int_arg(faults, kind):
    try:
        return int(faults[kind])
    except ValueError:
        raise BadRequest("fault %s needs a number, not %r" % (kind, faults[kind]))


def parse_range(header, length):
    """(start, end) of a single satisfiable range, 'unsatisfiable', or None (ignored)."""
    if not header:
        return None
    match = RANGE_RE.match(header.strip())
    if not match:
        return None
    first, last = match.group(1), match.group(2)
    if not first and not last:
        return None
    if not first:
        suffix = int(last)
        if suffix == 0 or length == 0:
            return "unsatisfiable"
        return max(0, length - suffix), length - 1
    start = int(first)
    end = int(last) if last else length - 1
    if last and end < start:
        return None
    if start >= length:
        return "unsatisfiable"
    return start, min(end, length - 1)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "BrenvoxTestServer/1"

    # --- plumbing ---------------------------------------------------------

    def log_message(self, fmt, *args):
        headers = getattr(self, "headers", None)
        sys.stderr.write("%s %s range=%s\n" % (time.strftime("%H:%M:%S"), fmt % args,
                                               headers.get("Range") if headers else None))

    def send_text(self, status, text, faults=None, head_only=False):
        body = text.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if not head_only:
            self.send_body_bytes(body, faults or {})

    def pace(self, faults):
        if "stall" in faults:
            time.sleep(max(0, int_arg(faults, "stall")))

    def send_body_bytes(self, data, faults):
        self.pace(faults)
        self.write_paced(data, faults)

    def write_paced(self, data, faults):
        """Writes bytes, throttled when asked; True when all went out."""
        bps = int_arg(faults, "slow") if "slow" in faults else 0
        step = max(1, bps // 10) if bps > 0 else CHUNK
        view = memoryview(data)
        for offset in range(0, len(view), step):
            piece = view[offset:offset + step]
            started = time.monotonic()
            self.wfile.write(piece)
            if bps > 0:
                spare = len(piece) / bps - (time.monotonic() - started)
                if spare > 0:
                    time.sleep(spare)
        return True

    def drop_connection(self):
        self.close_connection = True
        try:
            self.wfile.flush()
        except OSError:
            pass
        try:
            self.connection.shutdown(2)
        except OSError:
            pass

    def handle_one_request(self):
        try:
            super().handle_one_request()
        except (BrokenPipeError, ConnectionResetError, ConnectionAbortedError):
            self.close_connection = True
        except BadRequest as problem:
            # The request's body may still be unread: the connection cannot
            # carry another request.
            self.close_connection = True
            self.send_text(400, "%s\n" % problem)

    # --- requests ---------------------------------------------------------

    def record_if_asked(self, faults):
        if "record" in faults:
            if not NAME_RE.match(faults["record"]):
                raise BadRequest("bad record name %r" % faults["record"])
            self.server.record_post(faults["record"], self.requestline, str(self.headers), b"")

    def do_HEAD(self):
        self.serve(head=True)

    def do_GET(self):
        self.serve(head=False)

    def do_POST(self):
        path, query = self.split_target()
        faults, rest = parse_faults(path)
        self.record_if_asked(faults)
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length > 0 else b""
        parts = rest.split("/")
        if len(parts) == 2 and parts[0] == "release" and NAME_RE.match(parts[1]):
            self.server.holds.release(parts[1])
            self.send_text(200, "released\n")
            return
        if len(parts) != 2 or parts[0] != "report" or not NAME_RE.match(parts[1]):
            self.send_text(404, "no such report path\n", faults)
            return
        self.server.record_post(parts[1], self.requestline, str(self.headers), body)
        if "status" in faults:
            self.send_text(int_arg(faults, "status"), "fault status\n", faults)
            return
        reply = b""
        reply_path = urllib.parse.parse_qs(query).get("reply", [None])[0]
        if reply_path is not None:
            file_path = self.server.resolve(reply_path)
            if file_path is None:
                self.send_text(404, "no reply file %s\n" % reply_path, faults)
                return
            with open(file_path, "rb") as reply_file:
                reply = reply_file.read()
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.send_body_bytes(reply, faults)

    def split_target(self):
        parsed = urllib.parse.urlsplit(self.path)
        return urllib.parse.unquote(parsed.path), parsed.query

    def serve(self, head):
        path, _ = self.split_target()
        faults, rest = parse_faults(path)
        self.record_if_asked(faults)
        if rest.startswith("posts/"):
            self.serve_record(rest, faults, head)
            return
        if rest.startswith("release/") or rest.startswith("holds/"):
            self.serve_hold(rest, head)
            return
        file_path = self.server.resolve(rest)
        if file_path is None:
            self.send_text(404, "not found\n", faults, head_only=head)
            return
        size = os.path.getsize(file_path)
        if head:
            self.answer_head(faults, size)
            return
        if "status" in faults:
            self.send_text(int_arg(faults, "status"), "fault status\n", faults)
            return

        range_header = self.headers.get("Range")
        if not range_header and "plainclose" in faults:
            faults["close"] = faults["plainclose"]
        if range_header and "rangehold" in faults:
            faults["hold"] = faults["rangehold"]
        if not range_header and "plainstatus" in faults:
            self.send_text(int_arg(faults, "plainstatus"), "fault status\n", faults)
            return
        if range_header and "range416" in faults:
            self.answer_416(size, faults)
            return
        wanted = None if (range_header and "range200" in faults) else parse_range(range_header, size)
        if wanted == "unsatisfiable":
            self.answer_416(size, faults)
            return
        if wanted is None:
            status, start, end = 200, 0, size - 1
        else:
            status, (start, end) = 206, wanted
        self.answer_file(file_path, status, start, end, size, faults)

    def answer_head(self, faults, size):
        if "headstall" in faults:
            time.sleep(max(0, int_arg(faults, "headstall")))
        status = int_arg(faults, "headstatus") if "headstatus" in faults else 200
        self.send_response(status)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Accept-Ranges", "bytes")
        if "xlength" in faults:
            self.send_header("X-Content-Length", str(size))
        elif "headlength" in faults:
            if faults["headlength"] != "none":
                self.send_header("Content-Length", faults["headlength"])
        else:
            self.send_header("Content-Length", str(size))
        self.end_headers()

    def answer_416(self, size, faults):
        body = b"range not satisfiable\n"
        self.send_response(416)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Range", "bytes */%d" % size)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.send_body_bytes(body, faults)

    def answer_file(self, file_path, status, start, end, size, faults):
        pad = max(0, int_arg(faults, "pad")) if "pad" in faults else 0
        true_length = max(0, end - start + 1) + pad
        announced = true_length
        if "length" in faults:
            announced = max(0, true_length + int_arg(faults, "length"))
        to_send = min(true_length, announced)
        cut = "close" in faults
        if cut:
            to_send = min(to_send, max(0, int_arg(faults, "close")))
        self.send_response(status)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Accept-Ranges", "bytes")
        unlimited = "nolength" in faults
        if unlimited:
            self.send_header("Connection", "close")
        else:
            self.send_header("Content-Length", str(announced))
        if status == 206:
            self.send_header("Content-Range", "bytes %d-%d/%d" % (start, end, size))
        self.end_headers()
        self.pace(faults)
        file_left = min(to_send, true_length - pad)
        hold = self.hold_point(faults, to_send)
        sent = 0
        with open(file_path, "rb") as source:
            source.seek(start)
            left = file_left
            while left > 0:
                data = source.read(min(CHUNK, left, hold - sent) if sent < hold else min(CHUNK, left))
                if not data:
                    break
                self.write_paced(data, faults)
                left -= len(data)
                sent += len(data)
                if sent == hold:
                    self.wait_for_release(faults["hold"])
        filler = b" " * CHUNK
        left = to_send - file_left
        while left > 0:
            piece = filler[:min(CHUNK, left, hold - sent) if sent < hold else min(CHUNK, left)]
            self.write_paced(piece, faults)
            left -= len(piece)
            sent += len(piece)
            if sent == hold:
                self.wait_for_release(faults["hold"])
        if cut or unlimited or announced != true_length:
            self.drop_connection()

    def hold_point(self, faults, to_send):
        """The byte count after which this answer waits, or -1 for none."""
        if "hold" not in faults:
            return -1
        name = faults["hold"]
        if not NAME_RE.match(name):
            raise BadRequest("bad hold name %r" % name)
        if self.server.holds.is_released(name) or to_send <= 0:
            return -1
        point = int_arg(faults, "holdat") if "holdat" in faults else to_send // 2
        return min(to_send, max(1, point))

    def wait_for_release(self, name):
        self.wfile.flush()
        self.server.holds.wait(name)

    def serve_hold(self, rest, head):
        parts = rest.split("/")
        if len(parts) != 2 or not NAME_RE.match(parts[1]):
            self.send_text(404, "no such hold\n", head_only=head)
            return
        if parts[0] == "release":
            self.server.holds.release(parts[1])
            self.send_text(200, "released\n", head_only=head)
            return
        self.send_text(200, self.server.holds.describe(parts[1]) + "\n", head_only=head)

    def serve_record(self, rest, faults, head):
        parts = rest.split("/")
        if len(parts) != 3 or not NAME_RE.match(parts[1]):
            self.send_text(404, "no such record\n", faults, head_only=head)
            return
        name, item = parts[1], parts[2]
        if item == "count":
            self.send_text(200, "%d" % self.server.count_posts(name), faults, head_only=head)
            return
        match = re.match(r"^(\d+)(\.head|\.report)?$", item)
        suffix = match.group(2) if match else None
        data = self.server.read_post(name, int(match.group(1)), ".head" if suffix == ".head" else ".body") \
            if match else None
        if data is not None and suffix == ".report":
            data = decoded_report(data)
        if data is None:
            self.send_text(404, "no such record\n", faults, head_only=head)
            return
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if not head:
            self.send_body_bytes(data, faults)


def decoded_report(body):
    # Imported here: only the statistics tests need the cryptography package.
    import report_codec
    try:
        return ("ok\n" + report_codec.decode_post(body)).encode("utf-8")
    except (ValueError, UnicodeDecodeError) as error:
        return ("bad %s\n" % error).encode("utf-8")


class Holds:
    """Named stops that answers wait at until a test releases them."""

    def __init__(self):
        self.condition = threading.Condition()
        self.held = {}
        self.waiting = {}
        self.released = set()

    def is_released(self, name):
        with self.condition:
            return name in self.released

    def wait(self, name):
        with self.condition:
            self.held[name] = self.held.get(name, 0) + 1
            self.waiting[name] = self.waiting.get(name, 0) + 1
            self.condition.notify_all()
            while name not in self.released:
                self.condition.wait()
            self.waiting[name] -= 1

    def release(self, name):
        with self.condition:
            self.released.add(name)
            self.condition.notify_all()

    def describe(self, name):
        with self.condition:
            return "held=%d waiting=%d released=%d" % (self.held.get(name, 0), self.waiting.get(name, 0),
                                                        1 if name in self.released else 0)


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    # Every bed of a run connects here. With the standard queue of 5, a
    # burst of connections overflows it, and a connection then waits for
    # the client's second or third try (1, 3, 7 s: tools/testserver/
    # load_check.py measured them), beyond the program's own limits.
    request_queue_size = 256

    def __init__(self, root, posts, port=0):
        super().__init__(("127.0.0.1", port), Handler)
        self.root = os.path.realpath(root)
        self.posts = posts
        self.posts_lock = threading.Lock()
        self.holds = Holds()

    def resolve(self, relative):
        """The real path of an existing file below the root, or None."""
        candidate = os.path.realpath(os.path.join(self.root, relative.lstrip("/")))
        if not candidate.startswith(self.root + os.sep) or not os.path.isfile(candidate):
            return None
        return candidate

    def post_folder(self, name):
        return os.path.join(self.posts, name) if self.posts else None

    def record_post(self, name, request_line, headers, body):
        folder = self.post_folder(name)
        if folder is None:
            return
        with self.posts_lock:
            os.makedirs(folder, exist_ok=True)
            number = self.count_posts(name) + 1
            stem = os.path.join(folder, "%04d" % number)
            with open(stem + ".head", "w", encoding="latin-1") as head_file:
                head_file.write(request_line + "\r\n" + headers)
            with open(stem + ".body", "wb") as body_file:
                body_file.write(body)

    def count_posts(self, name):
        folder = self.post_folder(name)
        if folder is None or not os.path.isdir(folder):
            return 0
        return sum(1 for entry in os.listdir(folder) if entry.endswith(".body"))

    def read_post(self, name, number, suffix):
        folder = self.post_folder(name)
        if folder is None or number < 1:
            return None
        try:
            with open(os.path.join(folder, "%04d%s" % (number, suffix)), "rb") as record:
                return record.read()
        except OSError:
            return None


def main():
    parser = argparse.ArgumentParser(description="local HTTP test server")
    parser.add_argument("--root", required=True, help="folder to serve")
    parser.add_argument("--port-file", required=True, help="file that receives the port")
    parser.add_argument("--posts", help="folder that receives POSTed bodies")
    parser.add_argument("--port", type=int, default=0, help="port to listen on (default: a free one)")
    args = parser.parse_args()

    server = Server(args.root, args.posts, args.port)
    port = server.server_address[1]
    temporary = args.port_file + ".tmp"
    with open(temporary, "w") as port_file:
        port_file.write("%d\n" % port)
    os.replace(temporary, args.port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
