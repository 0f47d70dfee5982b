#!/bin/bash
# A large download over loopback from a real nginx, under Wine in the test
# bed: DCurlDownloader against the reference fetch (what `curl -s -o` does,
# over the same libcurl build), one run each, then DCurlDownloader once more
# on a small file to show that its memory does not grow with the size.
#
#   bench/http/run.sh [MiB, default 1024]
#   BRENVOX_BUILD    build folder (default build/), with the test tree made by
#                    tools/test.sh: build/test/bin and build/test/testbed
#
# Prints both rates, the ratio (downloader / reference; the aim is 0.95 or
# more) and the peak working set of each run. Services run in a temporary
# state folder and are stopped at the end; the downloaded files are removed.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=${BRENVOX_BUILD:-$ROOT/build}
BIN=$BUILD/test/bin
TESTBED=${BRENVOX_TESTBED:-$BUILD/test/testbed}
PREFIX_NAME=${BRENVOX_PREFIX_NAME:-p64}
SIZE_MIB=${1:-1024}
SMALL_MIB=64

die() { echo "bench/http: $*" >&2; exit 1; }
[ -f "$TESTBED/ready" ] || die "no test bed at $TESTBED (run tools/test.sh first)"
if [ -f "$BUILD/test/CMakeCache.txt" ]; then
  cmake --build "$BUILD/test" --target bench_http_downloader bench_http_easy_fetch >/dev/null 2>&1 \
    || die "building the benchmark failed"
fi
for exe in bench_http_downloader bench_http_easy_fetch; do
  [ -f "$BIN/$exe.exe" ] || die "missing $BIN/$exe.exe"
done

STATE=$(mktemp -d /tmp/brenvox-bench-http.XXXXXX)
DRIVE_D=$TESTBED/$PREFIX_NAME-d
OUT_DIR=$DRIVE_D/bench-http
cleanup() {
  bash "$ROOT/tools/services.sh" stop "$STATE" >/dev/null 2>&1 || true
  rm -rf "$STATE" "$OUT_DIR"
}
trap cleanup EXIT

bash "$ROOT/tools/services.sh" start "$STATE" >/dev/null
# shellcheck disable=SC1091
source "$STATE/env"
mkdir -p "$BRENVOX_WWW/bench" "$OUT_DIR"
head -c $((SIZE_MIB * 1048576)) /dev/urandom > "$BRENVOX_WWW/bench/large.bin"
head -c $((SMALL_MIB * 1048576)) /dev/urandom > "$BRENVOX_WWW/bench/small.bin"
chmod a+r "$BRENVOX_WWW/bench/"*.bin
expected=$(md5sum < "$BRENVOX_WWW/bench/large.bin" | cut -d' ' -f1)
# Both runs read the file from the page cache, not the first one from disk.
cat "$BRENVOX_WWW/bench/large.bin" > /dev/null

# run <exe> <file on the server> <output name>: prints the program's line.
run() {
  local exe=$1 served=$2 name=$3 line
  line=$(BRENVOX_TESTBED=$TESTBED BRENVOX_PREFIX_NAME=$PREFIX_NAME \
         "$ROOT/tools/wine-run.sh" "$BIN/$exe.exe" "http://127.0.0.1:$BRENVOX_NGINX_PORT/bench/$served" \
         "D:\\bench-http\\$name" 2>/dev/null | tr -d '\r' | grep ' seconds=' | tail -1) || true
  [ -n "$line" ] || die "$exe printed no result"
  echo "$line"
}
field() { sed -n "s/.* $2=\([^ ]*\).*/\1/p" <<<"$1"; }
check() {  # <line> <output name> <expected md5>
  [ "$(field "$1" code)" = 0 ] || die "download failed: $1"
  [ "$(md5sum < "$OUT_DIR/$2" | cut -d' ' -f1)" = "$3" ] || die "wrong bytes in $2"
  rm -f "$OUT_DIR/$2"
}

reference=$(run bench_http_easy_fetch large.bin reference.bin)
check "$reference" reference.bin "$expected"
ours=$(run bench_http_downloader large.bin downloader.bin)
check "$ours" downloader.bin "$expected"
small_expected=$(md5sum < "$BRENVOX_WWW/bench/small.bin" | cut -d' ' -f1)
ours_small=$(run bench_http_downloader small.bin downloader-small.bin)
check "$ours_small" downloader-small.bin "$small_expected"

python3 - "$SIZE_MIB" "$SMALL_MIB" "$reference" "$ours" "$ours_small" <<'EOF'
import os, sys
size, small = int(sys.argv[1]), int(sys.argv[2])
def parse(line):
    return dict(item.split("=", 1) for item in line.split()[1:])
reference, ours, ours_small = (parse(line) for line in sys.argv[3:6])
ref_rate = size / float(reference["seconds"])
our_rate = size / float(ours["seconds"])
print("reference fetch   %d MiB in %6.2f s  %7.1f MiB/s  peak %6d KiB" % (size, float(reference["seconds"]), ref_rate, int(reference["peak_kib"])))
print("DCurlDownloader   %d MiB in %6.2f s  %7.1f MiB/s  peak %6d KiB" % (size, float(ours["seconds"]), our_rate, int(ours["peak_kib"])))
print("DCurlDownloader   %d MiB: peak %d KiB (memory against size: %+d KiB)" % (small, int(ours_small["peak_kib"]), int(ours["peak_kib"]) - int(ours_small["peak_kib"])))
print("ratio (DCurlDownloader / reference): %.3f  (aim: 0.95 or more)" % (our_rate / ref_rate))
results = os.environ.get("BRENVOX_BENCH_RESULTS")
if results:
    with open(results, "a", encoding="utf-8") as out:
        out.write("\t".join([
            "HTTP download, %d MiB from nginx" % size, "%.1f MiB/s" % our_rate, "curl-style fetch, same libcurl",
            "%.1f MiB/s" % ref_rate, "%.3f" % (our_rate / ref_rate),
            "peak %d KiB (%+d KiB vs %d MiB)" % (int(ours["peak_kib"]), int(ours["peak_kib"]) - int(ours_small["peak_kib"]), small),
            "0.95 or more"]) + "\n")
EOF
