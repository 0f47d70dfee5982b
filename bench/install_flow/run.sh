#!/bin/bash
# The window's answers while the install flow downloads a large image: the
# real windows and engine under Wine and Xvfb in the test bed, the image
# served by nginx on loopback, the round trips timed by the test agent.
#
#   bench/install_flow/run.sh [MiB, default 1024]
#   BRENVOX_BUILD    build folder (default build/), with the test tree made by
#                    tools/test.sh: build/test/bin and build/test/testbed
#
# Prints the idle and the downloading round trips (median, p99, maximum),
# their ratio and the maximum against the aim of a tenth of a second. The
# services, the display and the Wine session run only for the benchmark; the
# image and the downloaded copy are removed at the end.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=${BRENVOX_BUILD:-$ROOT/build}
TESTBED=${BRENVOX_TESTBED:-$BUILD/test/testbed}
SIZE_MIB=${1:-1024}
EXE=$BUILD/test/bin/bench_install_flow.exe

die() { echo "bench/install_flow: $*" >&2; exit 1; }
[ -f "$TESTBED/ready" ] || die "no test bed at $TESTBED (run tools/test.sh first)"
if [ -f "$BUILD/test/CMakeCache.txt" ]; then
  cmake --build "$BUILD/test" --target bench_install_flow >/dev/null 2>&1 || die "building the benchmark failed"
fi
[ -f "$EXE" ] || die "missing $EXE"
ARCH=$(bash "$ROOT/tools/test-arch.sh")
bash "$ROOT/tools/install-standins.sh" "$TESTBED" "$BUILD/test" >/dev/null
[ -d "$TESTBED/fixtures/install_road" ] || bash "$ROOT/tools/make-fixtures.sh" "$TESTBED/fixtures" >/dev/null

STATE=$(mktemp -d /tmp/brenvox-bench-install.XXXXXX)
source "$ROOT/tools/lib/session.sh"
cleanup() {
  session_stop >/dev/null 2>&1 || true
  rm -rf "$STATE" "$TESTBED/p64-d/Brenvox/Ghost/big.GHO"
}
trap cleanup EXIT
session_start "$TESTBED" "$ARCH" "$STATE" >/dev/null

mkdir -p "$BRENVOX_WWW/bench"
head -c $((SIZE_MIB * 1048576)) /dev/urandom > "$BRENVOX_WWW/bench/big.GHO"
chmod a+r "$BRENVOX_WWW/bench/big.GHO"
md5=$(md5sum < "$BRENVOX_WWW/bench/big.GHO" | cut -d' ' -f1)
size=$(stat -c %s "$BRENVOX_WWW/bench/big.GHO")

out=$(BRENVOX_BENCH_URL="http://127.0.0.1:$BRENVOX_NGINX_PORT/bench/big.GHO" BRENVOX_BENCH_MD5=$md5 \
  BRENVOX_BENCH_SIZE=$size BRENVOX_PREFIX_NAME=p64 BRENVOX_NEEDS_DISPLAY=1 \
  "$ROOT/tools/wine-run.sh" "$EXE" 2>/dev/null | tr -d '\r' | grep -E '^(image|round trip|ratio|max|the click|\[  (FAILED|PASSED))|Failure') \
  || die "the benchmark printed nothing"
echo "$out"
source "$ROOT/bench/lib/report.sh"
idle=$(sed -n 's/^round trip, idle: .* p99 \([0-9.]*\) ms .*/\1/p' <<<"$out")
busy=$(sed -n 's/^round trip, downloading: .* p99 \([0-9.]*\) ms  max \([0-9.]*\) ms.*/\1 \2/p' <<<"$out")
if [ -n "$idle" ] && [ -n "$busy" ]; then
  read -r busy_p99 busy_max <<<"$busy"
  bench_report "window round trip, ${SIZE_MIB} MiB download" "p99 $busy_p99 ms, max $busy_max ms" "the idle window" \
               "p99 $idle ms" "$(python3 -c "print('%.2f' % ($idle / max($busy_p99, 0.001)))")" "-" "max under 100 ms"
fi
step=$(sed -n 's/^round trip, boot preparation: .* max \([0-9.]*\) ms .*/\1/p' <<<"$out")
if [ -n "$idle" ] && [ -n "$step" ]; then
  bench_report "window round trip, reboot step's boot preparation" "max $step ms" "the idle window" "p99 $idle ms" \
               "$(python3 -c "print('%.2f' % ($idle / max($step, 0.001)))")" "-" "max under 100 ms"
fi
