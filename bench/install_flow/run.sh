#!/bin/bash
# The window's answers while the install flow downloads a large image: the
# real windows and engine under Wine and Xvfb in the test bed, the image
# served by nginx on loopback, the round trips timed by the test agent. The
# download runs on each of its two paths in turn, each RUNS times in a row:
# the download engine's (its host transfers, the window hears of it twice a
# second) and HTTP's (the engine refuses the task at once and the program's
# own transfer reports to the window).
#
#   bench/install_flow/run.sh [MiB, default 1024] [RUNS, default 3]
#   BRENVOX_BUILD    build folder (default build/), with the test tree made by
#                    tools/test.sh: build/test/bin and build/test/testbed
#
# Prints, for each run, the idle and the downloading round trips (median,
# p99, maximum), their ratio, the maximum against the aim of a tenth of a
# second and the interface thread's processor time per second of download.
# The services, the display and the Wine session run only for the
# benchmark; the image and the downloaded copy are removed at the end.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=${BRENVOX_BUILD:-$ROOT/build}
TESTBED=${BRENVOX_TESTBED:-$BUILD/test/testbed}
SIZE_MIB=${1:-1024}
RUNS=${2:-3}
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

source "$ROOT/bench/lib/report.sh"
run_once() {  # <path>: one run's lines; all it printed is kept in $STATE/run.txt
  BRENVOX_BENCH_URL="http://127.0.0.1:$BRENVOX_NGINX_PORT/bench/big.GHO" BRENVOX_BENCH_MD5=$md5 \
    BRENVOX_BENCH_SIZE=$size BRENVOX_BENCH_PATH=$1 BRENVOX_PREFIX_NAME=p64 BRENVOX_NEEDS_DISPLAY=1 \
    "$ROOT/tools/wine-run.sh" "$EXE" 2>&1 | tr -d '\r' > "$STATE/run.txt" || true
  grep -E '^(image|round trip|ratio|max|the click|interface thread|\[  (FAILED|PASSED))|Failure' "$STATE/run.txt"
}
steps=() all_idle=()
for path in engine http; do
  idle_p99=() busy_p99=() busy_max=() cpu=()
  for run in $(seq "$RUNS"); do
    echo "-- $path path, run $run of $RUNS"
    out=$(run_once "$path") || { tail -n 30 "$STATE/run.txt"; die "the benchmark printed nothing"; }
    echo "$out"
    grep -q '^\[  FAILED' <<<"$out" && die "the $path path's run failed"
    idle_p99+=("$(sed -n 's/^round trip, idle: .* p99 \([0-9.]*\) ms .*/\1/p' <<<"$out")")
    busy=$(sed -n 's/^round trip, downloading: .* p99 \([0-9.]*\) ms  max \([0-9.]*\) ms.*/\1 \2/p' <<<"$out")
    busy_p99+=("${busy% *}")
    busy_max+=("${busy#* }")
    cpu+=("$(sed -n 's/^interface thread while downloading .*: \([0-9.]*\) ms of processor time.*/\1/p' <<<"$out")")
    steps+=("$(sed -n 's/^round trip, boot preparation: .* max \([0-9.]*\) ms .*/\1/p' <<<"$out")")
    all_idle+=("${idle_p99[-1]}")
  done
  # The table's row: the worst of the runs, against the idle window.
  read -r worst_p99 worst_max idle worst_cpu < <(python3 - "${busy_p99[*]}" "${busy_max[*]}" "${idle_p99[*]}" \
    "${cpu[*]}" <<'PY'
import statistics, sys
p99, top, idle, cpu = ([float(v) for v in arg.split()] for arg in sys.argv[1:5])
print("%.1f %.1f %.2f %.1f" % (max(p99), max(top), statistics.median(idle), max(cpu)))
PY
  )
  label=$([ "$path" = http ] && echo "HTTP path" || echo "engine path")
  echo "$label, $RUNS runs: downloading p99 up to $worst_p99 ms, max $worst_max ms;" \
       "interface thread up to $worst_cpu ms of processor time a second"
  bench_report "window round trip, ${SIZE_MIB} MiB download, $label ($RUNS runs)" \
               "p99 $worst_p99 ms, max $worst_max ms, UI thread $worst_cpu ms/s" "the idle window" "p99 $idle ms" \
               "$(python3 -c "print('%.2f' % ($idle / max($worst_p99, 0.001)))")" "-" "max under 100 ms"
done
# The reboot step's preparation, the same in every run: its worst round
# trip of all runs, against the idle window.
read -r worst_step idle < <(python3 - "${steps[*]}" "${all_idle[*]}" <<'PY'
import statistics, sys
step, idle = ([float(v) for v in arg.split()] for arg in sys.argv[1:3])
print("%.1f %.2f" % (max(step) if step else -1, statistics.median(idle)))
PY
)
if [ "$worst_step" != "-1.0" ]; then
  bench_report "window round trip, reboot step's boot preparation (${#steps[@]} runs)" "max $worst_step ms" \
               "the idle window" "p99 $idle ms" "$(python3 -c "print('%.2f' % ($idle / max($worst_step, 0.001)))")" \
               "-" "max under 100 ms"
fi
