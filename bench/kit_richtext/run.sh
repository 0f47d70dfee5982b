#!/bin/bash
# The cut of a 5,000-character text into lines 80 pixels wide by the two
# kinds of rich text, against the same text measured once by the same
# back-end; under Wine in the test bed, on a display of its own.
#   bench/kit_richtext/run.sh [cuts, default 200]
#   BRENVOX_BUILD    build folder (default build/), with the test tree and
#                    test bed made by tools/test.sh
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=${BRENVOX_BUILD:-$ROOT/build}
export BRENVOX_TESTBED=${BRENVOX_TESTBED:-$BUILD/test/testbed}
die() { echo "bench/kit_richtext: $*" >&2; exit 1; }
[ -f "$BRENVOX_TESTBED/ready" ] || die "no test bed at $BRENVOX_TESTBED (run tools/test.sh first)"
cmake --build "$BUILD/test" --target bench_kit_richtext >/dev/null 2>&1 || die "building the benchmark failed"

XVFB_PID=
cleanup() {
  WINEPREFIX="$BRENVOX_TESTBED/${BRENVOX_PREFIX_NAME:-p64}" wineserver -k >/dev/null 2>&1 || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
}
trap cleanup EXIT
if [ -z "${BRENVOX_XVFB_DISPLAY:-}" ]; then
  for display in $(seq 150 199); do
    [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ] && continue
    Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
    XVFB_PID=$!
    export BRENVOX_XVFB_DISPLAY=":$display"
    break
  done
  # Wine keeps the display it first meets for the whole session.
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${BRENVOX_XVFB_DISPLAY#:}" ] && break; sleep 0.1; done
fi
out=$(BRENVOX_NEEDS_DISPLAY=1 bash "$ROOT/tools/wine-run.sh" "$BUILD/test/bin/bench_kit_richtext.exe" "$@" | tr -d '\r')
echo "$out"
source "$ROOT/bench/lib/report.sh"
peak=$(sed -n 's/^peak memory \([0-9]*\) KiB$/\1 KiB/p' <<<"$out")
while IFS='|' read -r kind cut once ratio lines; do
  [ -n "$kind" ] || continue
  bench_report "line cut of 5,000 characters, $kind ($lines lines)" "$cut ms" "same text measured once" \
               "$once ms" "$ratio" "peak ${peak:-?}" "0.05 or more"
done < <(sed -n 's/^\(.*\): cut \([0-9.]*\) ms, measured once \([0-9.]*\) ms, ratio \([0-9.]*\), \([0-9]*\) lines$/\1|\2|\3|\4|\5/p' <<<"$out")
