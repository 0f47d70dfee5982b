#!/bin/bash
# Paints per second of a 1,000-row list scrolled through, against the same
# list with only the visible rows built, and the list's memory per row;
# under Wine in the test bed, on a display of its own.
#   bench/kit_list/run.sh [rows, default 1000] [paints, default 3000]
#   BRENVOX_BUILD    build folder (default build/), with the test tree and
#                    test bed made by tools/test.sh
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=${BRENVOX_BUILD:-$ROOT/build}
export BRENVOX_TESTBED=${BRENVOX_TESTBED:-$BUILD/test/testbed}
die() { echo "bench/kit_list: $*" >&2; exit 1; }
[ -f "$BRENVOX_TESTBED/ready" ] || die "no test bed at $BRENVOX_TESTBED (run tools/test.sh first)"
cmake --build "$BUILD/test" --target bench_kit_list >/dev/null 2>&1 || die "building the benchmark failed"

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
out=$(BRENVOX_NEEDS_DISPLAY=1 bash "$ROOT/tools/wine-run.sh" "$BUILD/test/bin/bench_kit_list.exe" "$@" | tr -d '\r')
echo "$out"
source "$ROOT/bench/lib/report.sh"
rates=$(sed -n 's/^paints per second: \([0-9]*\) rows \([0-9.]*\), \([0-9]*\) rows \([0-9.]*\)$/\1 \2 \3 \4/p' <<<"$out")
ratio=$(sed -n 's/^ratio ([^)]*): \([0-9.]*\).*/\1/p' <<<"$out")
per_row=$(sed -n 's/^memory per row, \([0-9]*\) rows: .*the list.s \([0-9.]*\) bytes.*/\2 B at \1 rows/p' <<<"$out" | paste -sd, -)
if [ -n "$rates" ]; then
  read -r rows long_rate visible short_rate <<<"$rates"
  bench_report "list painting, $rows rows scrolled" "$long_rate paints/s" "same list, $visible rows built" \
               "$short_rate paints/s" "$ratio" "list ${per_row:-?} per row" "0.5 or more"
fi
