#!/bin/bash
# Time from a click to the changed X screen on each step of the user's road
# (start, check, list, download, the reboot step and the pages after it),
# the demo build of the program under Wine and Xvfb in a session of its own,
# against a minimal Win32 window under the same Wine; 20 clicks a step.
#
#   bench/present/run.sh
#   BRENVOX_BUILD         build folder (default build/), with the test tree
#                         and test bed made by tools/test.sh
#   BRENVOX_BENCH_CLICKS  clicks a step (default 20)
#   BRENVOX_BENCH_STARTS  program starts more for the start button's click
#                         (default 5), one sample each, clicked as a person
#                         does: after reading the page, once the program's
#                         idle work is done; one start more is clicked the
#                         moment the page shows, printed beside the figures
#
# Prints each step's median and maximum and the peer's; the goal is a
# change within two frames (about 33 ms) and no step slower than another.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=${BRENVOX_BUILD:-$ROOT/build}
TESTBED=${BRENVOX_TESTBED:-$BUILD/test/testbed}
die() { echo "bench/present: $*" >&2; exit 1; }
[ -f "$TESTBED/ready" ] || die "no test bed at $TESTBED (run tools/test.sh first)"
cmake --build "$BUILD/test" --target brenvox_demo bench_present_minimal >/dev/null 2>&1 \
  || die "building the benchmark failed"
bash "$ROOT/tools/install-standins.sh" "$TESTBED" "$BUILD/test" >/dev/null

STATE=$(mktemp -d /tmp/brenvox-bench-present.XXXXXX)
cleanup() {
  bash "$ROOT/tools/services.sh" stop "$STATE" >/dev/null 2>&1 || true
  rm -rf "$STATE"
}
trap cleanup EXIT
bash "$ROOT/tools/services.sh" start "$STATE" >/dev/null
# shellcheck disable=SC1091
source "$STATE/env"

out=$(BRENVOX_TESTBED=$TESTBED BRENVOX_BINARY=$BUILD/test BRENVOX_ROAD_PROGRAM=$BUILD/test/bin/brenvox_demo.exe \
  BRENVOX_BENCH_PEER=$BUILD/test/bin/bench_present_minimal.exe \
  python3 "$ROOT/bench/present/click_to_screen.py" 2>&1) || { echo "$out"; die "the benchmark failed"; }
grep -v '^figures:' <<<"$out" | grep -E '^(click|  )' || true
figures=$(grep '^figures:' <<<"$out") || { echo "$out"; die "the benchmark printed no figures"; }
read -r lowest highest program_max peer_median peer_max < <(sed 's/[a-z_]*=//g; s/^figures: //' <<<"$figures")
source "$ROOT/bench/lib/report.sh"
# The ratio is the peer's median over the slowest step's.
bench_report "click to changed screen, each road step" "medians $lowest-$highest ms, max $program_max ms" \
  "minimal Win32 window (same Wine)" "median $peer_median ms, max $peer_max ms" \
  "$(python3 -c "print('%.2f' % ($peer_median / max($highest, 0.001)))")" "-" "within 33 ms on every step"
