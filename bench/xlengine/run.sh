#!/bin/bash
# One large download over loopback from a real nginx, under Wine in the test
# bed: an engine task (the stand-in engine's host does the transfer) against
# DCurlDownloader, one run each, and their ratio (engine / HTTP).
#
#   bench/xlengine/run.sh [MiB, default 1024]
#   BRENVOX_BUILD    build folder (default build/), with the test tree and
#                    test bed made by tools/test.sh
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=${BRENVOX_BUILD:-$ROOT/build}
BIN=$BUILD/test/bin
TESTBED=${BRENVOX_TESTBED:-$BUILD/test/testbed}
PREFIX_NAME=${BRENVOX_PREFIX_NAME:-p64}
SIZE_MIB=${1:-1024}

die() { echo "bench/xlengine: $*" >&2; exit 1; }
[ -f "$TESTBED/ready" ] || die "no test bed at $TESTBED (run tools/test.sh first)"
cmake --build "$BUILD/test" --target bench_xlengine_download >/dev/null 2>&1 || die "building the benchmark failed"
ENGINE=$TESTBED/fixtures/xlengine/engine
[ -f "$ENGINE/xldl.dll" ] || die "no released engine at $ENGINE (run tools/test.sh first)"

STATE=$(mktemp -d /tmp/brenvox-bench-xl.XXXXXX)
OUT_DIR=$TESTBED/$PREFIX_NAME-d/bench-xl
cleanup() {
  bash "$ROOT/tools/services.sh" stop "$STATE" >/dev/null 2>&1 || true
  rm -rf "$STATE" "$OUT_DIR"
}
trap cleanup EXIT

bash "$ROOT/tools/services.sh" start "$STATE" >/dev/null
# shellcheck disable=SC1091
source "$STATE/env"
mkdir -p "$BRENVOX_WWW/bench" "$OUT_DIR"
cp -r "$ENGINE" "$OUT_DIR/xlmodule"
head -c $((SIZE_MIB * 1048576)) /dev/urandom > "$BRENVOX_WWW/bench/large.bin"
chmod a+r "$BRENVOX_WWW/bench/large.bin"
expected=$(md5sum < "$BRENVOX_WWW/bench/large.bin" | cut -d' ' -f1)
cat "$BRENVOX_WWW/bench/large.bin" > /dev/null
url="http://127.0.0.1:$BRENVOX_NGINX_PORT/bench/large.bin"

run() {  # <mode args...>: prints the program's line
  local line
  line=$(BRENVOX_TESTBED=$TESTBED BRENVOX_PREFIX_NAME=$PREFIX_NAME \
         "$ROOT/tools/wine-run.sh" "$BIN/bench_xlengine_download.exe" "$@" 2>/dev/null \
         | tr -d '\r' | grep ' seconds=' | tail -1) || true
  [ -n "$line" ] || die "$1 run printed no result"
  echo "$line"
}
field() { sed -n "s/.* $2=\([^ ]*\).*/\1/p" <<<"$1"; }
check() {  # <line> <output name>
  [ "$(field "$1" code)" = 0 ] || die "download failed: $1"
  [ "$(md5sum < "$OUT_DIR/$2" | cut -d' ' -f1)" = "$expected" ] || die "wrong bytes in $2"
  rm -f "$OUT_DIR/$2"
}

http=$(run http "$url" 'D:\bench-xl\http.bin')
check "$http" http.bin
engine=$(run engine 'D:\bench-xl\xlmodule' "$url" 'D:\bench-xl\engine.bin')
check "$engine" engine.bin

python3 - "$SIZE_MIB" "$http" "$engine" <<'PY'
import os, sys
size = int(sys.argv[1])
def parse(line):
    return dict(item.split("=", 1) for item in line.split()[1:])
http, engine = parse(sys.argv[2]), parse(sys.argv[3])
http_rate = size / float(http["seconds"])
engine_rate = size / float(engine["seconds"])
print("DCurlDownloader  %d MiB in %7.2f s  %7.1f MiB/s" % (size, float(http["seconds"]), http_rate))
print("engine task      %d MiB in %7.2f s  %7.1f MiB/s" % (size, float(engine["seconds"]), engine_rate))
print("ratio engine / DCurlDownloader: %.2f" % (engine_rate / http_rate))
results = os.environ.get("BRENVOX_BENCH_RESULTS")
if results:
    with open(results, "a", encoding="utf-8") as out:
        out.write("\t".join([
            "download engine task, %d MiB" % size, "%.1f MiB/s" % engine_rate, "DCurlDownloader (HTTP fall-back)",
            "%.1f MiB/s" % http_rate, "%.2f" % (engine_rate / http_rate), "-", "1.0 or more"]) + "\n")
PY
